#include "PictureComputation.h"

#include "Canvas.h"
#include "ComputeInOrder.h"
#include "CounterLoop.h"
#include "PixelMapping.h"
#include "PointFileReader.h"
#include "PointFileWriter.h"

namespace oszibel {

namespace {

struct PicturePoint
{
    std::int64_t x = 0;
    std::int64_t y = 0;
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
            counter.count(),
            [&](std::int64_t index) {
                // Both values are computed before either is written: a failing y leaves no
                // lone x.
                const std::int32_t t = counter.valueAt(index);
                return PicturePoint {pointX(kind, p, t, FormulaSet::Picture),
                                     pointY(kind, p, t, FormulaSet::Picture)};
            },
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
    const PixelMapping mapping(kind, canvas.width(), canvas.height(), counter.halfBound);
    // The first point only places the pen, so the line starts on the curve itself.
    bool penPlaced = false;
    counter.forEach([&](std::int32_t t) {
        progress.counter = t;
        if (kind == CurveKind::None)
            return;
        canvas.setPenColor(p.PenColor);
        canvas.setPenWidth(p.PenWidth);
        const std::int32_t x = reader.readLine();
        const std::int32_t y = reader.readLine();
        const PixelPosition pixel = mapping(x, y);
        if (!p.Antialias)
            canvas.setPixel(pixel.column, pixel.row, p.PenColor);
        else if (penPlaced)
            canvas.lineTo(pixel.column, pixel.row);
        else
            canvas.moveTo(pixel.column, pixel.row);
        penPlaced = true;
    });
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

} // namespace oszibel
