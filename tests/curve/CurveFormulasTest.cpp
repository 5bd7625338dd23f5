/*
 * Checks the formulas that turn a counter value into a curve point, against worked numbers for the
 * Lissajou, plain sine and modulated sine kinds. pointX and pointY give one coordinate, curvePoint
 * gives both or nothing, and computeRunningPoint reads the counter from the parameters and writes
 * X and then Y back into them. The formula sets for audio, graph and picture part ways in the
 * modulated sine, while the other kinds must give the same point in each. The later tests settle
 * what remains in the parameters when a division or a rounding fails part way, or when the fade
 * leaves a point out.
 */
#include "curve/CurveFormulas.h"
#include "curve/Errors.h"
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

namespace oszibel {
namespace {

using testing::AllFormulaSets;
using testing::formulaSetName;

using testing::panelStartValues;

// The modulated sine with carrier amplitude 100, carrier frequency 50 and stretch 10.
CurveParameters modulatedParameters()
{
    CurveParameters p = panelStartValues();
    // In the modulated sine the frequencies divide the counter instead of multiplying it, so these
    // two give round(t / 50) and round(t / 10). A 0 in either is a fault there.
    p.Frequency1 = 50.0;
    p.Frequency2 = 10.0;
    return p;
}

TEST(LissajouFormulas, DefaultValuesGiveTheKnownPointsInEveryWindow)
{
    // The counter is an angle in degrees and may run past a full turn: 500 is the same angle as
    // 140, and 100 sin(140 degrees) = 64.28 gives 64.
    const struct
    {
        Extended t;
        std::int64_t expected; // round(100 sin(t degrees))
    } cases[] = {{1, 2}, {30, 50}, {90, 100}, {-499, -66}, {500, 64}, {0, 0}, {-90, -100}};
    const CurveParameters p = panelStartValues();
    for (const FormulaSet set : AllFormulaSets) {
        for (const auto &c : cases) {
            SCOPED_TRACE(::testing::Message()
                         << formulaSetName(set) << " t=" << static_cast<double>(c.t));
            EXPECT_EQ(pointX(CurveKind::Lissajou, p, c.t, set), c.expected);
            EXPECT_EQ(pointY(CurveKind::Lissajou, p, c.t, set), c.expected);
        }
    }
}

TEST(LissajouFormulas, EqualParametersPutEveryPointOnTheDiagonal)
{
    const CurveParameters p = panelStartValues();
    for (int t = -499; t <= 500; ++t) {
        SCOPED_TRACE(t);
        ASSERT_EQ(pointX(CurveKind::Lissajou, p, t, FormulaSet::Audio),
                  pointY(CurveKind::Lissajou, p, t, FormulaSet::Audio));
    }
}

TEST(LissajouFormulas, PhaseIsAddedInRadiansAfterTheDegreeConversion)
{
    CurveParameters p = panelStartValues();
    p.Phase1 = std::numbers::pi / 2; // a quarter turn in radians, not degrees
    p.Phase2 = 90.0; // 90 radians
    // With the frequency 0 the counter drops out of Y. For X the unit makes the difference: a
    // phase taken as degrees would give 100 sin(31.57 degrees), about 52, instead of 87.
    p.Frequency2 = 0.0; // leaves sin(Phase2) alone
    const Extended t = 30;
    // sin(30 degrees + pi/2) = cos(30 degrees); sin(90 rad) = 0.8939966636
    EXPECT_EQ(pointX(CurveKind::Lissajou, p, t, FormulaSet::Audio), 87);
    EXPECT_EQ(pointY(CurveKind::Lissajou, p, t, FormulaSet::Audio), 89);
}

TEST(LissajouFormulas, FadeDividesByTheCounter)
{
    CurveParameters p = panelStartValues();
    p.FadeOn = true;
    p.Fade1 = 90.0;
    p.Fade2 = -45.0;
    // Rounding comes after the fade, not before. At t = 0.5 the sine term 0.8727 times 180 is
    // 157.08; rounded to 1 first, it would give 180. The factor fade / t grows without limit
    // towards the counter 0, so faded values can lie far above the amplitude.
    const struct
    {
        Extended t;
        std::int64_t x; // round(100 sin(t) * 90 / t)
        std::int64_t y; // round(100 sin(t) * -45 / t)
    } cases[] = {
        {90, 100, -50},
        {30, 150, -75}, // 50 * 3, 50 * -1.5
        {-90, 100, -50}, // both signs flip
        {0.5L, 157, -79}, // 100 sin(0.5 degrees) = 0.8727, times 180 and -90
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<double>(c.t));
        EXPECT_EQ(pointX(CurveKind::Lissajou, p, c.t, FormulaSet::Graph), c.x);
        EXPECT_EQ(pointY(CurveKind::Lissajou, p, c.t, FormulaSet::Graph), c.y);
    }
}

TEST(SinusFormulas, XIsTheRoundedCounterAndYTheSine)
{
    const CurveParameters p = panelStartValues();
    for (const FormulaSet set : AllFormulaSets) {
        SCOPED_TRACE(formulaSetName(set));
        for (int t = -499; t <= 500; ++t) {
            ASSERT_EQ(pointX(CurveKind::Sinus, p, t, set), t);
            // Frequency 1 and amplitude 100: the same sine as Lissajou's first coordinate.
            ASSERT_EQ(pointY(CurveKind::Sinus, p, t, set), pointX(CurveKind::Lissajou, p, t, set));
        }
    }
    // Ties go to the even neighbour: 0.5 gives 0 and 1.5 gives 2. With a step of 0.5 neighbouring
    // counters can therefore share an X, as 0 and 0.5 do.
    const struct
    {
        Extended t;
        std::int64_t x;
    } halves[] = {{-0.5L, 0}, {0.5L, 0}, {1.5L, 2}, {-499.5L, -500}, {2.4L, 2}};
    for (const auto &c : halves) {
        SCOPED_TRACE(static_cast<double>(c.t));
        EXPECT_EQ(pointX(CurveKind::Sinus, p, c.t, FormulaSet::Graph), c.x);
    }
}

// The audio form is Y = C - M. The angle of C is 2 (t - A) degrees with A = round(t / Frequency1):
// t = 75 gives 1.5, so A = 2 and 2 * 73 = 146 degrees. M has Phase2 as its factor and adds nothing
// with the start values.
TEST(ModulatedAudioFormulas, GiveTheKnownPoints)
{
    const struct
    {
        const char *name;
        Extended t;
        std::int64_t y;
    } cases[] = {
        {"t = 0", 0, 100},
        {"t = 25: A = round(0.5) = 0, cos(50 degrees)", 25, 64},
        {"t = 75: A = round(1.5) = 2, cos(146 degrees)", 75, -83},
        {"t = -30: A = round(-0.6) = -1, cos(-58 degrees)", -30, 53},
    };
    // Amplitude2 has no part in the audio form, where Phase2 scales the second term, so three very
    // different values must give the same Y.
    for (const std::int32_t amplitude2 : {100, 0, -77777}) {
        CurveParameters p = modulatedParameters();
        p.Amplitude2 = amplitude2;
        p.Fade2 = 123.0;
        for (const auto &c : cases) {
            SCOPED_TRACE(::testing::Message() << c.name << ", Amplitude2 " << amplitude2);
            EXPECT_EQ(pointX(CurveKind::ModulierterSinus, p, c.t, FormulaSet::Audio),
                      static_cast<std::int64_t>(c.t));
            EXPECT_EQ(pointY(CurveKind::ModulierterSinus, p, c.t, FormulaSet::Audio), c.y);
        }
    }
}

TEST(ModulatedAudioFormulas, SecondTermUsesPhase2AndTheStretchedCounter)
{
    CurveParameters p = modulatedParameters();
    p.Phase1 = 3.0;
    p.Phase2 = 40.0;
    p.Fade1 = 50.0;
    // t = 25: A = 0, B = round(2.5) = 2.
    // C = cos(50 degrees) * 100 + 3 = 67.2788; M = cos(54 degrees) * 40 = 23.5114.
    const struct
    {
        const char *name;
        bool fadeOn;
        std::int64_t y;
    } cases[] = {
        {"C - M = 43.77", false, 44},
        {"C - M * (50 / 25) = 20.26", true, 20},
    };
    // B is added to the counter while A is subtracted from it: 2 * (25 + 2) = 54 degrees against 2
    // * (25 - 0) = 50. The fade reaches M alone, so C keeps its Phase1 of 3 in full: 67.28 - 2 *
    // 23.51 = 20.26.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        p.FadeOn = c.fadeOn;
        EXPECT_EQ(pointY(CurveKind::ModulierterSinus, p, 25, FormulaSet::Audio), c.y);
    }
}

