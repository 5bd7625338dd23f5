// One generation of the audio windows without playback: the WAVE image and the memo's point
// lines, as the show handler builds them. Run with
//   audio_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "audio/AudioGeneration.h"

#include <benchmark/benchmark.h>

namespace oszibel {
namespace {

CurveParameters startValues(std::int32_t loops)
{
    CurveParameters p;
    p.Loops = loops;
    p.Steps = 1.0;
    p.Amplitude1 = 100;
    p.Amplitude2 = 100;
    p.Frequency1 = 1.0;
    p.Frequency2 = 1.0;
    return p;
}

void generation(benchmark::State &state, CurveKind kind)
{
    const auto loops = static_cast<std::int32_t>(state.range(0));
    double bytesPerLine = 0;
    for (auto _ : state) {
        CurveParameters p = startValues(loops);
        PointLines lines({"Bitte auf Kreiere klicken!", "um zu loeschen bitte klicken!"});
        const WaveImage image = generateAudio(kind, p, lines);
        benchmark::DoNotOptimize(image.bytes().data());
        bytesPerLine
            = static_cast<double>(lines.memoryBytes()) / static_cast<double>(lines.count());
    }
    state.counters["points/s"] = benchmark::Counter(static_cast<double>(loops),
                                                    benchmark::Counter::kIsIterationInvariantRate);
    state.counters["memo bytes/line"] = bytesPerLine;
}

void Lissajou(benchmark::State &state)
{
    generation(state, CurveKind::Lissajou);
}
void Sinus(benchmark::State &state)
{
    generation(state, CurveKind::Sinus);
}
void ModulierterSinus(benchmark::State &state)
{
    generation(state, CurveKind::ModulierterSinus);
}
// No formula runs for a selector naming no kind: what is left is the counter, the image and
// the lines.
void NoKind(benchmark::State &state)
{
    generation(state, CurveKind::None);
}

// The memo keeps the lines of every generation until it is clicked: a thousand short
// generations must not copy the earlier lines each time.
void ManyShortGenerations(benchmark::State &state)
{
    for (auto _ : state) {
        PointLines lines;
        CurveParameters p = startValues(1000);
        for (int generation = 0; generation < 1000; ++generation) {
            p.Loops = 1000;
            const WaveImage image = generateAudio(CurveKind::None, p, lines);
            benchmark::DoNotOptimize(image.bytes().data());
        }
        benchmark::DoNotOptimize(lines.count());
    }
}

// The lines alone: their text is only made when the memo shows them.
void PointLineText(benchmark::State &state)
{
    const PointLine line {-499.5, 500, -499, -66};
    for (auto _ : state)
        benchmark::DoNotOptimize(PointLines::pointText(line, ","));
}

// A line as the memo shows it: computed again from the running values kept every 256 points,
// arg points after them (255 is the farthest), for the kind with the costliest formulas.
void PointLineShown(benchmark::State &state)
{
    CurveParameters p = startValues(1000000);
    p.Frequency1 = 50.0;
    p.Frequency2 = 10.0;
    PointLines lines;
    generateAudio(CurveKind::ModulierterSinus, p, lines);
    const auto index = static_cast<std::size_t>(512 + state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(lines.text(index, ","));
}

} // namespace
} // namespace oszibel

BENCHMARK(oszibel::PointLineShown)->Arg(0)->Arg(255)->Unit(benchmark::kMicrosecond);
BENCHMARK(oszibel::Lissajou)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(oszibel::Sinus)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(oszibel::ModulierterSinus)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(oszibel::NoKind)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(oszibel::ManyShortGenerations)->Unit(benchmark::kMillisecond);
BENCHMARK(oszibel::PointLineText);

BENCHMARK_MAIN();
