// Writing a picture as a vector file while it is drawn: SVG and PDF by our own writers and, for
// comparison, by Qt's QSvgGenerator and QPdfWriter fed the same lines and squares. A million
// points of a figure that fills the picture and rarely repeats a point. Run with
// --benchmark_repetitions to get medians.
#include "picturefiles/VectorPicture.h"
#include "picturefiles/VectorPictureFile.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <cmath>
#include <vector>

namespace oszibel {
namespace {

constexpr int Width = 1009;
constexpr int Height = 753;
// A Color, not a QRgb: as a QRgb the same number would be blue, so the two types must not be
// mixed.
constexpr Color Red = 0x000000FF;

// Swings of 480 and 360 about (504, 376) keep x in 24 to 984 and y in 16 to 736, inside the image.
// No randomness enters, so every benchmark gets the same points; the first is (504, 549), as 360
// sin 0.5 rounds to 173.
std::vector<VectorPoint> figurePoints(std::int64_t count)
{
    std::vector<VectorPoint> points;
    for (std::int64_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) * 0.0137;
        points.push_back({504 + std::llround(480 * std::sin(0.997 * t)),
                          376 + std::llround(360 * std::sin(1.013 * t + 0.5))});
    }
    return points;
}

// The calls a picture makes for its points, lines (1) or pixels (0).
void draw(VectorPicture &drawing, const std::vector<VectorPoint> &points, bool lines)
{
    drawing.setPenColor(Red);
    drawing.setPenWidth(1);
    for (std::size_t i = 0; i < points.size(); ++i) {
        // With lines the first point only places the pen, so n points make n - 1 lines; as pixels
        // all n are drawn.
        if (!lines)
            drawing.setPixel(points[i].x, points[i].y, Red);
        else if (i == 0)
            drawing.moveTo(points[i].x, points[i].y);
        else
            drawing.lineTo(points[i].x, points[i].y);
    }
}

// args: points, lines (1) or pixels (0). The file goes nowhere; only its size is kept.
void writeOwn(benchmark::State &state, VectorFormat format)
{
    // Made ahead of the loop, so the sines are not timed.
    const std::vector<VectorPoint> points = figurePoints(state.range(0));
    std::uint64_t bytes = 0;
    std::uint64_t written = 0;
    for (auto _ : state) {
        // Reset on each pass, so that the counter reports the size of one file and not the sum
        // over the passes.
        bytes = 0;
        VectorPicture drawing(Width, Height, format,
                              [&bytes](std::string_view piece) { bytes += piece.size(); });
        draw(drawing, points, state.range(1) != 0);
        // Ending the file belongs to the timed work, and the bytes it hands out belong to the
        // size.
        drawing.finish();
        written = drawing.pointCount();
    }
    state.counters["points"] = static_cast<double>(written);
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_SvgOwnWriter(benchmark::State &state)
{
    writeOwn(state, VectorFormat::Svg);
}

void BM_PdfOwnWriter(benchmark::State &state)
{
    writeOwn(state, VectorFormat::Pdf);
}

// The marks of a drawing, kept for Qt's writers.
struct Mark
{
    bool lines = true;
    QRgb rgb = 0;
    // Read for lines only; a pixel mark just carries 1 here.
    int penWidth = 1;
    std::vector<QPoint> points;
};

// Stands in for a file writer behind VectorPicture and turns its calls into marks: a start call
// opens a new mark, and the points that follow go to the last one. The vector belongs to the
// caller and must outlive this object.
class MarkRecording : public VectorPictureFile
{
public:
    explicit MarkRecording(std::vector<Mark> &marks)
        : m_marks(marks)
    { }

    void startLines(QRgb rgb, int penWidth, VectorPoint from) override
    {
        m_marks.push_back({true, rgb, penWidth, {}});
        // The starting point is stored like the others, so a mark of n lines holds n + 1 points.
        lineTo(from);
    }
    void lineTo(VectorPoint to) override
    {
        // Needs an open mark: back() on an empty vector is undefined, so a start call must come
        // first, also after clear().
        m_marks.back().points.emplace_back(static_cast<int>(to.x), static_cast<int>(to.y));
    }
    void startPixels(QRgb rgb) override { m_marks.push_back({false, rgb, 1, {}}); }
    void pixel(VectorPoint at) override { lineTo(at); }
    void clear() override { m_marks.clear(); }
    void finish() override { }

private:
    std::vector<Mark> &m_marks;
};

std::vector<Mark> recordedFigure(const benchmark::State &state)
{
    std::vector<Mark> marks;
    // Passing the figure through VectorPicture gives Qt the marks our own writers would be handed,
    // not the raw points.
    VectorPicture drawing(Width, Height, std::make_unique<MarkRecording>(marks));
    draw(drawing, figurePoints(state.range(0)), state.range(1) != 0);
    return marks;
}

// The marks through QPainter, in elements of the same length as ours.
void paintMarks(QPainter &painter, const std::vector<Mark> &marks)
{
    constexpr auto PerElement = static_cast<std::size_t>(VectorPictureFile::PointsPerElement);
    painter.fillRect(QRect(0, 0, Width, Height), Qt::white);
    std::vector<QRect> squares;
    for (const Mark &mark : marks) {
        if (mark.lines) {
            painter.setPen(QPen(QColor::fromRgb(mark.rgb), mark.penWidth, Qt::SolidLine,
                                Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            // Half a pixel moves whole coordinates to pixel centres; it is taken back below, or
            // the squares and later marks would shift.
            painter.translate(0.5, 0.5);
            // Neighbouring pieces share a point, or the line between them would be missing. If
            // PerElement were 4, ten points would go as 0-3, 3-6 and 6-9. A mark of one point
            // draws nothing.
            for (std::size_t first = 0; first + 1 < mark.points.size(); first += PerElement - 1)
                painter.drawPolyline(
                    mark.points.data() + first,
                    static_cast<int>(std::min(PerElement, mark.points.size() - first)));
            painter.translate(-0.5, -0.5);
        } else {
            squares.clear();
            for (const QPoint &p : mark.points)
                squares.emplace_back(p, QSize(1, 1));
            // An outline would make the squares larger than one pixel.
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgb(mark.rgb));
            // Squares have no joint to share, so the step is the full PerElement.
            for (std::size_t first = 0; first < squares.size(); first += PerElement)
                painter.drawRects(squares.data() + first,
                                  static_cast<int>(std::min(PerElement, squares.size() - first)));
        }
    }
}

void reportSize(benchmark::State &state, const std::vector<Mark> &marks, qsizetype bytes)
{
    std::size_t points = 0;
    for (const Mark &mark : marks)
        points += mark.points.size();
    state.counters["points"] = static_cast<double>(points);
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_SvgQtGenerator(benchmark::State &state)
{
    const std::vector<Mark> marks = recordedFigure(state);
    qsizetype bytes = 0;
    for (auto _ : state) {
        QByteArray svg;
        QBuffer buffer(&svg);
        buffer.open(QIODevice::WriteOnly);
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize({Width, Height});
        generator.setViewBox(QRect(0, 0, Width, Height));
        QPainter painter(&generator);
        paintMarks(painter, marks);
        // Ends the SVG document before its size is read; the painter itself lives until the end of
        // the pass.
        painter.end();
        bytes = svg.size();
    }
    reportSize(state, marks, bytes);
}

void BM_PdfQtWriter(benchmark::State &state)
{
    const std::vector<Mark> marks = recordedFigure(state);
    qsizetype bytes = 0;
    for (auto _ : state) {
        QByteArray pdf;
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&buffer);
            // At 72 dots an inch one painter unit is one point, so the page measures 1009 x 753
            // units like the picture.
            writer.setResolution(72);
            // ExactMatch keeps Qt from replacing the size with a standard one close to it.
            writer.setPageSize(QPageSize(QSizeF(Width, Height), QPageSize::Point, QString(),
                                         QPageSize::ExactMatch));
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            QPainter painter(&writer);
            paintMarks(painter, marks);
            painter.end();
        }
        bytes = pdf.size();
    }
    reportSize(state, marks, bytes);
}

void vectorArguments(benchmark::internal::Benchmark *benchmark)
{
    benchmark->ArgNames({"points", "lines"});
    benchmark->Args({1'000'000, 1})->Args({1'000'000, 0});
    benchmark->Unit(benchmark::kMillisecond);
}

// The PDF is compressed on a thread of its own: the processor time of the whole process counts.
BENCHMARK(BM_SvgOwnWriter)->Apply(vectorArguments)->MeasureProcessCPUTime();
BENCHMARK(BM_PdfOwnWriter)->Apply(vectorArguments)->MeasureProcessCPUTime();
// Three passes are fixed here instead of letting the library choose the number.
BENCHMARK(BM_SvgQtGenerator)->Apply(vectorArguments)->Iterations(3);
BENCHMARK(BM_PdfQtWriter)->Apply(vectorArguments)->Iterations(3);

} // namespace
} // namespace oszibel

BENCHMARK_MAIN();
