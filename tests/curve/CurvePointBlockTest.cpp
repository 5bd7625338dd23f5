/*
 * Checks the block computation of curve points by running it beside the one-point functions on the
 * same parameters and demanding equal results. compareWithExact does this for bare counter lists:
 * it walks a list block by block, resumes behind a failing point and adds its findings to a
 * Comparison, which the tests then judge. Its input comes from the hand-built table in rows() and
 * from random draws. Two further tests compare the parameters left behind as well: one sets the
 * audio loop against a loop written out point by point, the other a block's single running point
 * against computeRunningPoint.
 */
#include "curve/CurvePointBlock.h"
#include "curve/CounterLoop.h"
#include "curve/CurveFormulas.h"
#include "curve/Errors.h"
#include "curve/VectorSine.h"
#include "tests/curve/FormulaSets.h"
#include "tests/support/PanelStartValues.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// The fast points against the x87 formulas, point by point: the same integers, the same
// points left out, the same failing point with the same error.
namespace oszibel {
namespace {

using testing::AllFormulaSets;
using testing::formulaSetName;

using testing::panelStartValues;

constexpr std::int32_t Int32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t Int32Min = std::numeric_limits<std::int32_t>::min();

std::string describe(CurveKind kind, FormulaSet set, const CurveParameters &p)
{
    std::ostringstream text;
    // Seventeen significant digits let every finite double be read back unchanged, so a failure
    // message is enough to rebuild the case.
    text.precision(17);
    text << static_cast<int>(kind) << " " << formulaSetName(set) << " A " << p.Amplitude1 << "/"
         << p.Amplitude2 << " f " << p.Frequency1 << "/" << p.Frequency2 << " phase " << p.Phase1
         << "/" << p.Phase2 << " fade " << p.FadeOn << " " << p.Fade1 << "/" << p.Fade2;
    return text.str();
}

// Totals that compareWithExact adds to and does not reset, so one object can span many calls: the
// table test takes a fresh one for each row and set, the random test one for all rounds.
struct Comparison
{
    // Counts the points a block finished, including those the formula leaves out; a failing point
    // is not in it.
    std::int64_t points = 0;
    std::int64_t exactPoints = 0;
    std::int64_t mismatches = 0;
};

// What curvePoint gives for a counter value: the point, nothing, or the error's kind.
struct Outcome
{
    // Both members empty is a valid outcome: the formula leaves this point out without an error.
    std::optional<CurvePoint> point;
    std::optional<FloatError::Kind> error;
};

// Turns a thrown FloatError into a value, so that a failure can be compared like a point. Other
// exceptions pass through and fail the test.
Outcome exactOutcome(CurveKind kind, const CurveParameters &p, Extended t, FormulaSet set)
{
    try {
        return {curvePoint(kind, p, t, set), std::nullopt};
    } catch (const FloatError &error) {
        return {std::nullopt, error.kind()};
    }
}

// Computes the counter values' points with a block and one by one, and tells every
// difference: a block ends at a failing point, and the next starts after it.
template<class Counter>
void compareWithExact(CurveKind kind, const CurveParameters &p, FormulaSet set,
                      const std::vector<Counter> &counters, Comparison &comparison)
{
    // One block serves the whole list, so its use after compute has thrown is tested too.
    CurvePointBlock block(kind, p, set);
    // The slots are reused from block to block; those from `computed` on may hold old points and
    // must not be read.
    std::array<std::optional<CurvePoint>, CurvePointBlock::Size> fast;
    for (std::size_t start = 0; start < counters.size();) {
        const std::size_t count = std::min(CurvePointBlock::Size, counters.size() - start);
        // Declared outside the try because it is needed after a throw, when it tells how many
        // points came before the failing one.
        std::size_t computed = 0;
        std::optional<FloatError::Kind> fastError;
        try {
            block.compute(counters.data() + start, count, fast.data(), computed);
        } catch (const FloatError &error) {
            fastError = error.kind();
        }
        // Goes one index past the finished points to look at the failing one as well. With count
        // 100 and computed 40, indices 0 to 39 compare points and index 40 compares errors; in a
        // full block i < count ends the loop first.
        for (std::size_t i = 0; i <= computed && i < count; ++i) {
            const Counter t = counters[start + i];
            const Outcome exact = exactOutcome(kind, p, static_cast<Extended>(t), set);
            // fastError is tested on its own because two empty errors compare equal: without it, a
            // block that stops early and reports nothing would pass wherever the exact formula has
            // no error either.
            const bool same = i < computed ? !exact.error && fast[i] == exact.point
                                           : fastError && exact.error == fastError;
            // Counts every difference but describes only the first five per Comparison, so a
            // broken formula does not flood the output.
            if (!same && ++comparison.mismatches <= 5) {
                ADD_FAILURE() << describe(kind, set, p) << ": t = " << static_cast<double>(t)
                              << (i < computed ? " gives another point"
                                               : " fails otherwise or elsewhere");
            }
        }
        comparison.points += static_cast<std::int64_t>(computed);
        // Steps over the failing counter too. Otherwise a failure at the first point of a block,
        // with computed 0, would be tried again forever.
        start += computed + (fastError ? 1 : 0);
        // A short block without an error has already been counted as a mismatch above. Going on
        // could loop forever, since start does not move when computed is 0.
        if (!fastError && computed < count)
            break;
    }
    comparison.exactPoints += static_cast<std::int64_t>(block.exactPoints());
}

// Gives 2 * reach + 1 rising values with the centre in the middle: centre 2000000000, reach 300
// and step 7 run from 1999997900 to 2000002100. The caller must keep both ends inside Counter's
// range, as nothing here guards against overflow.
template<class Counter>
std::vector<Counter> around(Counter centre, int reach, Counter step = 1)
{
    std::vector<Counter> values;
    for (int i = -reach; i <= reach; ++i)
        values.push_back(static_cast<Counter>(centre + static_cast<Counter>(i) * step));
    return values;
}

// Phase that puts x = (RadPerDegree f) t + phase at `target` for the counter value t.
double phaseFor(double frequency, Extended t, Extended target)
{
    // Works in Extended and rounds once, at the end. For f = 11, t = 400 and target 7 pi the angle
    // without phase is about 76.794, so the phase becomes about -54.803.
    return static_cast<double>(target - (RadPerDegree * frequency) * t);
}

// setUp receives the panel's start values and changes them, so a row states only what differs.
// FormulaSet::Picture runs over pictureCounters, the other sets over realCounters.
struct Row
{
    const char *name;
    CurveKind kind;
    std::function<void(CurveParameters &)> setUp;
    std::vector<std::int32_t> pictureCounters;
    std::vector<double> realCounters; // the audio windows' and the graph window's
    // Ordinary values: nearly every point must take the fast path. A value within 1e-12 of a
    // half: the double cannot decide it, so the x87 must have computed at least one point.
    enum class Path { MostlyFast, Either, SomeByX87 } path;
};

// Small counters, the ends of the int32 range and a stretch near 2e9 in steps of 7. The list jumps
// and is not sorted, so the block must not count on evenly spaced counters.
std::vector<std::int32_t> pictureSpread()
{
    std::vector<std::int32_t> values = around<std::int32_t>(0, 1500);
    for (const std::int32_t edge : {Int32Min, Int32Min + 1, Int32Max - 1, Int32Max, 1 << 30})
        values.push_back(edge);
    const std::vector<std::int32_t> high = around<std::int32_t>(2000000000, 300, 7);
    values.insert(values.end(), high.begin(), high.end());
    return values;
}

std::vector<double> realSpread()
{
    std::vector<double> values = around<double>(0.0, 1500, 0.7);
    const std::vector<double> high = around<double>(0x1p31, 200, 1.5);
    values.insert(values.end(), high.begin(), high.end());
    // Doubles lie 0.5 apart just above 2^51 and 2 apart from 2^53 on, so these edges cover
    // counters with and without room for a fraction. -0.0 equals 0 but carries a sign.
    for (const double edge : {-0x1p31, 0x1p40, -0x1p51, 0x1p51, 0x1p53, 1e-300, -0.0, 2.5, -3.5})
        values.push_back(edge);
    return values;
}

std::vector<Row> rows()
{
    using K = CurveKind;
    const auto modulated = [](CurveParameters &p) {
        p.Frequency1 = 50;
        p.Frequency2 = 10;
        p.Amplitude2 = 50;
        p.Phase1 = 0.25;
        p.Phase2 = 30;
    };
    // A value within 1e-12 of a half: 10^4 sin(x) = 1234.5 + 3e-13 at t = 777.
    const auto nearHalf = [](CurveParameters &p) {
        p.Amplitude1 = 10000;
        p.Amplitude2 = 10000;
        p.Frequency1 = 3.1;
        p.Frequency2 = 0.9;
        const Extended x = std::asin((1234.5L + 3e-13L) / 10000.0L);
        p.Phase1 = phaseFor(p.Frequency1, 777, x);
        p.Phase2 = phaseFor(p.Frequency2, 777, std::numbers::pi_v<Extended> - x);
    };
    const auto nearQuarterTurns = [](CurveParameters &p) {
        p.Amplitude1 = 30001;
        p.Amplitude2 = 30001;
        p.Frequency1 = 11;
        p.Frequency2 = 13;
        const Extended pi = std::numbers::pi_v<Extended>;
        // At t = 400, x = 7 pi (a reduction between two turns) and 6 pi + pi / 2.
        p.Phase1 = phaseFor(p.Frequency1, 400, 7 * pi);
        p.Phase2 = phaseFor(p.Frequency2, 400, 6.5L * pi);
    };
    const auto modulatedNearHalf = [modulated](CurveParameters &p) {
        // Must come first: it also sets Phase1, Amplitude2 and Phase2, and would undo the values
        // chosen below.
        modulated(p);
        p.Amplitude1 = 9000;
        // C = cos((t - A) 2 degrees) A1 + Phase1 within 1e-12 of 17.5 at t = 123 (A = 2).
        const Extended carrier = cosine(121 * RadPerTwoDegrees) * 9000.0L;
        // The cosine of 242 degrees times 9000 is about -4225.24, so Phase1 becomes about 4242.74
        // to lift the sum to 17.5.
        p.Phase1 = static_cast<double>(17.5L + 4e-13L - carrier);
        p.Amplitude2 = 0;
        p.Phase2 = 0;
    };
    const std::vector<std::int32_t> picture = pictureSpread();
    const std::vector<double> real = realSpread();
    return {
        {"Lissajou, the panel's values", K::Lissajou, [](CurveParameters &) {}, picture, real,
         Row::Path::MostlyFast},
        {"Lissajou 3:2 with phases and fade", K::Lissajou,
         [](CurveParameters &p) {
             p.Frequency1 = 3;
             p.Frequency2 = 2;
             p.Phase1 = 0.5;
             p.Phase2 = 1;
             p.FadeOn = true;
             p.Fade1 = 40;
             p.Fade2 = -25;
         },
         picture, real, Row::Path::MostlyFast},
        {"Lissajou, largest amplitudes", K::Lissajou,
         [](CurveParameters &p) {
             p.Amplitude1 = Int32Max;
             // The magnitude of this value, 2147483648, does not fit in an int32, so negating it
             // in 32 bits would overflow.
             p.Amplitude2 = Int32Min;
             p.Frequency1 = 0.997;
             p.Frequency2 = 1.013;
         },
         picture, real, Row::Path::Either},
        {"Lissajou, amplitude 1 and 0", K::Lissajou,
         [](CurveParameters &p) {
             p.Amplitude1 = 1;
             p.Amplitude2 = 0;
             p.Frequency1 = 17;
         },
         picture, real, Row::Path::MostlyFast},
        {"Lissajou within 1e-12 of a half", K::Lissajou, nearHalf, around<std::int32_t>(777, 40),
         around<double>(777.0, 40), Row::Path::SomeByX87},
        {"Lissajou at whole and quarter turns", K::Lissajou, nearQuarterTurns,
         around<std::int32_t>(400, 60), around<double>(400.0, 60, 0.25), Row::Path::MostlyFast},
        {"Lissajou, a frequency that leaves the fast range", K::Lissajou,
         [](CurveParameters &p) { p.Frequency1 = 3e6; }, picture, real, Row::Path::Either},
        {"Lissajou, huge fade", K::Lissajou,
         [](CurveParameters &p) {
             p.FadeOn = true;
             p.Fade1 = 1e300;
             p.Fade2 = 1e12;
         },
         around<std::int32_t>(0, 50), around<double>(0.0, 50, 0.5), Row::Path::Either},
        {"Lissajou, phase NaN and frequency infinite", K::Lissajou,
         [](CurveParameters &p) {
             p.Phase1 = std::numeric_limits<double>::quiet_NaN();
             p.Frequency2 = std::numeric_limits<double>::infinity();
         },
         around<std::int32_t>(0, 20), around<double>(0.0, 20), Row::Path::Either},
        {"Sinus", K::Sinus,
         [](CurveParameters &p) {
             p.Amplitude1 = 9999;
             p.Frequency1 = 7.3;
             p.Phase1 = -2;
         },
         picture, real, Row::Path::MostlyFast},
        {"Sinus with a fade of 0", K::Sinus,
         [](CurveParameters &p) {
             p.FadeOn = true;
             p.Fade1 = 0;
         },
         picture, real, Row::Path::MostlyFast},
        {"modulated sine", K::ModulierterSinus, modulated, picture, real, Row::Path::MostlyFast},
        {"modulated sine with fade", K::ModulierterSinus,
         [modulated](CurveParameters &p) {
             modulated(p);
             p.FadeOn = true;
             p.Fade1 = 400;
         },
         picture, real, Row::Path::MostlyFast},
        {"modulated sine within 1e-12 of a half", K::ModulierterSinus, modulatedNearHalf,
         around<std::int32_t>(123, 30), around<double>(123.0, 30), Row::Path::SomeByX87},
        {"modulated sine, carrier frequency 0", K::ModulierterSinus,
         [](CurveParameters &p) { p.Frequency1 = 0; }, around<std::int32_t>(0, 10),
         around<double>(0.0, 10), Row::Path::Either},
        {"modulated sine, stretch 0", K::ModulierterSinus,
         [](CurveParameters &p) {
             p.Frequency1 = 50;
             p.Frequency2 = 0;
         },
         around<std::int32_t>(0, 10), around<double>(0.0, 10), Row::Path::Either},
        {"modulated sine, tiny frequencies", K::ModulierterSinus,
         [](CurveParameters &p) {
             p.Frequency1 = 1e-9;
             p.Frequency2 = 1e-15;
         },
         picture, real, Row::Path::Either},
        {"modulated sine failing only at t = 0", K::ModulierterSinus,
         testing::failOnlyAtCounterZero, around<std::int32_t>(0, 300), around<double>(0.0, 300),
         Row::Path::Either},
    };
}

TEST(CurvePointBlock, EveryRowGivesTheX87Points)
{
    for (const Row &row : rows()) {
        for (const FormulaSet set : AllFormulaSets) {
            SCOPED_TRACE(std::string(row.name) + ", " + formulaSetName(set));
            // Fresh for each formula set, so that no setUp works on values an earlier pass has
            // changed.
            CurveParameters p = panelStartValues();
            row.setUp(p);
            Comparison comparison;
            if (set == FormulaSet::Picture)
                compareWithExact(row.kind, p, set, row.pictureCounters, comparison);
            else
                compareWithExact(row.kind, p, set, row.realCounters, comparison);
            EXPECT_EQ(comparison.mismatches, 0);
            if (row.path == Row::Path::MostlyFast && vectorSineAvailable()) {
                // Fewer than one point in 50 may take the x87 path: of 3607 points, 72 pass and 73
                // fail. Without the vector sine no such share is demanded.
                EXPECT_LT(comparison.exactPoints * 50, comparison.points)
                    << comparison.exactPoints << " of " << comparison.points
                    << " points took the x87 path";
            }
            if (row.path == Row::Path::SomeByX87) {
                EXPECT_GT(comparison.exactPoints, 0) << "the value next to a half was guessed";
            }
        }
    }
}

// A million random points a run: every kind and formula set, the fade on and off, amplitudes
// from 0 to the largest, frequencies and phases of every size, counters anywhere.
TEST(CurvePointBlock, AMillionRandomPointsGiveTheX87Points)
{
    // Each run draws other cases. The trace puts the seed into every failure message; setting that
    // number here repeats the run with the same standard library.
    const auto seed = std::random_device {}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 random(seed);
    const auto pick = [&random](auto... values) {
        // The array deduces a single element type, so all arguments of pick must have the same
        // type.
        const std::array choices {values...};
        return choices[random() % choices.size()];
    };
    const auto uniform = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    const auto amplitude = [&]() -> std::int32_t {
        switch (random() % 4) {
        case 0:
            return pick(0, 1, -1, 100, 10000, Int32Max, Int32Min);
        default:
            return static_cast<std::int32_t>(uniform(-20000, 20000));
        }
    };
    const auto frequency = [&] {
        return random() % 2 ? pick(1.0, 2.0, 3.0, 50.0, 10.0, 0.5) : uniform(-200, 200);
    };
    Comparison comparison;
    constexpr int Rounds = 2000;
    constexpr int PointsPerRound = 500;
    for (int round = 0; round < Rounds; ++round) {
        const CurveKind kind
            = pick(CurveKind::Lissajou, CurveKind::Sinus, CurveKind::ModulierterSinus);
        const FormulaSet set = pick(FormulaSet::Audio, FormulaSet::Graph, FormulaSet::Picture);
        CurveParameters p;
        // The fields drawn from here on are those describe() prints, so a message with its counter
        // holds the whole random case.
        p.Amplitude1 = amplitude();
        p.Amplitude2 = amplitude();
        p.Frequency1 = frequency();
        p.Frequency2 = frequency();
        p.Phase1 = random() % 2 ? 0.0 : uniform(-10, 10);
        p.Phase2 = random() % 2 ? 0.0 : uniform(-40, 40);
        p.FadeOn = random() % 2 != 0;
        p.Fade1 = uniform(-500, 500);
        p.Fade2 = uniform(-500, 500);
        const double reach = pick(1e3, 1e6, 1e8, 2.1e9);
        if (set == FormulaSet::Picture) {
            std::vector<std::int32_t> counters;
            // The cast is defined only for values an int32 can hold; the largest reach, 2.1e9,
            // stays below 2147483647.
            auto t = static_cast<std::int32_t>(uniform(-reach, reach));
            // The start itself is not in the list; the first counter is the one after it. The sum
            // is taken unsigned, where a step past 2147483647 wraps to -2147483648 instead of
            // being undefined.
            for (int i = 0; i < PointsPerRound; ++i)
                counters.push_back(t
                                   = static_cast<std::int32_t>(static_cast<std::uint32_t>(t) + 1u));
            compareWithExact(kind, p, set, counters, comparison);
        } else {
            std::vector<double> counters;
            double t = uniform(-reach, reach);
            const double step = pick(1.0, 0.1, 0.7, 3.0);
            for (int i = 0; i < PointsPerRound; ++i)
                counters.push_back(t = nextCounter(t, step));
            compareWithExact(kind, p, set, counters, comparison);
        }
    }
    EXPECT_EQ(comparison.mismatches, 0);
    // Failing points are not counted in `points`, so this demands 900000 of the million and keeps
    // the test from passing on cases that mostly fail.
    EXPECT_GE(comparison.points, Rounds * PointsPerRound * 9 / 10);
    if (vectorSineAvailable()) {
        EXPECT_LT(comparison.exactPoints * 10, comparison.points)
            << comparison.exactPoints << " of " << comparison.points << " points took the x87 path";
    }
}

// The audio windows' loop runs its counter a block ahead: the points it hands on, the running
// values and the error at the end are still those of the loop one point at a time.
TEST(CurvePointBlock, TheAudioLoopHandsOnWhatTheLoopOneByOneGives)
{
    // Counters are compared without a tolerance, so both loops must step and round alike.
    struct Handed
    {
        double counter;
        std::int32_t x, y;
        bool operator==(const Handed &) const = default;
    };
    const struct
    {
        const char *name;
        CurveKind kind;
        std::function<void(CurveParameters &)> setUp;
    } cases[] = {
        {"Lissajou in tenths across several blocks", CurveKind::Lissajou,
         [](CurveParameters &p) {
             p.Loops = 300;
             p.Steps = 0.1;
             p.Frequency1 = 3;
             p.Frequency2 = 2;
         }},
        {"Sinus with the fade, which leaves out t = 0", CurveKind::Sinus,
         [](CurveParameters &p) {
             p.Loops = 1000;
             p.FadeOn = true;
         }},
        {"modulated sine failing at t = 0 after 511 points", CurveKind::ModulierterSinus,
         [](CurveParameters &p) {
             p.Loops = 1024;
             testing::failOnlyAtCounterZero(p);
         }},
        {"modulated sine failing at the first point", CurveKind::ModulierterSinus,
         [](CurveParameters &p) {
             p.Loops = 1000;
             p.Frequency1 = 0;
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CurveParameters start = panelStartValues();
        c.setUp(start);
        // Two different values, not zero, so that a write to X or Y where no point was computed
        // shows when the parameters are compared.
        start.X = 5;
        start.Y = -5;

        CurveParameters fast = start;
        std::vector<Handed> fastPoints;
        std::string fastError;
        try {
            runAudioCounterLoop(c.kind, fast, [&](const CurveParameters &q) {
                fastPoints.push_back({q.Counter, q.X, q.Y});
            });
        } catch (const FloatError &error) {
            fastError = error.what();
        }

        CurveParameters exact = start;
        std::vector<Handed> exactPoints;
        std::string exactError;
        try {
            // The reference loop. The check and the start stand inside the try, so that their
            // errors count as the loop's. The counter advances before a point is computed and is
            // tested afterwards, so at least one point is tried.
            checkCounterSteps(exact);
            counterStart(exact);
            do {
                advanceCounter(exact);
                // False means the point is left out: nothing is recorded, but the loop goes on.
                if (computeRunningPoint(c.kind, exact, FormulaSet::Audio))
                    exactPoints.push_back({exact.Counter, exact.X, exact.Y});
            } while (counterContinues(exact));
        } catch (const FloatError &error) {
            exactError = error.what();
        }
        EXPECT_EQ(fastPoints, exactPoints);
        EXPECT_EQ(fastError, exactError);
        // Catches a fast loop that leaves its parameters at a counter it had only computed ahead.
        EXPECT_EQ(fast, exact) << "the running values where the loop ended";
    }
}

TEST(CurvePointBlock, ARunningPointOfItsOwnIsComputeRunningPoints)
{
    for (const double counter : {-7.0, 0.0, 25.0}) {
        for (const bool fade : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "t = " << counter << ", fade " << fade);
            CurveParameters p = panelStartValues();
            testing::failOnlyAtCounterZero(p);
            p.FadeOn = fade;
            p.Counter = counter;
            p.X = 3;
            p.Y = 4;
            // Copied before the first call, which writes its result into p; both sides must start
            // from the same values.
            CurveParameters exact = p;
            std::string fastError;
            std::string exactError;
            bool fastPoint = false;
            bool exactPoint = false;
            try {
                // The temporary block is built from p before computeRunningPoint changes p. After
                // a throw fastPoint stays false, and the error texts decide.
                fastPoint = CurvePointBlock(CurveKind::ModulierterSinus, p, FormulaSet::Graph)
                                .computeRunningPoint(p);
            } catch (const FloatError &error) {
                fastError = error.what();
            }
            try {
                exactPoint
                    = computeRunningPoint(CurveKind::ModulierterSinus, exact, FormulaSet::Graph);
            } catch (const FloatError &error) {
                exactError = error.what();
            }
            EXPECT_EQ(fastPoint, exactPoint);
            EXPECT_EQ(fastError, exactError);
            EXPECT_EQ(p, exact);
        }
    }
}

} // namespace
} // namespace oszibel