TEST(ModulatedPictureFormulas, StretchXAndModulateWithAmplitude2)
{
    CurveParameters p = modulatedParameters();
    p.Amplitude2 = 50;
    // X = round(t / 10); Y = C - (D + Phase2), both terms with A = round(t / 50).
    const struct
    {
        const char *name;
        Extended t;
        double phase2;
        std::int64_t x;
        std::int64_t y;
    } cases[] = {
        {"t = 25: 64.2788 - 32.1394", 25, 0.0, 2, 32},
        {"t = 35: X = round(3.5), A = 1: cos(68) * 100 - cos(72) * 50", 35, 0.0, 4, 22},
        {"t = 25 with Phase2 10", 25, 10.0, 2, 22},
        {"t = 0", 0, 0.0, 0, 50},
    };
    for (const FormulaSet set : {FormulaSet::Graph, FormulaSet::Picture}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(::testing::Message() << formulaSetName(set) << ": " << c.name);
            p.Phase2 = c.phase2;
            EXPECT_EQ(pointX(CurveKind::ModulierterSinus, p, c.t, set), c.x);
            EXPECT_EQ(pointY(CurveKind::ModulierterSinus, p, c.t, set), c.y);
        }
    }
}

TEST(ModulatedPictureFormulas, OnlyThePictureWindowRoundsTheFadeFactor)
{
    CurveParameters p = modulatedParameters();
    p.Amplitude2 = 50;
    p.FadeOn = true;
    // t = 25: C = 64.2788, D = 32.1394.
    const struct
    {
        const char *name;
        double fade1;
        std::int64_t graph;
        std::int64_t picture;
    } cases[] = {
        {"quotient 1.2: C - 1.2 D against C - D", 30.0, 26, 32},
        {"quotient 2.5 rounds to 2: C - 2.5 D against C - 2 D", 62.5, -16, 0},
        {"quotient 0.4 rounds to 0", 10.0, 51, 64},
        {"whole quotient 3: both alike", 75.0, -32, -32},
    };
    // The factor is Fade1 / 25. For 62.5 the graph gets 64.28 - 2.5 * 32.14 = -16.07, while the
    // picture rounds the tie 2.5 to 2 and gets 0. A quotient from 0 to 0.5 rounds to 0, and the
    // picture then loses its second term altogether.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        p.Fade1 = c.fade1;
        EXPECT_EQ(pointY(CurveKind::ModulierterSinus, p, 25, FormulaSet::Graph), c.graph);
        EXPECT_EQ(pointY(CurveKind::ModulierterSinus, p, 25, FormulaSet::Picture), c.picture);
    }
}

