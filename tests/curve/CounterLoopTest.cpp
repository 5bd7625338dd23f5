/*
 * Checks the counter that drives the curve loops, in its floating-point form for audio and its
 * 32-bit integer form for the picture. Both begin at minus half of Loops, add a step before the
 * first point and go on while the bound is above the counter, so the body runs at least once. The
 * halving overwrites Loops in the parameters, which is why each table row builds fresh ones and
 * why a refused step must leave them untouched. The audio tests collect what runAudioCounterLoop
 * hands to its callback; the picture tests compare PictureCounter::forEach with count, valueAt and
 * indexOfZero.
 */
#include "curve/CounterLoop.h"
#include "curve/Errors.h"
#include "tests/support/PanelStartValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace oszibel {
namespace {

constexpr std::int32_t Int32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t Int32Min = std::numeric_limits<std::int32_t>::min();

// The panel's start values with the counter's two settings changed.
CurveParameters loopParameters(std::int32_t loops, double steps)
{
    CurveParameters p = testing::panelStartValues();
    p.Loops = loops;
    p.Steps = steps;
    return p;
}

// p is taken by reference and keeps the halved Loops, the last counter and the last point, so a
// test can check both the returned list and the state left behind. If the loop throws, the list is
// lost with the exception and p is what remains to look at.
std::vector<double> audioCounters(CurveKind kind, CurveParameters &p)
{
    std::vector<double> counters;
    runAudioCounterLoop(kind, p, [&](const CurveParameters &q) { counters.push_back(q.Counter); });
    return counters;
}

// Loops / 2 is rounded to the nearest whole number and a tie goes to the even neighbour: 2.5 gives
// 2, but 3.5 gives 4. Int32Max halves to 1073741823.5 and ends on 1073741824, which still fits.
// The counter then gets the negated result.
TEST(CounterStart, HalvesLoopsRoundingHalvesToEven)
{
    const struct
    {
        const char *name;
        std::int32_t loops;
        std::int32_t half;
    } cases[] = {
        {"1000", 1000, 500},
        {"5: 2.5 to 2", 5, 2},
        {"7: 3.5 to 4", 7, 4},
        {"3: 1.5 to 2", 3, 2},
        {"1: 0.5 to 0", 1, 0},
        {"0", 0, 0},
        {"-1: -0.5 to 0", -1, 0},
        {"-5: -2.5 to -2", -5, -2},
        {"largest", Int32Max, 1073741824},
        {"smallest", Int32Min, -1073741824},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CurveParameters p;
        p.Loops = c.loops;
        // A leftover value, to show that counterStart sets the counter from the halved Loops and
        // does not build on what was there.
        p.Counter = 123.0;
        counterStart(p);
        EXPECT_EQ(p.Loops, c.half);
        EXPECT_EQ(p.Counter, -static_cast<double>(c.half));
        // h = 0 gives +0.0, which is what the captions and memo lines show.
        EXPECT_FALSE(std::signbit(p.Counter) && c.half == 0);
    }
}

// Each call halves whatever Loops holds, so the field has to be read anew before another start, or
// the range shrinks. Ties show in the list: 62.5 gives 62, 15.5 gives 16 and 0.5 gives 0, where it
// stays.
TEST(CounterStart, AgainWithoutARereadHalvesAgain)
{
    CurveParameters p;
    p.Loops = 1000;
    for (const std::int32_t expected : {500, 250, 125, 62, 31, 16, 8, 4, 2, 1, 0, 0}) {
        counterStart(p);
        EXPECT_EQ(p.Loops, expected);
    }
}

// The step is added first, so -h itself is not a point: Loops 5 with Steps 2 gives h = 2 and the
// points -2 + 2 = 0 and 2. The end test comes after the point, so the last value can lie above the
// bound, as -497 + 333 * 3 = 502 does. Negative Loops start above their bound: -10 gives h = -5,
// the counter starts at 5 and the single point is 6.
TEST(AudioCounterLoop, VisitsEveryCounterValueUpToTheFirstNotBelowTheBound)
{
    const struct
    {
        const char *name;
        std::int32_t loops;
        double steps;
        double first;
        double last;
        std::size_t count;
    } cases[] = {
        {"defaults", 1000, 1.0, -499.0, 500.0, 1000},
        {"Loops 2", 2, 1.0, 0.0, 1.0, 2},
        {"Loops 1: one point at Steps", 1, 1.0, 1.0, 1.0, 1},
        {"Loops 0: one point at Steps", 0, 0.25, 0.25, 0.25, 1},
        {"negative Loops: one point", -10, 1.0, 6.0, 6.0, 1},
        {"Loops 5, Steps 2", 5, 2.0, 0.0, 2.0, 2},
        {"Steps 3 overshoots", 1000, 3.0, -497.0, 502.0, 334},
        {"Steps 0.5", 1000, 0.5, -499.5, 500.0, 2000},
        {"Steps larger than the range", 10, 100.0, 95.0, 95.0, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CurveParameters p = loopParameters(c.loops, c.steps);
        const std::vector<double> counters = audioCounters(CurveKind::Sinus, p);
        ASSERT_EQ(counters.size(), c.count);
        EXPECT_EQ(counters.front(), c.first);
        EXPECT_EQ(counters.back(), c.last);
        // Doubles can be compared exactly here because the steps in the table and their sums are
        // all representable. A step such as 0.1 would not pass.
        for (std::size_t i = 1; i < counters.size(); ++i)
            ASSERT_EQ(counters[i] - counters[i - 1], c.steps) << "at " << i;
        EXPECT_EQ(p.Counter, c.last);
    }
}

TEST(AudioCounterLoop, CountsWithSixtyFourBitFloatSums)
{
    // 0.1 is not exact: the counter is the running sum, formed in extended and stored as a
    // 64-bit float, and the number of points follows from those sums. With Loops 2 the
    // twentieth sum is 0.9999999999999999, so there are 21 points where exact steps give 20.
    const struct
    {
        std::int32_t loops;
        std::size_t count;
    } cases[] = {{2, 21}, {7, 80}, {1000, 10000}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.loops);
        CurveParameters p = loopParameters(c.loops, 0.1);
        const std::vector<double> counters = audioCounters(CurveKind::Sinus, p);

        std::vector<double> expected;
        // nearbyint rounds ties to even in the default rounding mode, so Loops 7 gives the bound
        // 4, as counterStart does.
        const double bound = std::nearbyint(c.loops / 2.0);
        double sum = -bound;
        do {
            // The double 0.1 is widened, instead of writing 0.1L, to add the same inexact step
            // that Steps holds. The cast back after each addition matters too: a sum carried on in
            // extended would drift differently and could change the number of points.
            sum = static_cast<double>(static_cast<long double>(sum)
                                      + static_cast<long double>(0.1));
            expected.push_back(sum);
        } while (bound > sum);
        EXPECT_EQ(counters, expected);
        EXPECT_EQ(counters.size(), c.count);
    }
}

TEST(AudioCounterLoop, HandsOnEachPointWithTheHalvedLoops)
{
    CurveParameters p = loopParameters(1000, 1.0);
    std::vector<std::int32_t> xs;
    std::vector<std::int32_t> ys;
    // The callback sees Loops already halved, since the start comes before the first point. X and
    // Y agree because the start values give both Lissajou coordinates the same parameters.
    runAudioCounterLoop(CurveKind::Lissajou, p, [&](const CurveParameters &q) {
        EXPECT_EQ(q.Loops, 500);
        EXPECT_EQ(q.X, q.Y);
        xs.push_back(q.X);
        ys.push_back(q.Y);
    });
    // Index i belongs to t = i - 499. The angle of -499 degrees equals -139 degrees, and 100
    // sin(-139 degrees) = -65.6 rounds to -66.
    ASSERT_EQ(xs.size(), 1000u);
    EXPECT_EQ(xs.front(), -66); // t = -499
    EXPECT_EQ(xs[500], 2); // t = 1
    EXPECT_EQ(xs.back(), 64); // t = 500
    EXPECT_EQ(p.X, 64);
    EXPECT_EQ(p.Loops, 500);
}

TEST(AudioCounterLoop, WithoutAKindCountsButLeavesThePointAlone)
{
    CurveParameters p = loopParameters(10, 1.0);
    p.FadeOn = true; // would fail at t = 0 if anything were computed
    p.X = 7;
    p.Y = -8;
    std::size_t points = 0;
    runAudioCounterLoop(CurveKind::None, p, [&](const CurveParameters &q) {
        EXPECT_EQ(q.X, 7);
        EXPECT_EQ(q.Y, -8);
        ++points;
    });
    // Loops 10 gives h = 5 and the ten values from -4 to 5. The counter 0 is among them and is
    // handed on although the fade is on, since without a kind there is no point to leave out.
    EXPECT_EQ(points, 10u);
    EXPECT_EQ(p.Counter, 5.0);
}

TEST(AudioCounterLoop, FaultStopsAtTheFailingPoint)
{
    // Loops 4: t = -1, 0, 1, 2; the stretch divides by 0 at once.
    CurveParameters p = loopParameters(4, 1.0);
    p.Frequency1 = 50.0;
    p.Frequency2 = 0.0;
    p.X = 12;
    p.Y = 34;
    try {
        audioCounters(CurveKind::ModulierterSinus, p);
        ADD_FAILURE() << "no error";
    } catch (const FloatError &e) {
        EXPECT_EQ(e.kind(), FloatError::Kind::DivisionByZero);
        EXPECT_STREQ(e.what(), "Floating point division by zero");
    }
    // The counter is advanced and stored before the point is computed, so the fault leaves it at
    // -2 + 1 = -1 and nothing is rolled back.
    EXPECT_EQ(p.Counter, -1.0);
    // X of the failing point is stored (round(t)); Y keeps its old value.
    EXPECT_EQ(p.X, -1);
    EXPECT_EQ(p.Y, 34);
}

TEST(AudioCounterLoop, TheFadeLeavesOutTheCounterZero)
{
    // Loops 4: t = -1, 0, 1, 2; the fade has no quotient at t = 0.
    CurveParameters p = loopParameters(4, 1.0);
    p.FadeOn = true;
    std::vector<double> handedOn;
    std::vector<std::int32_t> ys;
    runAudioCounterLoop(CurveKind::Sinus, p, [&](const CurveParameters &q) {
        handedOn.push_back(q.Counter);
        ys.push_back(q.Y);
    });
    // The value left out is still counted: the counter passes through 0 and goes on to 2, only the
    // callback is not called. A receiver thus gets three points for four counter values and must
    // not derive the counter from the number of calls.
    EXPECT_EQ(handedOn, (std::vector<double> {-1.0, 1.0, 2.0}));
    // round(100 sin(t degrees) / t): 2 at t = -1, 1 and 2.
    EXPECT_EQ(ys, (std::vector<std::int32_t> {2, 2, 2}));
    EXPECT_EQ(p.Counter, 2.0);
}

// checkCounterSteps gets Loops before the halving and works out the bound itself, as the texts
// show: 1000 gives -500 to 500. Between 256 and 512 neighbouring doubles are 2^-44 apart, so 2^-45
// is exactly half a unit. Just inside 2^30 they are 2^-23 apart, about 1.19e-7, so 5e-8 is lost
// and 1e-7 still moves the counter.
TEST(CounterSteps, RefusesStepsThatNeverReachTheBound)
{
    // Also the answer for NaN, which compares false with everything: a test for Steps <= 0 alone
    // would let it through.
    const char *notPositive = "Steps muss größer als 0 sein";
    const struct
    {
        const char *name;
        std::int32_t loops;
        double steps;
        const char *message; // nullptr: accepted
    } cases[] = {
        {"0", 1000, 0.0, notPositive},
        {"-0", 1000, -0.0, notPositive},
        {"negative", 1000, -1.0, notPositive},
        {"negative with a bound that is already passed", -10, -1.0, notPositive},
        {"NaN", 1000, std::numeric_limits<double>::quiet_NaN(), notPositive},
        {"1e-20 cannot move -500", 1000, 1e-20,
         "Steps ist zu klein: der Zähler käme nie von -500 bis 500"},
        {"half a unit at 500 ties back to the even counter", 1000, 0x1p-45,
         "Steps ist zu klein: der Zähler käme nie von -500 bis 500"},
        {"just above half a unit, lost by rounding to extended first", 1000, 0x1p-45 + 0x1p-60,
         "Steps ist zu klein: der Zähler käme nie von -500 bis 500"},
        {"5e-8 at the largest Loops", Int32Max, 5e-8,
         "Steps ist zu klein: der Zähler käme nie von -1073741824 bis 1073741824"},
        {"just above half a unit, kept in extended", 1000, 0x1p-45 + 0x1p-54, nullptr},
        {"one unit at 500", 1000, 0x1p-44, nullptr},
        {"1e-7 at the largest Loops", Int32Max, 1e-7, nullptr},
        {"smallest double with a bound of 0", 1, std::numeric_limits<double>::denorm_min(),
         nullptr},
        {"defaults", 1000, 1.0, nullptr},
        {"huge", 1000, 1e300, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CurveParameters p = loopParameters(c.loops, c.steps);
        if (!c.message) {
            EXPECT_NO_THROW(checkCounterSteps(p));
            continue;
        }
        try {
            checkCounterSteps(p);
            ADD_FAILURE() << "accepted";
        } catch (const StepError &e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(CounterSteps, RefusedTinyStepsReallyStallTheCounter)
{
    // What the refusal protects against: at an even counter of the bound's magnitude the
    // step is lost entirely, while a step that is accepted always moves the counter.
    const struct
    {
        const char *name;
        double steps;
        bool moves;
    } cases[] = {
        {"2^-45", 0x1p-45, false},
        {"2^-45 + 2^-60", 0x1p-45 + 0x1p-60, false},
        {"2^-45 + 2^-54", 0x1p-45 + 0x1p-54, true},
    };
    // Extended numbers are 2^-55 apart at these counters. Adding 2^-60 therefore vanishes in the
    // sum and leaves the tie, while 2^-54 survives and tips the rounding to double upwards.
    for (const auto &c : cases) {
        // All four counters have an even last bit, so a tie falls back to them. That is why the
        // last one lies two units below 500: from the odd neighbour 500 - 2^-44 the same tie would
        // go up to 500.
        for (const double start : {-500.0, -499.0, 498.0, 500.0 - 0x1p-43}) {
            SCOPED_TRACE(::testing::Message() << c.name << " from " << start);
            // counterStart is not called here, so Loops is given as the already halved bound and
            // the counter is set by hand.
            CurveParameters p = loopParameters(500, c.steps);
            p.Counter = start;
            advanceCounter(p);
            EXPECT_EQ(p.Counter > start, c.moves);
        }
    }
}

// A refusal has to come before the halving. Otherwise the caller would be left with Loops 500
// instead of 1000, and a second try with a better step would run over half the range.
TEST(AudioCounterLoop, RefusalChangesNothing)
{
    for (const double steps : {0.0, -2.0, 1e-20}) {
        SCOPED_TRACE(steps);
        CurveParameters p = loopParameters(1000, steps);
        p.Counter = 17.0;
        const CurveParameters before = p;
        bool called = false;
        EXPECT_THROW(runAudioCounterLoop(CurveKind::Sinus, p,
                                         [&](const CurveParameters &) { called = true; }),
                     StepError);
        EXPECT_FALSE(called);
        EXPECT_EQ(p, before);
    }
}

TEST(AdvanceCounter, AddsInExtendedAndStoresAsDouble)
{
    const struct
    {
        const char *name;
        double counter;
        double steps;
        std::optional<double> expected; // nullopt: overflow, counter unchanged
    } cases[] = {
        {"ordinary", -500.0, 1.0, -499.0},
        {"fraction", -0.5, 0.25, -0.25},
        // A 64-bit sum would round up to 1 + 2^-52; the extended sum is a tie and stays 1.
        {"double rounding", 1.0, 0x1p-53 + 0x1p-70, 1.0},
        {"overflow", std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
         std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CurveParameters p;
        p.Counter = c.counter;
        p.Steps = c.steps;
        if (c.expected) {
            advanceCounter(p);
            EXPECT_EQ(p.Counter, *c.expected);
            continue;
        }
        try {
            advanceCounter(p);
            ADD_FAILURE() << "no error";
        } catch (const FloatError &e) {
            EXPECT_EQ(e.kind(), FloatError::Kind::Overflow);
            EXPECT_STREQ(e.what(), "Floating point overflow");
        }
        // Twice the largest double still fits extended, so the overflow arises when the sum is
        // narrowed to a double. That is before the store, which is why the old counter survives.
        EXPECT_EQ(p.Counter, c.counter);
    }
}

// The comparison is strict: at 500 against 500 the loop ends, one double below it goes on. A NaN
// counter compares false and so ends the loop instead of keeping it running. Int32Max and
// 2147483646.5 are both exact as doubles, so the half between them is not rounded away.
TEST(CounterContinues, WhileLoopsIsAboveTheCounter)
{
    const struct
    {
        const char *name;
        std::int32_t loops;
        double counter;
        bool continues;
    } cases[] = {
        {"below", 500, 499.0, true},
        {"just below", 500, std::nextafter(500.0, 0.0), true},
        {"equal", 500, 500.0, false},
        {"above", 500, 500.5, false},
        {"negative bound", -2, -3.0, true},
        {"NaN counter", 500, std::numeric_limits<double>::quiet_NaN(), false},
        {"largest Loops is exact", Int32Max, 2147483646.5, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CurveParameters p;
        p.Loops = c.loops;
        p.Counter = c.counter;
        EXPECT_EQ(counterContinues(p), c.continues);
    }
}

std::vector<std::int32_t> pictureSequence(const PictureCounter &counter)
{
    std::vector<std::int32_t> ts;
    counter.forEach([&](std::int32_t t) { ts.push_back(t); });
    return ts;
}

TEST(PictureCounter, CountsInWholeRoundedSteps)
{
    const struct
    {
        const char *name;
        std::int32_t loops;
        double steps;
        std::int32_t halfBound;
        std::int32_t step;
        std::vector<std::int32_t> sequence;
    } cases[] = {
        {"Loops 5", 5, 1.0, 2, 1, {-1, 0, 1, 2}},
        {"Loops 7, Steps 3 overshoots", 7, 3.0, 4, 3, {-1, 2, 5}},
        {"Steps 2.5 rounds to 2", 10, 2.5, 5, 2, {-3, -1, 1, 3, 5}},
        {"Steps 1.5 rounds to 2", 6, 1.5, 3, 2, {-1, 1, 3}},
        {"Steps 3.5 rounds to 4", 6, 3.5, 3, 4, {1, 5}},
        {"Steps 1.4 rounds to 1", 2, 1.4, 1, 1, {0, 1}},
        {"Loops 1: one point", 1, 1.0, 0, 1, {1}},
        {"negative Loops: one point", -5, 1.0, -2, 1, {3}},
        {"Steps beyond 2^32 keeps the low bits", 4, 4294967297.0, 2, 1, {-1, 0, 1, 2}},
        // -2^30 + (2^31 - 1) passes 2^31 - 1 and wraps to -2^30 - 1, still below the bound.
        {"32-bit wrap", Int32Min, 2147483647.0, -1073741824, 2147483647, {-1073741825, 1073741822}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CurveParameters p = loopParameters(c.loops, c.steps);
        const PictureCounter counter = PictureCounter::start(p);
        EXPECT_EQ(counter.halfBound, c.halfBound);
        EXPECT_EQ(counter.step, c.step);
        EXPECT_EQ(p.Loops, c.halfBound);
        EXPECT_EQ(pictureSequence(counter), c.sequence);
        EXPECT_EQ(counter.count(), static_cast<std::int64_t>(c.sequence.size()));
        // valueAt has to give by index what forEach reaches by repeated adding, that is -halfBound
        // + (i + 1) * step wrapped to 32 bits. For Loops 7 and Steps 3, index 2 gives -4 + 9 = 5.
        for (std::size_t i = 0; i < c.sequence.size(); ++i)
            EXPECT_EQ(counter.valueAt(static_cast<std::int64_t>(i)), c.sequence[i]) << i;
    }
}

TEST(PictureCounter, DefaultsRunFromMinus499To500)
{
    CurveParameters p = loopParameters(1000, 1.0);
    const std::vector<std::int32_t> ts = pictureSequence(PictureCounter::start(p));
    ASSERT_EQ(ts.size(), 1000u);
    for (std::size_t i = 0; i < ts.size(); ++i)
        ASSERT_EQ(ts[i], static_cast<std::int32_t>(i) - 499);
}

// Loops 1000 with Steps 5 meets 0 at index 99, since -500 + 100 * 5 = 0, while Steps 3 jumps from
// -2 to 1 and has no zero. Int32Min with 2e9 wraps: 2^30 + 2e9 becomes -1221225472, still below
// the bound -2^30, and the next value 778774528 ends the run.
TEST(PictureCounter, CountAndValueAtMatchTheVisitedValues)
{
    const struct
    {
        std::int32_t loops;
        double steps;
    } cases[] = {{1000, 1.0},
                 {1000, 3.0},
                 {1001, 7.0},
                 {Int32Max, 1000.0},
                 {Int32Min, 999.0},
                 {Int32Max, 1e9},
                 {-7, 2.0},
                 {0, 1.0},
                 {Int32Min, 2e9},
                 {20000002, 2.0},
                 {999, 2147483647.0},
                 {1000, 5.0},
                 {Int32Max, 1073741824.0},
                 {2, 1.0},
                 {1, 1.0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.loops << " / " << c.steps);
        CurveParameters p = loopParameters(c.loops, c.steps);
        const PictureCounter counter = PictureCounter::start(p);
        std::int64_t visited = 0;
        std::int32_t last = 0;
        // Stays empty if the walk does not meet 0, and indexOfZero must then be empty as well.
        std::optional<std::int64_t> zero;
        counter.forEach([&](std::int32_t t) {
            if (t == 0)
                zero = visited;
            // Every value, however far the sum has wrapped, is found again by its index.
            EXPECT_EQ(counter.valueAt(visited), t) << visited;
            ++visited;
            last = t;
        });
        EXPECT_EQ(counter.count(), visited);
        EXPECT_EQ(counter.indexOfZero(), zero);
        EXPECT_GE(last, counter.halfBound);
    }
}

TEST(PictureCounter, RefusesStepsThatDoNotCount)
{
    const char *belowOne = "Steps muss größer als 0,5 sein, da der Bildzähler in ganzen Schritten "
                           "zählt";
    const struct
    {
        const char *name;
        double steps;
        const char *message;
    } cases[] = {
        {"0.5 rounds to 0", 0.5, belowOne},
        {"0.4", 0.4, belowOne},
        {"0", 0.0, belowOne},
        {"-0.5 rounds to 0", -0.5, belowOne},
        {"negative", -3.0, belowOne},
        {"2^31 is negative in 32 bits", 2147483648.0,
         "Steps ist zu groß für den Bildzähler, der in ganzen 32-Bit-Schritten zählt"},
        {"2^32 is 0 in 32 bits", 4294967296.0,
         "Steps ist zu groß für den Bildzähler, der in ganzen 32-Bit-Schritten zählt"},
    };
    // What counts is the step after rounding and cutting to 32 bits: 0.5 rounds to the even 0,
    // 2^31 becomes -2^31 and 2^32 becomes 0. None of these would carry the counter upwards.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CurveParameters p = loopParameters(1000, c.steps);
        try {
            PictureCounter::start(p);
            ADD_FAILURE() << "accepted";
        } catch (const StepError &e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(p.Loops, 1000); // refused before anything changed
    }
    // A step that would wrap the counter past 2^31 - 1 before it reaches a positive bound
    // (here from 926258176 past the range and back below -L): refused.
    CurveParameters wrapping = loopParameters(Int32Max, 2e9);
    // 926258176 is still below 2^30, so another step would be due, and its sum 2926258176 would
    // wrap to -1368709120. With Steps 1e9 the last value is 1926258176, which fits, so that step
    // is accepted.
    EXPECT_THROW(PictureCounter::start(wrapping), StepError);
    EXPECT_EQ(wrapping.Loops, Int32Max);
    // The same step with a bound it reaches at once is fine.
    CurveParameters direct = loopParameters(999, 2147483647.0);
    EXPECT_EQ(PictureCounter::start(direct).count(), 1);

    // A step that cannot be rounded into 64 bits is an invalid operation, as everywhere.
    CurveParameters p = loopParameters(1000, 1e19);
    // 1e19 lies above 2^63, about 9.22e18, so the rounding itself fails before the step can be
    // judged. Callers of start have to expect a FloatError besides the StepError.
    EXPECT_THROW(PictureCounter::start(p), FloatError);
    EXPECT_EQ(p.Loops, 1000);
}

} // namespace
} // namespace oszibel
