// Writing a recorded picture as a vector file: SVG by our own writer and, for comparison, by
// Qt's QSvgGenerator fed the same lines and squares; PDF through QPdfWriter. A million points
// of a figure that fills the picture and rarely repeats a point. Run with
// --benchmark_repetitions to get medians.
#include "picture/VectorPicture.h"
#include "picture/VectorPictureFile.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>

#include <cmath>
#include <vector>

namespace oszibel {
namespace {

constexpr int Width = 1009;
constexpr int Height = 753;

// args: points, lines (1) or pixels (0)
VectorPicture figure(std::int64_t points, bool lines)
{
    VectorPicture drawing(Width, Height);
    drawing.setPenColor(0x000000FF);
    drawing.setPenWidth(1);
    for (std::int64_t i = 0; i < points; ++i) {
        const double t = static_cast<double>(i) * 0.0137;
        const auto x = 504 + std::llround(480 * std::sin(0.997 * t));
        const auto y = 376 + std::llround(360 * std::sin(1.013 * t + 0.5));
        if (!lines)
            drawing.setPixel(x, y, 0x000000FF);
        else if (i == 0)
            drawing.moveTo(x, y);
        else
            drawing.lineTo(x, y);
    }
    return drawing;
}

void reportSize(benchmark::State &state, const VectorPicture &drawing, qsizetype bytes)
{
    state.counters["points"] = static_cast<double>(drawing.pointCount());
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_SvgOwnWriter(benchmark::State &state)
{
    const VectorPicture drawing = figure(state.range(0), state.range(1) != 0);
    qsizetype bytes = 0;
    for (auto _ : state)
        bytes = svgOf(drawing).size();
    reportSize(state, drawing, bytes);
}

// The same marks through QPainter into QSvgGenerator, in elements of the same length.
void BM_SvgQtGenerator(benchmark::State &state)
{
    const VectorPicture drawing = figure(state.range(0), state.range(1) != 0);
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
        painter.fillRect(QRect(0, 0, Width, Height), Qt::white);
        std::vector<QPoint> points;
        std::vector<QRect> squares;
        for (const VectorMark &mark : drawing.marks()) {
            points.clear();
            squares.clear();
            for (const VectorPoint &p : mark.points) {
                points.emplace_back(static_cast<int>(p.x), static_cast<int>(p.y));
                squares.emplace_back(static_cast<int>(p.x), static_cast<int>(p.y), 1, 1);
            }
            if (mark.kind == VectorMark::Kind::Lines) {
                painter.setPen(QPen(QColor::fromRgb(mark.rgb), mark.penWidth, Qt::SolidLine,
                                    Qt::RoundCap, Qt::RoundJoin));
                for (std::size_t first = 0; first + 1 < points.size(); first += 4095)
                    painter.drawPolyline(
                        points.data() + first,
                        static_cast<int>(std::min<std::size_t>(4096, points.size() - first)));
            } else {
                painter.setPen(Qt::NoPen);
                painter.setBrush(QColor::fromRgb(mark.rgb));
                painter.drawRects(squares.data(), static_cast<int>(squares.size()));
            }
        }
        painter.end();
        bytes = svg.size();
    }
    reportSize(state, drawing, bytes);
}

void BM_PdfQtWriter(benchmark::State &state)
{
    const VectorPicture drawing = figure(state.range(0), state.range(1) != 0);
    qsizetype bytes = 0;
    for (auto _ : state)
        bytes = pdfOf(drawing).size();
    reportSize(state, drawing, bytes);
}

void vectorArguments(benchmark::internal::Benchmark *benchmark)
{
    benchmark->ArgNames({"points", "lines"});
    benchmark->Args({1'000'000, 1})->Args({1'000'000, 0});
    benchmark->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_SvgOwnWriter)->Apply(vectorArguments);
BENCHMARK(BM_SvgQtGenerator)->Apply(vectorArguments)->Iterations(3);
BENCHMARK(BM_PdfQtWriter)->Apply(vectorArguments);

} // namespace
} // namespace oszibel

BENCHMARK_MAIN();