TEST(ModulatedPictureFormulas, PictureCounterSumsWrapAsSixtyFourBitIntegers)
{
    // A tiny carrier frequency makes A = round(t / Frequency1) nearly 2^63, so that t + A
    // passes the end of the signed 64-bit range.
    CurveParameters p = modulatedParameters();
    // Takes the first term out, so that Y depends on t + A alone.
    p.Amplitude1 = 0;
    // A large factor keeps the two expected values apart once they are rounded to whole numbers.
    // The ASSERT_NE below makes sure that they differ.
    p.Amplitude2 = 1000000;
    const std::int64_t t = 100000;
    // t / (t * 2^-63) is exactly 2^63, one more than the largest signed 64-bit value, and could
    // not be rounded into range. The next double above makes the quotient about 1342 smaller,
    // which brings A into range but leaves it closer than t to the end.
    p.Frequency1 = std::nextafter(static_cast<double>(t) * 0x1p-63, 1.0);
    const std::int64_t a = roundHalfEven(static_cast<Extended>(t) / p.Frequency1);
    ASSERT_GT(a, std::numeric_limits<std::int64_t>::max() - t);

    // Added as unsigned, where wrapping is defined, and then cast back; a signed overflow would be
    // undefined behaviour. The sum, about 2^63 + 98658, turns into a value near the negative end.
    const auto wrappedSum
        = static_cast<std::int64_t>(static_cast<std::uint64_t>(t) + static_cast<std::uint64_t>(a));
    ASSERT_LT(wrappedSum, 0);
    const auto yFromSum = [&](Extended sum) {
        return roundHalfEven(-(cosine(sum * RadPerTwoDegrees) * p.Amplitude2));
    };
    const std::int64_t expectedPicture = yFromSum(static_cast<Extended>(wrappedSum));
    // The graph adds in extended, whose 64-bit mantissa holds this sum exactly, so it stays
    // positive. Both expected values use the same cosine and factor and differ only through the
    // sum.
    const std::int64_t expectedGraph
        = yFromSum(static_cast<Extended>(t) + static_cast<Extended>(a));
    ASSERT_NE(expectedPicture, expectedGraph);
    EXPECT_EQ(pointY(CurveKind::ModulierterSinus, p, t, FormulaSet::Picture), expectedPicture);
    EXPECT_EQ(pointY(CurveKind::ModulierterSinus, p, t, FormulaSet::Graph), expectedGraph);
}

