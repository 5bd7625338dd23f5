#include "computation/GraphAnimation.h"

#include "curve/CounterLoop.h"
#include "curve/CurvePointBlock.h"
#include "picture/Canvas.h"
#include "picture/PixelMapping.h"

namespace oszibel {

void GraphAnimation::start(CurveParameters &p)
{
    checkCounterSteps(p);
    counterStart(p);
    m_penPlaced = false;
}

bool GraphAnimation::advance(CurveParameters &p)
{
    advanceCounter(p);
    return counterContinues(p);
}

void GraphAnimation::drawPoint(CurveKind kind, CurveParameters &p, Canvas &canvas)
{
    if (kind == CurveKind::None)
        return;
    const PixelMapping mapping(kind, canvas.width(), canvas.height(), p.Loops);
    const PixelPosition previous = mapping(p.X, p.Y);
    // A point the fade leaves out draws nothing; a line then joins the points around it.
    if (!CurvePointBlock(kind, p, FormulaSet::Graph).computeRunningPoint(p))
        return;
    const PixelPosition pixel = mapping(p.X, p.Y);
    canvas.setPenColor(p.PenColor);
    canvas.setPenWidth(p.PenWidth);
    if (!p.Antialias) {
        canvas.setPixel(pixel.column, pixel.row, p.PenColor);
    } else if (m_penPlaced) {
        // The canvas keeps no position from one tick to the next.
        canvas.moveTo(previous.column, previous.row);
        canvas.lineTo(pixel.column, pixel.row);
    }
    m_penPlaced = true;
}

} // namespace oszibel
