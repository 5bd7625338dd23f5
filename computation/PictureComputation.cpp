#include "computation/PictureComputation.h"

#include "computation/ComputeInOrder.h"
#include "computation/PointFileReader.h"
#include "computation/PointFileWriter.h"
#include "curve/CounterLoop.h"
#include "curve/CurveFormulas.h"
#include "curve/CurvePointBlock.h"
#include "files/InOutError.h"
#include "picture/Canvas.h"
#include "picture/PixelMapping.h"
#include "picturefiles/VectorPicture.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace oszibel {

namespace {

// A counter value's point, or nothing where the fade leaves it out.
using PicturePoint = std::optional<CurvePoint>;

// The points of counter values by their indices in the counter's sequence, a block of them at
// a time. Both values of a point are computed before either is written: a failing y leaves no
// lone x.
auto pointsAtIndices(CurveKind kind, const CurveParameters &p, const PictureCounter &counter)
{
    return [kind, &p, &counter](std::int64_t first, std::int64_t end, PicturePoint *points,
                                std::int64_t &computed) {
        CurvePointBlock block(kind, p, FormulaSet::Picture);
        std::array<std::int32_t, CurvePointBlock::Size> counters;
        for (std::int64_t start = first; start < end;) {
            const auto count = static_cast<std::size_t>(
                std::min<std::int64_t>(CurvePointBlock::Size, end - start));
            // The counter's own wrapping 32-bit sums, from the block's first value on.
            auto value = static_cast<std::uint32_t>(counter.valueAt(start));
            for (std::size_t i = 0; i < count; ++i) {
                counters[i] = static_cast<std::int32_t>(value);
                value += static_cast<std::uint32_t>(counter.step);
            }
            std::size_t done = 0;
            try {
                block.compute(counters.data(), count, points + (start - first), done);
            } catch (...) {
                computed += static_cast<std::int64_t>(done);
                throw;
            }
            computed += static_cast<std::int64_t>(count);
            start += static_cast<std::int64_t>(count);
        }
    };
}

// The counter's index whose point the fade leaves out, if any: the picture has one point
// fewer than counter values then.
std::optional<std::int64_t> leftOutIndex(CurveKind kind, const CurveParameters &p,
                                         const PictureCounter &counter)
{
    if (kind == CurveKind::None || !p.FadeOn)
        return std::nullopt;
    return counter.indexOfZero();
}

// How many counter values give the first `points` points.
std::int64_t counterValuesFor(std::int64_t points, std::optional<std::int64_t> leftOut)
{
    return leftOut && *leftOut < points ? points + 1 : points;
}

// Draws a picture's points one after the other into the canvas, the recording or both: as
// single pixels or, with Antialias, as one line through all of them. The first point only
// places the pen, so the line starts on the curve itself.
class PointPainter
{
public:
    PointPainter(CurveKind kind, const CurveParameters &p, const PictureCounter &counter,
                 const PictureTargets &targets)
        : m_p(p)
        , m_canvas(targets.canvas)
        , m_drawing(targets.drawing)
        , m_mapping(kind, targets.canvas ? targets.canvas->width() : pageWidth(targets),
                    targets.canvas ? targets.canvas->height() : pageHeight(targets),
                    counter.halfBound)
    { }

    bool drawsAnything() const { return m_canvas || m_drawing; }

    // Once per point of a picture of up to billions: kept inline in the loop that delivers
    // them.
    [[gnu::always_inline]] void paint(std::int32_t x, std::int32_t y)
    {
        const PixelPosition pixel = m_mapping(x, y);
        if (m_canvas)
            paintOn(*m_canvas, pixel);
        if (m_drawing)
            paintOn(*m_drawing, pixel);
        m_penPlaced = true;
    }

private:
    static int pageWidth(const PictureTargets &targets)
    {
        return targets.drawing ? targets.drawing->width() : 0;
    }
    static int pageHeight(const PictureTargets &targets)
    {
        return targets.drawing ? targets.drawing->height() : 0;
    }

    // The canvas and the recording take the same calls.
    template<class Surface>
    void paintOn(Surface &surface, const PixelPosition &pixel)
    {
        surface.setPenColor(m_p.PenColor);
        surface.setPenWidth(m_p.PenWidth);
        if (!m_p.Antialias)
            surface.setPixel(pixel.column, pixel.row, m_p.PenColor);
        else if (m_penPlaced)
            surface.lineTo(pixel.column, pixel.row);
        else
            surface.moveTo(pixel.column, pixel.row);
    }

    const CurveParameters &m_p;
    Canvas *m_canvas;
    VectorPicture *m_drawing;
    const PixelMapping m_mapping;
    bool m_penPlaced = false;
};

// Ends a pass that the caller's watch stopped; no error.
struct Stopped
{ };

// Hands the progress of a pass to the caller's watch every so many counter values, and ends
// the pass (Stopped) when a stop has been requested by then.
class PassWatch
{
public:
    explicit PassWatch(const PictureWatch &watch)
        : m_watch(watch)
    { }

    // Whether the watch is due after this counter value.
    bool due() { return ++m_count % Interval == 0; }

    void report(const PictureProgress &progress) const
    {
        if (m_watch.onProgress)
            m_watch.onProgress(progress);
        if (m_watch.stop.stop_requested())
            throw Stopped {};
    }

private:
    // Often enough for the windows to paint many times a second, rarely enough to cost
    // nothing next to the points.
    static constexpr std::int64_t Interval = std::int64_t {1} << 14;