// One point that cannot be computed. change runs on fresh parameters for the kind, and X and Y
// then get marker values, so that storedX can tell a coordinate written before the fault from one
// that was not reached.
struct FaultCase
{
    const char *name;
    CurveKind kind;
    FormulaSet set;
    std::function<void(CurveParameters &)> change;
    double counter;
    FloatError::Kind error;
    std::optional<std::int32_t> storedX; // nullopt: X fails and keeps its old value
};

TEST(RunningPoint, FaultStopsThePointWithXPossiblyStored)
{
    const auto carrierFrequency = [](double f) {
        return [f](CurveParameters &p) {
            p.Frequency1 = f;
            p.Frequency2 = 10.0;
        };
    };
    // Frequency2 divides X itself in the graph and picture sets, but only a term of Y in the audio
    // set. The same 0 therefore fails before X is stored in the former and after it in the latter.
    const auto stretch = [](double f) {
        return [f](CurveParameters &p) {
            p.Frequency1 = 50.0;
            p.Frequency2 = f;
        };
    };
    const auto hugeFade = [](CurveParameters &p) {
        p.FadeOn = true;
        p.Fade1 = 1e300;
    };
    using K = CurveKind;
    using S = FormulaSet;
    using E = FloatError::Kind;
    const auto fadedCarrierFrequency0 = [](CurveParameters &p) {
        p.FadeOn = true;
        p.Frequency1 = 0.0;
    };
    const auto fadedStretch0 = [](CurveParameters &p) {
        p.FadeOn = true;
        p.Frequency2 = 0.0;
    };
    // A nonzero counter over 0 is a division by zero; 0 / 0 and a value that does not fit 64 bits
    // are invalid operations. So 1 / 1e-300 passes as a division and fails when 1e300 is rounded.
    const FaultCase cases[] = {
        {"Sinus huge fade rounds out of range", K::Sinus, S::Graph, hugeFade, 1.0, E::Invalid, 1},
        // The quotient comes last: what fails before it still fails at t = 0.
        {"modulated audio fade, Frequency1 0 at t = 0", K::ModulierterSinus, S::Audio,
         fadedCarrierFrequency0, 0.0, E::Invalid, 0},
        {"modulated graph fade, Frequency2 0 at t = 0",
         K::ModulierterSinus,
         S::Graph,
         fadedStretch0,
         0.0,
         E::Invalid,
         {}},
        {"modulated picture fade, Frequency1 0 at t = 0", K::ModulierterSinus, S::Picture,
         fadedCarrierFrequency0, 0.0, E::Invalid, 0},
        {"modulated audio Frequency1 0", K::ModulierterSinus, S::Audio, carrierFrequency(0.0), 7.0,
         E::DivisionByZero, 7},
        {"modulated audio Frequency1 0 at t = 0", K::ModulierterSinus, S::Audio,
         carrierFrequency(0.0), 0.0, E::Invalid, 0},
        {"modulated audio Frequency2 0", K::ModulierterSinus, S::Audio, stretch(0.0), -3.0,
         E::DivisionByZero, -3},
        {"modulated graph Frequency1 0 stores the stretched X", K::ModulierterSinus, S::Graph,
         carrierFrequency(0.0), 30.0, E::DivisionByZero, 3},
        {"modulated graph Frequency2 0 fails in X",
         K::ModulierterSinus,
         S::Graph,
         stretch(0.0),
         30.0,
         E::DivisionByZero,
         {}},
        {"modulated graph Frequency2 0 at t = 0",
         K::ModulierterSinus,
         S::Graph,
         stretch(0.0),
         0.0,
         E::Invalid,
         {}},
        {"modulated graph tiny stretch rounds out of range",
         K::ModulierterSinus,
         S::Graph,
         stretch(1e-300),
         1.0,
         E::Invalid,
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CurveParameters p = modulatedParameters();
        if (c.kind != CurveKind::ModulierterSinus)
            p = panelStartValues();
        c.change(p);
        p.Counter = c.counter;
        p.X = 4711;
        p.Y = -4711;
        try {
            computeRunningPoint(c.kind, p, c.set);
            ADD_FAILURE() << "no error";
        } catch (const FloatError &e) {
            EXPECT_EQ(e.kind(), c.error);
        }
        // X is written as soon as it is known, so a fault in Y leaves the new X beside the old Y.
        // Code that catches the error must not take the pair for a point on the curve.
        EXPECT_EQ(p.X, c.storedX.value_or(4711));
        EXPECT_EQ(p.Y, -4711);
        EXPECT_EQ(p.Counter, c.counter);
    }
}

TEST(RunningPoint, TheFadeLeavesOutThePointAtZeroAndNoOther)
{
    using K = CurveKind;
    const struct
    {
        const char *name;
        K kind;
    } kinds[]
        = {{"Lissajou", K::Lissajou}, {"Sinus", K::Sinus}, {"modulated", K::ModulierterSinus}};
    for (const auto [name, kind] : kinds) {
        for (const FormulaSet set : AllFormulaSets) {
            // A fade of 0 belongs in the list because 0 / 0 is no number either: at t = 0 the
            // point is left out for any fade value.
            for (const double fade : {1.0, 0.0, -250.0}) {
                SCOPED_TRACE(::testing::Message()
                             << name << ", " << formulaSetName(set) << ", fade " << fade);
                CurveParameters p
                    = kind == K::ModulierterSinus ? modulatedParameters() : panelStartValues();
                p.FadeOn = true;
                p.Fade1 = fade;
                p.Fade2 = fade;
                p.X = 4711;
                p.Y = -4711;
                p.Counter = 0.0;
                // curvePoint takes the counter as an argument and computeRunningPoint reads
                // p.Counter, so both have to be given 0. A point left out is reported by the
                // return value and not by an exception, and X and Y keep what they held before.
                EXPECT_FALSE(curvePoint(kind, p, 0, set));
                EXPECT_FALSE(computeRunningPoint(kind, p, set));
                EXPECT_EQ(p.X, 4711) << "no point, no running values";
                EXPECT_EQ(p.Y, -4711);

                // Next to it the quotient is a number, also a fade of 0.
                p.Counter = 1.0;
                EXPECT_TRUE(computeRunningPoint(kind, p, set));
                // Both ways to a point have to agree, the one that returns it and the one that
                // stores it in the parameters.
                EXPECT_EQ(curvePoint(kind, p, 1, set), (CurvePoint {p.X, p.Y}));
            }
        }
    }
    // With the fade off t = 0 is an ordinary point.
    CurveParameters p = panelStartValues();
    p.Counter = 0.0;
    EXPECT_TRUE(computeRunningPoint(CurveKind::Sinus, p, FormulaSet::Audio));
    EXPECT_EQ(curvePoint(CurveKind::Lissajou, p, 0, FormulaSet::Picture), (CurvePoint {0, 0}));
}

TEST(RunningPoint, AFadeOfZeroZeroesTheFadedTerm)
{
    CurveParameters p = panelStartValues();
    p.FadeOn = true;
    p.Fade1 = 0.0;
    p.Fade2 = 0.0;
    EXPECT_EQ(curvePoint(CurveKind::Lissajou, p, 30, FormulaSet::Audio), (CurvePoint {0, 0}));
    // The plain sine takes its X from the counter without the fade, so -7 stays while Y becomes 0.
    EXPECT_EQ(curvePoint(CurveKind::Sinus, p, -7, FormulaSet::Graph), (CurvePoint {-7, 0}));
    // The modulated sine fades only its second term: C - (D * 0 + Phase2) = C.
    p = modulatedParameters();
    p.FadeOn = true;
    p.Fade1 = 0.0;
    p.Amplitude2 = 50;
    p.Phase2 = 0.0;
    EXPECT_EQ(pointY(CurveKind::ModulierterSinus, p, 25, FormulaSet::Picture), 64);
    EXPECT_EQ(pointY(CurveKind::ModulierterSinus, p, 25, FormulaSet::Audio), 64);
}

TEST(RunningPoint, StoresTheLowBitsOfLargeResults)
{
    CurveParameters p = panelStartValues();
    p.FadeOn = true;
    p.Fade1 = 1e10;
    p.Fade2 = -1e10;
    p.Counter = 90.0;
    // The parameters hold X and Y in 32 bits, so the high part of the rounded value is dropped
    // without an error. Only a value beyond 64 bits is a fault, as with the fade of 1e300 in the
    // fault table.
    computeRunningPoint(CurveKind::Lissajou, p, FormulaSet::Audio);
    // round(100 * 1e10 / 90) = 11111111111 = 2 * 2^32 + 2521176519, and 2521176519 - 2^32.
    EXPECT_EQ(p.X, -1773790777);
    EXPECT_EQ(p.Y, 1773790777);
}

// Here the frequency multiplies the counter, so 0 leaves the phase as the whole angle. Lissajou
// then stands still at 100 sin(0) = 0 and 100 sin(-pi / 6) = -50 for each counter, while the X of
// the plain sine goes on following the counter: 250.5 rounds to the even 250.
TEST(RunningPoint, FrequencyZeroIsNoFaultOutsideTheModulatedSine)
{
    CurveParameters p = panelStartValues();
    p.Frequency1 = 0.0;
    p.Frequency2 = 0.0;
    p.Phase2 = -std::numbers::pi / 6; // sin = -0.5
    const struct
    {
        double t;
        std::int32_t sinusX;
    } cases[] = {{-499.0, -499}, {0.0, 0}, {250.5, 250}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.t);
        p.Counter = c.t;
        computeRunningPoint(CurveKind::Lissajou, p, FormulaSet::Audio);
        EXPECT_EQ(p.X, 0);
        EXPECT_EQ(p.Y, -50);
        computeRunningPoint(CurveKind::Sinus, p, FormulaSet::Graph);
        EXPECT_EQ(p.X, c.sinusX);
        EXPECT_EQ(p.Y, 0);
    }
}

TEST(RunningPoint, NoKindComputesNothing)
{
    CurveParameters p = panelStartValues();
    // Parameters with which every formula would fail.
    p.FadeOn = true;
    p.Frequency1 = 0.0;
    p.Frequency2 = 0.0;
    p.Counter = 0.0;
    p.X = 12;
    p.Y = -34;
    // The whole structure is compared afterwards, so a write to any compared field would show, not
    // only one to X or Y.
    const CurveParameters before = p;
    for (const FormulaSet set : AllFormulaSets) {
        SCOPED_TRACE(formulaSetName(set));
        computeRunningPoint(CurveKind::None, p, set);
        EXPECT_EQ(p, before);
    }
}

TEST(RunningPoint, ComputesXBeforeYFromTheCounter)
{
    CurveParameters p = panelStartValues();
    p.Counter = -499.0;
    computeRunningPoint(CurveKind::Sinus, p, FormulaSet::Audio);
    EXPECT_EQ(p.X, -499);
    EXPECT_EQ(p.Y, -66);
    // The counter is only read here. Moving it on is the job of the loop, and a change at this
    // place would shift the points that follow.
    EXPECT_EQ(p.Counter, -499.0);
}

} // namespace
} // namespace oszibel
