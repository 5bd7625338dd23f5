// Point generation through the counter loops, in points per second. Each run computes about
// ten million points, the way the windows do: the audio windows through their loop, the graph
// window through the real counter and computeRunningPoint, the picture window through its
// integer counter, one point at a time with the x87 formulas (pictureLoop) and in blocks with
// the fast path (pictureBlocks, which also reports the share of points that took the x87).

#include "curve/CounterLoop.h"
#include "curve/CurveFormulas.h"
#include "curve/CurvePointBlock.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace oszibel {
namespace {

// Steps 1 over ten million points; with the fade on the loop must never meet t = 0, so it
// counts by 2 from an odd start instead (ten million and one points).
CurveParameters benchParameters(CurveKind kind, bool fadeOn)
{
    CurveParameters p;
    p.Loops = fadeOn ? 20000002 : 10000000;
    p.Steps = fadeOn ? 2.0 : 1.0;
    p.Amplitude1 = 100;
    p.Amplitude2 = 100;
    p.Frequency1 = 1.0;
    p.Frequency2 = 1.0;
    p.Phase1 = 0.25;
    p.Phase2 = 0.5;
    p.Fade1 = 1.0;
    p.Fade2 = 1.0;
    p.FadeOn = fadeOn;
    if (kind == CurveKind::ModulierterSinus) {
        p.Frequency1 = 50.0;
        p.Frequency2 = 10.0;
    }
    return p;
}

void reportPoints(benchmark::State &state, std::int64_t points)
{
    state.counters["points"]
        = benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsRate);
}

// The audio windows: the whole loop with the audio formulas.
void audioLoop(benchmark::State &state, CurveKind kind, bool fadeOn)
{
    std::int64_t points = 0;
    for (auto _ : state) {
        CurveParameters p = benchParameters(kind, fadeOn);
        runAudioCounterLoop(kind, p, [&](const CurveParameters &q) {
            benchmark::DoNotOptimize(q.Y);
            ++points;
        });
    }
    reportPoints(state, points);
}

// The graph window's ticks, run back to back.
void graphLoop(benchmark::State &state, CurveKind kind, bool fadeOn)
{
    std::int64_t points = 0;
    for (auto _ : state) {
        CurveParameters p = benchParameters(kind, fadeOn);
        checkCounterSteps(p);
        counterStart(p);
        do {
            advanceCounter(p);
            computeRunningPoint(kind, p, FormulaSet::Graph);
            benchmark::DoNotOptimize(p.Y);
            ++points;
        } while (counterContinues(p));
    }
    reportPoints(state, points);
}

// The picture window's writing pass without the file: integer counter, full 64-bit results.
void pictureLoop(benchmark::State &state, CurveKind kind, bool fadeOn)
{
    std::int64_t points = 0;
    for (auto _ : state) {
        CurveParameters p = benchParameters(kind, fadeOn);
        const PictureCounter counter = PictureCounter::start(p);
        counter.forEach([&](std::int32_t t) {
            benchmark::DoNotOptimize(pointX(kind, p, t, FormulaSet::Picture));
            benchmark::DoNotOptimize(pointY(kind, p, t, FormulaSet::Picture));
        });
        points += counter.count();
    }
    reportPoints(state, points);
}

// The same points through the fast path: blocks of counter values, one thread.
void pictureBlocks(benchmark::State &state, CurveKind kind, bool fadeOn)
{
    std::int64_t points = 0;
    std::uint64_t exact = 0;
    for (auto _ : state) {
        CurveParameters p = benchParameters(kind, fadeOn);
        const PictureCounter counter = PictureCounter::start(p);
        CurvePointBlock block(kind, p, FormulaSet::Picture);
        std::array<std::int32_t, CurvePointBlock::Size> counters {};
        std::array<std::optional<CurvePoint>, CurvePointBlock::Size> results;
        const std::int64_t count = counter.count();
        for (std::int64_t first = 0; first < count;
             first += static_cast<std::int64_t>(CurvePointBlock::Size)) {
            const auto size = static_cast<std::size_t>(
                std::min<std::int64_t>(CurvePointBlock::Size, count - first));
            for (std::size_t i = 0; i < size; ++i)
                counters[i] = counter.valueAt(first + static_cast<std::int64_t>(i));
            std::size_t computed = 0;
            block.compute(counters.data(), size, results.data(), computed);
            benchmark::DoNotOptimize(results.data());
        }
        points += count;
        exact += block.exactPoints();
    }
    reportPoints(state, points);
    state.counters["x87_share"] = static_cast<double>(exact) / static_cast<double>(points);
}

// The counter alone, as the floor under every curve.
void counterOnly(benchmark::State &state)
{
    std::int64_t points = 0;
    for (auto _ : state) {
        CurveParameters p = benchParameters(CurveKind::None, false);
        runAudioCounterLoop(CurveKind::None, p, [&](const CurveParameters &q) {
            benchmark::DoNotOptimize(q.Counter);
            ++points;
        });
    }
    reportPoints(state, points);
}

constexpr auto Lissajou = CurveKind::Lissajou;
constexpr auto Sinus = CurveKind::Sinus;
constexpr auto Modulated = CurveKind::ModulierterSinus;

BENCHMARK(counterOnly)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(audioLoop, LissajouFadeOff, Lissajou, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(audioLoop, LissajouFadeOn, Lissajou, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(audioLoop, SinusFadeOff, Sinus, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(audioLoop, SinusFadeOn, Sinus, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(audioLoop, ModulatedFadeOff, Modulated, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(audioLoop, ModulatedFadeOn, Modulated, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(graphLoop, LissajouFadeOff, Lissajou, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(graphLoop, ModulatedFadeOff, Modulated, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(graphLoop, ModulatedFadeOn, Modulated, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pictureLoop, LissajouFadeOff, Lissajou, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pictureLoop, SinusFadeOff, Sinus, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pictureLoop, ModulatedFadeOff, Modulated, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pictureLoop, ModulatedFadeOn, Modulated, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pictureBlocks, LissajouFadeOff, Lissajou, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pictureBlocks, LissajouFadeOn, Lissajou, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pictureBlocks, SinusFadeOff, Sinus, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pictureBlocks, ModulatedFadeOff, Modulated, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pictureBlocks, ModulatedFadeOn, Modulated, true)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace oszibel

BENCHMARK_MAIN();
