#pragma once

#include "curve/CurveKind.h"
#include "curve/CurveParameters.h"

namespace oszibel {

class Canvas;

// The graph window's drawing, one point per tick, on the shared running values: Counter
// advances by the unrounded Steps, X and Y hold the latest point. The window sets its caption
// and runs its timer around these steps.
class GraphAnimation
{
public:
    // The counter start (which halves Loops), after refusing a step with which Counter would
    // never reach the bound. The first point after it only places the pen.
    void start(CurveParameters &p);

    // Advances Counter; false when this tick is the animation's last.
    bool advance(CurveParameters &p);

    // Computes the point at Counter into X and Y and draws it: a pixel, or in line mode a line
    // from the previous point. A formula's error leaves this point undrawn, as does the fade
    // where it leaves the point out.
    void drawPoint(CurveKind kind, CurveParameters &p, Canvas &canvas);

private:
    bool m_penPlaced = false;
};

} // namespace oszibel
