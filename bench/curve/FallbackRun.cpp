// The long run of the fast points: curves of many points in all, every point computed by the
// fast path and by the x87 formulas and compared, with the points the fast path handed to the
// x87 counted. Prints one row per picture and the totals; exits 1 on any difference.
//
// Usage: curve_fallback_run [POINTS [THREADS]]   (POINTS in all, default 10^9)
#include "curve/CounterLoop.h"
#include "curve/CurveFormulas.h"
#include "curve/CurvePointBlock.h"
#include "curve/VectorSine.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace oszibel {
namespace {

// A curve as one window computes it: the picture window with its integer counter, the audio
// windows and the graph window with a counter of doubles in steps of Steps.
struct Picture
{
    const char *name;
    CurveKind kind;
    CurveParameters parameters;
    FormulaSet set = FormulaSet::Picture;
};

CurveParameters parameters(double amplitude, double frequency1, double frequency2, bool fade)
{
    CurveParameters p;
    p.Steps = 1.0;
    p.Amplitude1 = static_cast<std::int32_t>(amplitude);
    p.Amplitude2 = static_cast<std::int32_t>(amplitude);
    p.Frequency1 = frequency1;
    p.Frequency2 = frequency2;
    p.Phase1 = 0.25;
    p.Phase2 = 1.0;
    p.FadeOn = fade;
    p.Fade1 = 3e4;
    p.Fade2 = -2e4;
    return p;
}

CurveParameters tenths(CurveParameters p)
{
    p.Steps = 0.1;
    return p;
}

// Pictures of the kinds as a user makes them, at amplitudes from 100 to 10^4.
std::vector<Picture> pictures()
{
    const auto modulated = [](double amplitude, bool fade) {
        CurveParameters p = parameters(amplitude, 50.0, 10.0, fade);
        p.Amplitude2 = static_cast<std::int32_t>(amplitude / 2);
        p.Phase1 = 0.25;
        p.Phase2 = 30.0;
        p.Fade1 = 400.0;
        return p;
    };
    return {
        {"Lissajou 3:2, amplitude 100", CurveKind::Lissajou, parameters(100, 3, 2, false)},
        {"Lissajou 3:2, amplitude 10^4", CurveKind::Lissajou, parameters(1e4, 3, 2, false)},
        {"Lissajou 0.997:1.013, amplitude 10^4", CurveKind::Lissajou,
         parameters(1e4, 0.997, 1.013, false)},
        {"Lissajou 3:2 faded, amplitude 10^4", CurveKind::Lissajou, parameters(1e4, 3, 2, true)},
        {"Sinus 7.3, amplitude 10^4", CurveKind::Sinus, parameters(1e4, 7.3, 1, false)},
        {"Sinus faded, amplitude 100", CurveKind::Sinus, parameters(100, 1, 1, true)},
        {"modulated sine, amplitude 10^4", CurveKind::ModulierterSinus, modulated(1e4, false)},
        {"modulated sine faded, amplitude 100", CurveKind::ModulierterSinus, modulated(100, true)},
        {"sound: Lissajou 3:2 in tenths, 10^4", CurveKind::Lissajou,
         tenths(parameters(1e4, 3, 2, false)), FormulaSet::Audio},
        {"sound: modulated sine in tenths, 10^4", CurveKind::ModulierterSinus,
         tenths(modulated(1e4, false)), FormulaSet::Audio},
        {"graph: modulated faded in tenths, 100", CurveKind::ModulierterSinus,
         tenths(modulated(100, true)), FormulaSet::Graph},
    };
}

struct Tally
{
    std::atomic<std::int64_t> points {0};
    std::atomic<std::int64_t> exact {0};
    std::atomic<std::int64_t> differences {0};
};

// The counter values of indices first .. first + count - 1: the picture window's own 32-bit
// sums, or -h + (i + 1) Steps in doubles for the others (a product, not the loop's running
// sum, so that every thread can start anywhere; the values are as ordinary either way).
void counterValues(const PictureCounter &counter, const CurveParameters &, std::int64_t first,
                   std::size_t count, std::int32_t *values)
{
    for (std::size_t i = 0; i < count; ++i)
        values[i] = counter.valueAt(first + static_cast<std::int64_t>(i));
}

void counterValues(const PictureCounter &counter, const CurveParameters &p, std::int64_t first,
                   std::size_t count, double *values)
{
    for (std::size_t i = 0; i < count; ++i) {
        values[i] = -static_cast<double>(counter.halfBound)
            + static_cast<double>(first + static_cast<std::int64_t>(i) + 1) * p.Steps;
    }
}

template<class Counter>
void runPicture(const Picture &picture, std::int64_t points, unsigned threads, Tally &tally)
{
    CurveParameters p = picture.parameters;
    // The picture's integer counter gives the number of values in steps of 1; in tenths the
    // same number of values covers a tenth of the range.
    p.Loops = static_cast<std::int32_t>(std::min<std::int64_t>(points, INT32_MAX));
    CurveParameters whole = p;
    whole.Steps = 1.0;
    const PictureCounter counter = PictureCounter::start(whole);
    p.Loops = whole.Loops;
    const std::int64_t count = counter.count();
    constexpr std::int64_t Chunk = 1 << 16;
    std::atomic<std::int64_t> next {0};
    const auto work = [&] {
        CurvePointBlock block(picture.kind, p, picture.set);
        std::array<Counter, CurvePointBlock::Size> counters {};
        std::array<std::optional<CurvePoint>, CurvePointBlock::Size> fast;
        std::int64_t differences = 0;
        for (std::int64_t first = next.fetch_add(Chunk); first < count;
             first = next.fetch_add(Chunk)) {
            const std::int64_t end = std::min(count, first + Chunk);
            for (std::int64_t start = first; start < end;
                 start += static_cast<std::int64_t>(CurvePointBlock::Size)) {
                const auto size = static_cast<std::size_t>(
                    std::min<std::int64_t>(CurvePointBlock::Size, end - start));
                counterValues(counter, p, start, size, counters.data());
                std::size_t computed = 0;
                block.compute(counters.data(), size, fast.data(), computed);
                for (std::size_t i = 0; i < size; ++i) {
                    if (fast[i] != curvePoint(picture.kind, p, counters[i], picture.set)
                        && ++differences <= 3) {
                        std::fprintf(stderr, "%s: t = %.17g differs\n", picture.name,
                                     static_cast<double>(counters[i]));
                    }
                }
            }
        }
        tally.exact += static_cast<std::int64_t>(block.exactPoints());
        tally.differences += differences;
    };
    std::vector<std::jthread> helpers;
    for (unsigned i = 1; i < threads; ++i)
        helpers.emplace_back(work);
    work();
    helpers.clear();
    tally.points += count;
}

} // namespace
} // namespace oszibel

