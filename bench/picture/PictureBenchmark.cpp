// The picture window's whole show work without the window: formulas, point file written and
// read back, drawing into a 1009 x 753 image. Run with --benchmark_repetitions to get medians.
#include "computation/PictureComputation.h"
#include "picture/Canvas.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <sys/resource.h>

#include <cmath>
#include <vector>

namespace oszibel {
namespace {

// args: number of points, antialias (line mode), pen width, wandering (frequencies that do
// not repeat the figure every 360 points), and the number of cores that compute the points
// (0 for all of them)
void BM_WholePicture(benchmark::State &state)
{
    ComputeSharing sharing;
    if (state.range(4) > 0)
        sharing.workers = static_cast<unsigned>(state.range(4));
    const QTemporaryDir folder;
    const std::string pointFile = folder.filePath(QStringLiteral("temp.txt")).toStdString();
    for (auto _ : state) {
        CurveParameters p;
        p.Loops = static_cast<std::int32_t>(state.range(0));
        p.Steps = 1.0;
        p.Amplitude1 = 100;
        p.Amplitude2 = 100;
        p.Frequency1 = state.range(3) != 0 ? 0.997 : 1.0;
        p.Frequency2 = state.range(3) != 0 ? 1.013 : 1.0;
        p.Fade1 = 1.0;
        p.Fade2 = 1.0;
        p.Antialias = state.range(1) != 0;
        p.PenWidth = static_cast<std::int32_t>(state.range(2));
        Canvas canvas(1009, 753);
        PictureProgress progress;
        computePicture(CurveKind::Lissajou, p, pointFile, canvas, progress, sharing);
        benchmark::DoNotOptimize(canvas.image().constBits());
    }
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void pictureArguments(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"points", "lines", "pen", "wander", "cores"});
    for (const int wander : {0, 1}) {
        b->Args({1'000'000, 1, 1, wander, 0});
        b->Args({1'000'000, 1, 3, wander, 0});
        b->Args({1'000'000, 1, 5, wander, 0});
        b->Args({1'000'000, 1, 1000, wander, 0});
        b->Args({1'000'000, 1, 3525, wander, 0}); // the widest the image draws
        b->Args({1'000'000, 0, 1, wander, 0});
    }
    // What sharing the points between cores gains.
    b->Args({1'000'000, 1, 1, 0, 1});
    b->Args({1'000'000, 1, 1, 0, 2});
}

BENCHMARK(BM_WholePicture)->Apply(pictureArguments)->Unit(benchmark::kMillisecond);

void BM_TenMillionPoints(benchmark::State &state)
{
    BM_WholePicture(state);
}

BENCHMARK(BM_TenMillionPoints)
    ->ArgNames({"points", "lines", "pen", "wander", "cores"})
    ->Args({10'000'000, 1, 1, 0, 0})
    ->Args({10'000'000, 0, 1, 0, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The canvas alone: a 3:2 figure of a million short lines on the window's image, with the
// image looked at once at the end, as a picture is saved. arg: pen width
void BM_CanvasLines(benchmark::State &state)
{
    std::vector<std::pair<std::int64_t, std::int64_t>> points;
    constexpr int Points = 1'000'000;
    for (int i = 0; i < Points; ++i) {
        const double t = i * 0.0173;
        points.push_back(
            {504 + std::llround(100 * std::sin(3 * t)), 376 + std::llround(100 * std::sin(2 * t))});
    }
    for (auto _ : state) {
        Canvas canvas(1009, 753);
        canvas.setPenWidth(static_cast<std::int32_t>(state.range(0)));
        canvas.moveTo(points.front().first, points.front().second);
        for (const auto &[x, y] : points)
            canvas.lineTo(x, y);
        benchmark::DoNotOptimize(canvas.image().constBits());
    }
    state.SetItemsProcessed(state.iterations() * Points);
}

BENCHMARK(BM_CanvasLines)
    ->ArgName("pen")
    ->Arg(1)
    ->Arg(2)
    ->Arg(7)
    ->Arg(50)
    ->Arg(1000)
    ->Arg(3525)
    ->Unit(benchmark::kMillisecond);

// The graph window's way: one short line at a time, the image looked at after each, as the
// window shows it. arg: pen width
void BM_CanvasLineByLine(benchmark::State &state)
{
    Canvas canvas(1009, 753);
    canvas.setPenWidth(static_cast<std::int32_t>(state.range(0)));
    std::int64_t i = 0;
    canvas.moveTo(504, 376);
    for (auto _ : state) {
        const double t = static_cast<double>(i++) * 0.0173;
        canvas.lineTo(504 + std::llround(100 * std::sin(3 * t)),
                      376 + std::llround(100 * std::sin(2 * t)));
        benchmark::DoNotOptimize(canvas.image().constBits());
    }
}

BENCHMARK(BM_CanvasLineByLine)->ArgName("pen")->Arg(1)->Arg(7)->Arg(50)->Arg(1000)->Arg(3525);

} // namespace
} // namespace oszibel

BENCHMARK_MAIN();