    const PictureWatch &m_watch;
    std::int64_t m_count = 0;
};

void writePoints(CurveKind kind, const CurveParameters &p, const PictureCounter &counter,
                 PointFileWriter &writer, const PictureTargets &targets, PictureProgress &progress,
                 const ComputeSharing &sharing, PassWatch watch)
{
    progress.pass = PictureProgress::Pass::Writing;
    if (kind == CurveKind::None) {
        try {
            counter.forEach([&](std::int32_t t) {
                progress.counter = t;
                if (watch.due())
                    watch.report(progress);
            });
        } catch (const Stopped &) {
            progress.stopped = true;
        }
        return;
    }
    // The points are computed ahead on all cores but written strictly in order; a failing
    // point is reported after every point before it has been written, as if computed alone.
    std::int64_t next = 0;
    try {
        computeRangesInOrder<PicturePoint>(
            counter.count(), pointsAtIndices(kind, p, counter),
            [&](std::int64_t index, const PicturePoint &point) {
                if (point) {
                    writer.writeLine(point->x);
                    writer.writeLine(point->y);
                    if (targets.point)
                        targets.point(point->x, point->y);
                }
                next = index + 1;
                if (watch.due()) {
                    progress.counter = counter.valueAt(index);
                    watch.report(progress);
                }
            },
            sharing);
    } catch (const Stopped &) {
        progress.stopped = true;
    } catch (...) {
        progress.counter = counter.valueAt(next);
        throw;
    }
    progress.counter = counter.valueAt(next - 1);
}

void drawPoints(CurveKind kind, const CurveParameters &p, const PictureCounter &counter,
                PointFileReader &reader, const PictureTargets &targets, PictureProgress &progress,
                PassWatch watch)
{
    progress.pass = PictureProgress::Pass::Drawing;
    PointPainter painter(kind, p, counter, targets);
    try {
        counter.forEach([&](std::int32_t t) {
            progress.counter = t;
            if (kind != CurveKind::None && !fadeLeavesOut(p, t)) {
                const std::int32_t x = reader.readLine();
                const std::int32_t y = reader.readLine();
                painter.paint(x, y);
                ++progress.pointsDrawn;
            }
            if (watch.due())
                watch.report(progress);
        });
    } catch (const Stopped &) {
        progress.stopped = true;
    }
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
    computePicture(kind, parameters, pointFilePath, PictureTargets {&canvas, nullptr, {}}, progress,
                   sharing);
}

void computePicture(CurveKind kind, CurveParameters &parameters, const std::string &pointFilePath,
                    const PictureTargets &targets, PictureProgress &progress,
                    const ComputeSharing &sharing, const PictureWatch &watch)
{
    progress = {};
    const PictureCounter counter = PictureCounter::start(parameters);
    {
        PointFileWriter writer(pointFilePath);
        writePoints(kind, parameters, counter, writer, targets, progress, sharing,
                    PassWatch(watch));
        writer.close();
    }
    if (progress.stopped)
        return;
    PointFileReader reader(pointFilePath);
    drawPoints(kind, parameters, counter, reader, targets, progress, PassWatch(watch));
    reader.close();
}

void drawPictureAgain(const PictureRecipe &recipe, VectorPicture &drawing)
{
    if (recipe.kind == CurveKind::None || recipe.pointsDrawn <= 0)
        return;
    // The points drawn the first time were all read back as 32-bit values, so none of them
    // fails here.
    CurveParameters parameters = recipe.parameters;
    computePictureDirectly(recipe.kind, parameters, std::nullopt,
                           PictureTargets {nullptr, &drawing, {}}, {}, recipe.pointsDrawn);
}

void computePictureDirectly(CurveKind kind, CurveParameters &parameters,
                            std::optional<int> pointFile, Canvas &canvas,
                            const ComputeSharing &sharing)
{
    computePictureDirectly(kind, parameters, pointFile, PictureTargets {&canvas, nullptr, {}},
                           sharing);
}

void computePictureDirectly(CurveKind kind, CurveParameters &parameters,
                            std::optional<int> pointFile, const PictureTargets &targets,
                            const ComputeSharing &sharing, std::optional<std::int64_t> firstPoints)
{
    const PictureCounter counter = PictureCounter::start(parameters);
    std::optional<PointFileWriter> writer;
    if (pointFile)
        writer.emplace(*pointFile);
    if (kind != CurveKind::None) {
        PointPainter painter(kind, parameters, counter, targets);
        // Reading the points back would stop at the first value beyond 32 bits. Its error comes
        // only after the whole writing pass, which goes on and may still fail first.
        const bool readsPointsBack = writer || painter.drawsAnything();
        bool unreadable = false;
        std::int64_t counterValues = counter.count();
        if (firstPoints) {
            counterValues
                = std::min(counterValues,
                           counterValuesFor(*firstPoints, leftOutIndex(kind, parameters, counter)));
        }
        computeRangesInOrder<PicturePoint>(
            counterValues, pointsAtIndices(kind, parameters, counter),
            [&](std::int64_t, const PicturePoint &point) {
                if (!point)
                    return;
                if (writer) {
                    writer->writeLine(point->x);
                    writer->writeLine(point->y);
                }
                if (targets.point)
                    targets.point(point->x, point->y);
                unreadable = unreadable || !readsBack(point->x) || !readsBack(point->y);
                if (!unreadable)
                    painter.paint(static_cast<std::int32_t>(point->x),
                                  static_cast<std::int32_t>(point->y));
            },
            sharing);
        if (unreadable && readsPointsBack) {
            if (writer)
                writer->close();
            throw InOutError(InOutError::InvalidNumericInput);
        }
    }
    if (writer)
        writer->close();
}

std::int64_t picturePointCount(CurveKind kind, const CurveParameters &parameters)
{
    CurveParameters copy = parameters;
    const PictureCounter counter = PictureCounter::start(copy);
    if (kind == CurveKind::None)
        return 0;
    return counter.count() - (leftOutIndex(kind, copy, counter) ? 1 : 0);
}

} // namespace oszibel