int main(int argc, char **argv)
{
    using namespace oszibel;
    const std::int64_t total = argc > 1 ? std::atoll(argv[1]) : 1'000'000'000;
    const unsigned threads = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2]))
                                      : std::max(1u, std::thread::hardware_concurrency());
    std::printf("fast path %s; %lld points in all on %u threads\n",
                vectorSineAvailable() ? "available" : "NOT available (all points x87)",
                static_cast<long long>(total), threads);
    const std::vector<Picture> all = pictures();
    const std::int64_t each = total / static_cast<std::int64_t>(all.size());
    std::int64_t points = 0;
    std::int64_t exact = 0;
    std::int64_t differences = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const Picture &picture : all) {
        Tally tally;
        if (picture.set == FormulaSet::Picture)
            runPicture<std::int32_t>(picture, each, threads, tally);
        else
            runPicture<double>(picture, each, threads, tally);
        std::printf("%-40s %12lld points %9lld by the x87 (share %.2e) %lld differences\n",
                    picture.name, static_cast<long long>(tally.points.load()),
                    static_cast<long long>(tally.exact.load()),
                    static_cast<double>(tally.exact) / static_cast<double>(tally.points),
                    static_cast<long long>(tally.differences.load()));
        std::fflush(stdout);
        points += tally.points;
        exact += tally.exact;
        differences += tally.differences;
    }
    const double seconds
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-40s %12lld points %9lld by the x87 (share %.2e) %lld differences, %.0f s\n",
                "all", static_cast<long long>(points), static_cast<long long>(exact),
                static_cast<double>(exact) / static_cast<double>(points),
                static_cast<long long>(differences), seconds);
    return differences == 0 ? 0 : 1;
}
