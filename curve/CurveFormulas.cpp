/*
 * Turns a counter value into an integer point of the chosen curve. pointX and pointY pick the
 * formula by kind and formula set, and the helpers above them work in Extended and round with
 * roundHalfEven. An empty optional means the fade leaves the point out and is passed up unchanged,
 * while a fault travels as an exception. Only computeRunningPoint writes to the parameters.
 * CurvePointBlock repeats these operations in the same order and its error bound rests on them, so
 * a change of grouping or order here has to be made there too.
 */
#include "curve/CurveFormulas.h"

#include <cassert>

namespace oszibel {

namespace {

Extended widen(std::int64_t value)
{
    return static_cast<Extended>(value);
}

// The wrapping 64-bit sums of the picture window's integer counter.
std::int64_t wrappingAdd(std::int64_t a, std::int64_t b)
{
    // Unsigned addition wraps modulo 2^64 where signed overflow would be undefined: 2^63 - 1 plus
    // 1 becomes -2^63.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

std::int64_t wrappingSubtract(std::int64_t a, std::int64_t b)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
}

// sin(((RadPerDegree * frequency) * t) + phase): the phase is added in radians after the
// conversion of degrees, in exactly this grouping, because the curves depend on it.
Extended degreeSine(double frequency, Extended t, double phase)
{
    return sine(checkedAdd(checkedMultiply(checkedMultiply(RadPerDegree, frequency), t), phase));
}

// fade / t, which has no value at t = 0.
std::optional<Extended> fadeQuotient(const CurveParameters &p, double fade, Extended t)
{
    // The test has to come before the division. With the fade off it lets t = 0 through, so
    // callers come here only when FadeOn is set.
    if (fadeLeavesOut(p, t))
        return std::nullopt;
    return checkedDivide(fade, t);
}

// value * (fade / t), the quotient formed first.
std::optional<Extended> faded(const CurveParameters &p, Extended value, double fade, Extended t)
{
    const std::optional<Extended> quotient = fadeQuotient(p, fade, t);
    if (!quotient)
        return std::nullopt;
    return checkedMultiply(value, *quotient);
}

std::optional<std::int64_t> roundIfAny(const std::optional<Extended> &value)
{
    if (!value)
        return std::nullopt;
    return roundHalfEven(*value);
}

std::optional<std::int64_t> sineComponent(const CurveParameters &p, Extended t, double frequency,
                                          double phase, std::int32_t amplitude, double fade)
{
    // The wave is computed before the fade is looked at, so a fault in it is raised even at t = 0.
    // With frequency 1, phase 0, amplitude 100 and t = 90 it is 100; a fade of 45 gives the
    // quotient 0.5 and the result 50.
    const Extended wave = checkedMultiply(degreeSine(frequency, t, phase), amplitude);
    return p.FadeOn ? roundIfAny(faded(p, wave, fade, t)) : roundHalfEven(wave);
}

// t - a and t + a: extended differences for a real counter; for the picture window's
// integer counter, 64-bit integer sums that are then converted exactly.
Extended counterMinus(Extended t, std::int64_t a, FormulaSet set)
{
    // t already holds an integer here, so rounding only changes its type. The other sets keep the
    // fraction: t = 2.5 and a = 1 give 1.5.
    if (set == FormulaSet::Picture)
        return widen(wrappingSubtract(roundHalfEven(t), a));
    return checkedSubtract(t, widen(a));
}

Extended counterPlus(Extended t, std::int64_t a, FormulaSet set)
{
    if (set == FormulaSet::Picture)
        return widen(wrappingAdd(roundHalfEven(t), a));
    return checkedAdd(t, widen(a));
}

// (cos((t - A) * RadPerTwoDegrees) * Amplitude1) + Phase1, the carrier of both variants.
Extended carrier(const CurveParameters &p, Extended tMinusA)
{
    return checkedAdd(
        checkedMultiply(cosine(checkedMultiply(tMinusA, RadPerTwoDegrees)), p.Amplitude1),
        p.Phase1);
}

std::optional<std::int64_t> modulatedAudioY(const CurveParameters &p, Extended t)
{
    // Halves go to even: t = 5 and Frequency1 = 2 give 2.5, so a is 2 and t - a is 3. Both
    // divisions run before the fade test, so their faults also show at t = 0.
    const std::int64_t a = roundHalfEven(checkedDivide(t, p.Frequency1));
    const std::int64_t b = roundHalfEven(checkedDivide(t, p.Frequency2));
    const Extended c = carrier(p, counterMinus(t, a, FormulaSet::Audio));
    // Phase2 is the amplitude of the modulation here, not an angle or an offset; Amplitude2 is not
    // read.
    const Extended m = checkedMultiply(
        cosine(checkedMultiply(counterPlus(t, b, FormulaSet::Audio), RadPerTwoDegrees)), p.Phase2);
    const std::optional<Extended> modulation = p.FadeOn ? faded(p, m, p.Fade1, t) : m;
    if (!modulation)
        return std::nullopt;
    return roundHalfEven(checkedSubtract(c, *modulation));
}

// The picture window rounds the fade quotient to an integer before it multiplies; the graph
// window multiplies by the quotient itself.
std::optional<Extended> pictureFade(const CurveParameters &p, Extended t, FormulaSet set)
{
    const std::optional<Extended> quotient = fadeQuotient(p, p.Fade1, t);
    if (!quotient || set != FormulaSet::Picture)
        return quotient;
    // Fade1 = 10 at t = 4 gives 2.5 and so a factor of 2. A quotient of at most 0.5 in magnitude
    // becomes 0, and the modulation vanishes.
    return widen(roundHalfEven(*quotient));
}

std::optional<std::int64_t> modulatedPictureY(const CurveParameters &p, Extended t, FormulaSet set)
{
    // This one quotient serves both cosine arguments; Frequency2 acts only on X in this variant.
    const std::int64_t a = roundHalfEven(checkedDivide(t, p.Frequency1));
    const Extended c = carrier(p, counterMinus(t, a, set));
    const Extended d = checkedMultiply(
        cosine(checkedMultiply(counterPlus(t, a, set), RadPerTwoDegrees)), p.Amplitude2);
    Extended modulation = d;
    if (p.FadeOn) {
        const std::optional<Extended> fade = pictureFade(p, t, set);
        if (!fade)
            return std::nullopt;
        modulation = checkedMultiply(d, *fade);
    }
    // Phase2 joins after the fade factor, so it shifts the curve by the same amount whether or not
    // the fade is on.
    return roundHalfEven(checkedSubtract(c, checkedAdd(modulation, p.Phase2)));
}

} // namespace

std::optional<std::int64_t> pointX(CurveKind kind, const CurveParameters &p, Extended t,
                                   FormulaSet set)
{
    switch (kind) {
    case CurveKind::Lissajou:
        return sineComponent(p, t, p.Frequency1, p.Phase1, p.Amplitude1, p.Fade1);
    case CurveKind::Sinus:
        // X has a value even where the fade leaves the point out; for this kind it is pointY that
        // reports the gap.
        return roundHalfEven(t);
    case CurveKind::ModulierterSinus:
        return set == FormulaSet::Audio ? roundHalfEven(t)
                                        : roundHalfEven(checkedDivide(t, p.Frequency2));
    case CurveKind::None:
        break;
    }
    assert(!"pointX needs a curve kind");
    return 0;
}

std::optional<std::int64_t> pointY(CurveKind kind, const CurveParameters &p, Extended t,
                                   FormulaSet set)
{
    switch (kind) {
    case CurveKind::Lissajou:
        return sineComponent(p, t, p.Frequency2, p.Phase2, p.Amplitude2, p.Fade2);
    case CurveKind::Sinus:
        return sineComponent(p, t, p.Frequency1, p.Phase1, p.Amplitude1, p.Fade1);
    case CurveKind::ModulierterSinus:
        return set == FormulaSet::Audio ? modulatedAudioY(p, t) : modulatedPictureY(p, t, set);
    case CurveKind::None:
        break;
    }
    assert(!"pointY needs a curve kind");
    return 0;
}

std::optional<CurvePoint> curvePoint(CurveKind kind, const CurveParameters &p, Extended t,
                                     FormulaSet set)
{
    const std::optional<std::int64_t> x = pointX(kind, p, t, set);
    if (!x)
        return std::nullopt;
    // Y is not evaluated once X is left out, so a fault that Y alone would meet there is not
    // raised.
    const std::optional<std::int64_t> y = pointY(kind, p, t, set);
    if (!y)
        return std::nullopt;
    return CurvePoint {*x, *y};
}

bool computeRunningPoint(CurveKind kind, CurveParameters &p, FormulaSet set)
{
    if (kind == CurveKind::None)
        return true;
    const std::optional<std::int64_t> x = pointX(kind, p, p.Counter, set);
    if (!x)
        return false;
    // Declared outside the try block because the handler covers only the computation of Y; X is
    // stored there before the same exception goes on.
    std::optional<std::int64_t> y;
    try {
        y = pointY(kind, p, p.Counter, set);
    } catch (...) {
        p.X = low32(*x);
        throw;
    }
    if (!y)
        return false;
    // Both values are stored only once Y is known, so a left-out point never pairs a new X with an
    // old Y.
    p.X = low32(*x);
    p.Y = low32(*y);
    return true;
}

} // namespace oszibel
