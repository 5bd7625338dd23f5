#include "PictureComputation.h"

#include "Canvas.h"
#include "CounterLoop.h"
#include "PixelMapping.h"
#include "PointFileReader.h"
#include "PointFileWriter.h"

namespace oszibel {

namespace {

void writePoints(CurveKind kind, const CurveParameters &p, const PictureCounter &counter,
                 PointFileWriter &writer, PictureProgress &progress)
{
    progress.pass = PictureProgress::Pass::Writing;
    counter.forEach([&](std::int32_t t) {
        progress.counter = t;
        if (kind == CurveKind::None)
            return;
        // Both values are computed before either is written: a failing y leaves no lone x.
        const std::int64_t x = pointX(kind, p, t, FormulaSet::Picture);
        const std::int64_t y = pointY(kind, p, t, FormulaSet::Picture);
        writer.writeLine(x);
        writer.writeLine(y);
    });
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
                    Canvas &canvas, PictureProgress &progress)
{
    progress = {};
    const PictureCounter counter = PictureCounter::start(parameters);
    {
        PointFileWriter writer(pointFilePath);
        writePoints(kind, parameters, counter, writer, progress);
        writer.close();
    }
    PointFileReader reader(pointFilePath);
    drawPoints(kind, parameters, counter, reader, canvas, progress);
    reader.close();
}

} // namespace oszibel
