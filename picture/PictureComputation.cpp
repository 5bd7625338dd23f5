#include "PictureComputation.h"

#include "Canvas.h"
#include "ComputeInOrder.h"
#include "CounterLoop.h"
#include "InOutError.h"
#include "PixelMapping.h"
#include "PointFileReader.h"
#include "PointFileWriter.h"

#include <limits>

namespace oszibel {

namespace {

struct PicturePoint
{
    std::int64_t x = 0;
    std::int64_t y = 0;
};

// The point of a counter value by its index in the counter's sequence. Both values are
// computed before either is written: a failing y leaves no lone x.
auto pointAtIndex(CurveKind kind, const CurveParameters &p, const PictureCounter &counter)
{
    return [kind, &p, &counter](std::int64_t index) {
        const std::int32_t t = counter.valueAt(index);
        return PicturePoint {pointX(kind, p, t, FormulaSet::Picture),
                             pointY(kind, p, t, FormulaSet::Picture)};
    };
}

// Draws a picture's points one after the other: as single pixels or, with Antialias, as one
// line through all of them. The first point only places the pen, so the line starts on the
// curve itself.
class PointPainter
{
public:
    PointPainter(CurveKind kind, const CurveParameters &p, const PictureCounter &counter,
                 Canvas &canvas)
        : m_p(p)
        , m_canvas(canvas)
        , m_mapping(kind, canvas.width(), canvas.height(), counter.halfBound)
    { }

    void paint(std::int32_t x, std::int32_t y)
    {
        m_canvas.setPenColor(m_p.PenColor);
        m_canvas.setPenWidth(m_p.PenWidth);
        const PixelPosition pixel = m_mapping(x, y);
        if (!m_p.Antialias)
            m_canvas.setPixel(pixel.column, pixel.row, m_p.PenColor);
        else if (m_penPlaced)
            m_canvas.lineTo(pixel.column, pixel.row);
        else
            m_canvas.moveTo(pixel.column, pixel.row);
        m_penPlaced = true;
    }

private:
    const CurveParameters &m_p;
    Canvas &m_canvas;
    const PixelMapping m_mapping;
    bool m_penPlaced = false;
};

void writePoints(CurveKind kind, const CurveParameters &p, const PictureCounter &counter,
                 PointFileWriter &writer, PictureProgress &progress, const ComputeSharing &sharing)
{
    progress.pass = PictureProgress::Pass::Writing;
    if (kind == CurveKind::None) {
        counter.forEach([&](std::int32_t t) { progress.counter = t; });
        return;
    }
    // The points are computed ahead on all cores but written strictly in order; a failing
    // point is reported after every point before it has been written, as if computed alone.
    std::int64_t next = 0;
    try {
        computeInOrder<PicturePoint>(
            counter.count(), pointAtIndex(kind, p, counter),
            [&](std::int64_t index, const PicturePoint &point) {
                writer.writeLine(point.x);
                writer.writeLine(point.y);
                next = index + 1;
            },
            sharing);
    } catch (...) {
        progress.counter = counter.valueAt(next);
        throw;
    }
    progress.counter = counter.valueAt(next - 1);
}

void drawPoints(CurveKind kind, const CurveParameters &p, const PictureCounter &counter,
                PointFileReader &reader, Canvas &canvas, PictureProgress &progress)
{
    progress.pass = PictureProgress::Pass::Drawing;
    PointPainter painter(kind, p, counter, canvas);
    counter.forEach([&](std::int32_t t) {
        progress.counter = t;
        if (kind == CurveKind::None)
            return;
        const std::int32_t x = reader.readLine();
        const std::int32_t y = reader.readLine();
        painter.paint(x, y);
    });
}

// Whether the point file's reader takes the value back: it reads 32-bit values.
bool readsBack(std::int64_t value)
{
    return value >= std::numeric_limits<std::int32_t>::min()
        && value <= std::numeric_limits<std::int32_t>::max();
}

} // namespace

void computePicture(CurveKind kind, CurveParameters &parameters, const std::string &pointFilePath,
                    Canvas &canvas, PictureProgress &progress, const ComputeSharing &sharing)
{
    progress = {};
    const PictureCounter counter = PictureCounter::start(parameters);
    {
        PointFileWriter writer(pointFilePath);
        writePoints(kind, parameters, counter, writer, progress, sharing);
        writer.close();
    }
    PointFileReader reader(pointFilePath);
    drawPoints(kind, parameters, counter, reader, canvas, progress);
    reader.close();
}

void computePictureDirectly(CurveKind kind, CurveParameters &parameters,
                            const std::optional<std::string> &pointFilePath, Canvas &canvas,
                            const ComputeSharing &sharing)
{
    const PictureCounter counter = PictureCounter::start(parameters);
    std::optional<PointFileWriter> writer;
    if (pointFilePath)
        writer.emplace(*pointFilePath);
    if (kind != CurveKind::None) {
        PointPainter painter(kind, parameters, counter, canvas);
        // Reading the points back would stop at the first value beyond 32 bits. Its error comes
        // only after the whole writing pass, which goes on and may still fail first.
        bool unreadable = false;
        computeInOrder<PicturePoint>(
            counter.count(), pointAtIndex(kind, parameters, counter),
            [&](std::int64_t, const PicturePoint &point) {
                if (writer) {
                    writer->writeLine(point.x);
                    writer->writeLine(point.y);
                }
                unreadable = unreadable || !readsBack(point.x) || !readsBack(point.y);
                if (!unreadable)
                    painter.paint(static_cast<std::int32_t>(point.x),
                                  static_cast<std::int32_t>(point.y));
            },
            sharing);
        if (unreadable) {
            if (writer)
                writer->close();
            throw InOutError(InOutError::InvalidNumericInput);
        }
    }
    if (writer)
        writer->close();
}

} // namespace oszibel
