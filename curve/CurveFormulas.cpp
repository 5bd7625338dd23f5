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

// value * (fade / t), the quotient formed first.
Extended faded(Extended value, double fade, Extended t)
{
    return checkedMultiply(value, checkedDivide(fade, t));
}

std::int64_t sineComponent(const CurveParameters &p, Extended t, double frequency, double phase,
                           std::int32_t amplitude, double fade)
{
    const Extended wave = checkedMultiply(degreeSine(frequency, t, phase), amplitude);
    return roundHalfEven(p.FadeOn ? faded(wave, fade, t) : wave);
}

// t - a and t + a: extended differences for a real counter; for the picture window's
// integer counter, 64-bit integer sums that are then converted exactly.
Extended counterMinus(Extended t, std::int64_t a, FormulaSet set)
{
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

std::int64_t modulatedAudioY(const CurveParameters &p, Extended t)
{
    const std::int64_t a = roundHalfEven(checkedDivide(t, p.Frequency1));
    const std::int64_t b = roundHalfEven(checkedDivide(t, p.Frequency2));
    const Extended c = carrier(p, counterMinus(t, a, FormulaSet::Audio));
    const Extended m = checkedMultiply(
        cosine(checkedMultiply(counterPlus(t, b, FormulaSet::Audio), RadPerTwoDegrees)), p.Phase2);
    return roundHalfEven(checkedSubtract(c, p.FadeOn ? faded(m, p.Fade1, t) : m));
}

// The picture window rounds the fade quotient to an integer before it multiplies; the graph
// window multiplies by the quotient itself.
Extended pictureFade(const CurveParameters &p, Extended t, FormulaSet set)
{
    const Extended quotient = checkedDivide(p.Fade1, t);
    return set == FormulaSet::Picture ? widen(roundHalfEven(quotient)) : quotient;
}

std::int64_t modulatedPictureY(const CurveParameters &p, Extended t, FormulaSet set)
{
    const std::int64_t a = roundHalfEven(checkedDivide(t, p.Frequency1));
    const Extended c = carrier(p, counterMinus(t, a, set));
    const Extended d = checkedMultiply(
        cosine(checkedMultiply(counterPlus(t, a, set), RadPerTwoDegrees)), p.Amplitude2);
    const Extended modulation = p.FadeOn ? checkedMultiply(d, pictureFade(p, t, set)) : d;
    return roundHalfEven(checkedSubtract(c, checkedAdd(modulation, p.Phase2)));
}

} // namespace

std::int64_t pointX(CurveKind kind, const CurveParameters &p, Extended t, FormulaSet set)
{
    switch (kind) {
    case CurveKind::Lissajou:
        return sineComponent(p, t, p.Frequency1, p.Phase1, p.Amplitude1, p.Fade1);
    case CurveKind::Sinus:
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

std::int64_t pointY(CurveKind kind, const CurveParameters &p, Extended t, FormulaSet set)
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

void computeRunningPoint(CurveKind kind, CurveParameters &p, FormulaSet set)
{
    if (kind == CurveKind::None)
        return;
    p.X = low32(pointX(kind, p, p.Counter, set));
    p.Y = low32(pointY(kind, p, p.Counter, set));
}

} // namespace oszibel
