// The picture window's whole show work without the window: formulas, point file written and
// read back, drawing into a 1009 x 753 image. Run with --benchmark_repetitions to get medians.
#include "Canvas.h"
#include "PictureComputation.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <sys/resource.h>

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

} // namespace
} // namespace oszibel

BENCHMARK_MAIN();
