#include "curve/CurvePointBlock.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace oszibel {

// Why a point computed here is curvePoint's point.
//
// curvePoint rounds an 80-bit value V built from S, the x87 sine or cosine (fsin, fcos) of an
// 80-bit argument x, by a few 80-bit multiplications and additions. Here the sine s comes
// from VectorSine, and W, the value rounded here, from s by the same operations in double.
// If |W - V| <= B and W lies farther than B from every half, W and V round to the same
// integer, whichever way V's own roundings went. The bound B:
//
// 1. s against S. The x87 reduces a large argument by pi to 66 bits or so, so fsin and fcos
//    are off the true sine by about |x| 2^-66 (|x| 2^-69.4 measured on an AMD processor),
//    plus a unit in the last place of the 80-bit result: at most (|x| + 1) 2^-62, with room
//    to spare (tests/curve/VectorSineTest.cpp measures it against quadruple precision).
//    s is the true sine of its argument to within vectorsine::MaximumError = 2^-49.
//    a. "modulierter Sinus": the cosine arguments are formed by the very 80-bit operations of
//       curvePoint, in the same order, and handed to VectorSine exactly, so
//           |s - S| <= E(x) = (|x| + 1) 2^-62 + 2^-49.
//    b. "Lissajou" and "Sinus": the argument factor t + phase (factor = RadPerDegree *
//       frequency, formed once in 80 bits: the same value in every point) is formed as a pair
//       of doubles within 2^-100 of its exact value. curvePoint's x is that value rounded to
//       64 bits twice, once after the product and once after the sum, which moves it by at
//       most 2^-64 (|factor t| + |x|) <= 2^-63 (|x| + |phase|) and its sine no further. So
//           |s - S| <= E(x) = (|x| + |phase| + 1) 2^-61 + 2^-49.
//    In both, |x| is at most 2^32; a larger argument, or none at all, goes to curvePoint.
// 2. Propagation. V and W are sums of products of the sines with integer amplitudes, fade
//    quotients and phases, at most three operations deep. Changing a sine by at most E
//    changes the exact value by at most E times its factor (|A q| for the term A s q). Each
//    double operation, and the fade quotient's rounding to a double where curvePoint keeps
//    it in 80 bits, adds at most 2^-53 of Sigma, the sum of the magnitudes of all the terms
//    (every intermediate result lies within Sigma (1 + E)); there are at most seven of them,
//    and V's own 80-bit roundings add at most six times 2^-64 Sigma. So
//        |W - V| <= sum over the sines of |factor| E(x) + 2^-50 Sigma,
//    and B is twice that, for the rounding of B's own arithmetic and whatever else was missed.
//    For the term A s q of "Lissajou" and "Sinus", Sigma = |A q|: B = 2 |A q| (E(x) + 2^-50).
// 3. Rounding. W is rounded by adding and subtracting 1.5 2^52, exactly when |W| < 2^51; a
//    larger W (or a NaN or infinity, from huge parameters) goes to curvePoint, as does every
//    point where 0.5 - |W - round(W)| is not above B. curvePoint then computes the point from
//    the start, with its errors at the same point.
//
// Every 80-bit operation before the sines is one curvePoint makes too, so where it would fail
// (a division by Frequency 0, a quotient that rounds out of the 64-bit range) the point goes
// to curvePoint first. The fade's t = 0 does as well, where curvePoint leaves the point out.

namespace {

constexpr double RoundingShift = 0x1.8p52;
constexpr double RoundableBelow = 0x1p51;
// 80-bit values converted to double must lie in the double range; quotients beyond this make
// W infinite or far beyond RoundableBelow anyway.
constexpr Extended LargestQuotient = 0x1p900L;
// Division results that roundHalfEven takes without failing.
constexpr Extended RoundableQuotient = 0x1p62L;

// E(x) of 1a for an argument whose high part is `high`.
double cosineError(double high)
{
    return (std::fabs(high) + 1.0) * 0x1p-62 + vectorsine::MaximumError;
}

// The integer w rounds to, halves to even, if w is below RoundableBelow and lies more than
// `bound` from a half.
bool roundsSurely(double w, double bound, std::int64_t &result)
{
    if (!(std::fabs(w) < RoundableBelow))
        return false;
    const double rounded = (w + RoundingShift) - RoundingShift;
    if (!(0.5 - std::fabs(w - rounded) > bound))
        return false;
    result = static_cast<std::int64_t>(rounded);
    return true;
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

// round(dividend / divisor) as curvePoint forms it, where that cannot fail.
std::optional<std::int64_t> roundedQuotient(Extended dividend, Extended divisor)
{
    if (divisor == 0.0L)
        return std::nullopt;
    const Extended quotient = dividend / divisor;
    if (!(std::fabs(quotient) < RoundableQuotient))
        return std::nullopt;
    return roundHalfEven(quotient);
}

// round(t) of a counter: t itself for the picture's integer counter.
template<class Counter>
std::optional<std::int64_t> roundedCounter(Counter t)
{
    if constexpr (std::is_integral_v<Counter>) {
        return t;
    } else {
        if (!(std::fabs(t) < RoundableBelow))
            return std::nullopt;
        return static_cast<std::int64_t>((t + RoundingShift) - RoundingShift);
    }
}

// amplitude sin((RadPerDegree frequency) t + phase) (fade / t), the factor formed in 80 bits
// as curvePoint forms it and split exactly. An infinite or NaN frequency gives a NaN pair:
// every argument is then NaN and goes to curvePoint.
vectorsine::SineTerm sineTerm(double frequency, double phase, std::int32_t amplitude, double fade,
                              bool faded)
{
    const Extended factor = RadPerDegree * static_cast<Extended>(frequency);
    const auto high = static_cast<double>(factor);
    return {high, static_cast<double>(factor - high), phase, static_cast<double>(amplitude), fade,
            faded};
}

} // namespace

CurvePointBlock::CurvePointBlock(CurveKind kind, const CurveParameters &p, FormulaSet set)
    : m_kind(kind)
    , m_p(p)
    , m_set(set)
    , m_fast(kind != CurveKind::None && vectorSineAvailable())
{
    m_terms[0] = sineTerm(p.Frequency1, p.Phase1, p.Amplitude1, p.Fade1, p.FadeOn);
    m_terms[1] = sineTerm(p.Frequency2, p.Phase2, p.Amplitude2, p.Fade2, p.FadeOn);
}

void CurvePointBlock::compute(const std::int32_t *t, std::size_t count,
                              std::optional<CurvePoint> *points, std::size_t &computed)
{
    computeAll(t, count, points, computed);
}

void CurvePointBlock::compute(const double *t, std::size_t count, std::optional<CurvePoint> *points,
                              std::size_t &computed)
{
    computeAll(t, count, points, computed);
}

bool CurvePointBlock::computeRunningPoint(CurveParameters &p)
{
    if (m_kind == CurveKind::None)
        return true;
    std::optional<CurvePoint> point;
    std::size_t computed = 0;
    try {
        compute(&p.Counter, 1, &point, computed);
    } catch (...) {
        // Computed alone once more, it fails as ever, with its X stored.
        return oszibel::computeRunningPoint(m_kind, p, m_set);
    }
    if (!point)
        return false;
    p.X = low32(point->x);
    p.Y = low32(point->y);
    return true;
}

template<class Counter>
void CurvePointBlock::computeAll(const Counter *t, std::size_t count,
                                 std::optional<CurvePoint> *points, std::size_t &computed)
{
    count = std::min(count, Size);
    if (!m_fast) {
        std::fill_n(m_sure.begin(), count, 0);
    } else if (m_kind == CurveKind::ModulierterSinus) {
        // The vector cosine takes whole groups of lanes; the rest of the last group is 0.
        const std::size_t lanes
            = (count + vectorsine::Lanes - 1) / vectorsine::Lanes * vectorsine::Lanes;
        for (std::size_t term = 0; term < 2; ++term) {
            std::fill(m_high[term].begin() + static_cast<std::ptrdiff_t>(count),
                      m_high[term].begin() + static_cast<std::ptrdiff_t>(lanes), 0.0);
            std::fill(m_low[term].begin() + static_cast<std::ptrdiff_t>(count),
                      m_low[term].begin() + static_cast<std::ptrdiff_t>(lanes), 0.0);
        }
        prepareModulated(t, count);
        vectorCosines(m_high[0].data(), m_low[0].data(), m_wave[0].data(), lanes);
        vectorCosines(m_high[1].data(), m_low[1].data(), m_wave[1].data(), lanes);
        finishModulated(count, points);
    } else {
        computeSines(t, count, points);
    }
    // In order, so that `computed` stands at the first failing point when it fails.
    for (std::size_t i = 0; i < count; ++i) {
        if (!m_sure[i]) {
            computed = i;
            ++m_exactPoints;
            points[i] = curvePoint(m_kind, m_p, static_cast<Extended>(t[i]), m_set);
        }
    }
    computed = count;
}

template<class Counter>
void CurvePointBlock::computeSines(const Counter *t, std::size_t count,
                                   std::optional<CurvePoint> *points)
{
    const bool lissajou = m_kind == CurveKind::Lissajou;
    const std::size_t lanes
        = (count + vectorsine::Lanes - 1) / vectorsine::Lanes * vectorsine::Lanes;
    for (std::size_t i = 0; i < lanes; ++i) {
        m_counter[i] = i < count ? static_cast<double>(t[i]) : 0.0;
        m_sure[i] = 1;
    }
    if (!lissajou) {
        // "Sinus": x = round(t).
        for (std::size_t i = 0; i < count; ++i) {
            if (const auto x = roundedCounter(t[i]))
                m_x[i] = *x;
            else
                m_sure[i] = 0;
        }
    }
    roundSineTerms(m_terms[0], m_counter.data(), lanes, lissajou ? m_x.data() : m_y.data(),
                   m_sure.data(), m_wave[0].data());
    if (lissajou) {
        roundSineTerms(m_terms[1], m_counter.data(), lanes, m_y.data(), m_sure.data(),
                       m_wave[0].data());
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (m_sure[i])
            points[i] = CurvePoint {m_x[i], m_y[i]};
    }
}

// An argument as the exact pair high + low, or, out of the vector cosine's range, a 0 in its
// place and the point for curvePoint.
void CurvePointBlock::putArgument(std::size_t term, std::size_t i, Extended x)
{
    if (!(std::fabs(x) <= vectorsine::MaximumArgument)) {
        m_sure[i] = 0;
        x = 0.0L;
    }
    const auto high = static_cast<double>(x);
    m_high[term][i] = high;
    // Exact: x has 64 significant bits, of which the nearest double keeps the first 53.
    m_low[term][i] = static_cast<double>(x - high);
}

template<class Counter>
void CurvePointBlock::prepareModulated(const Counter *t, std::size_t count)
{
    const bool audio = m_set == FormulaSet::Audio;
    const bool picture = m_set == FormulaSet::Picture;
    for (std::size_t i = 0; i < count; ++i) {
        m_sure[i] = 1;
        m_quotient[i] = 1.0;
        const auto counter = static_cast<Extended>(t[i]);
        const std::optional<std::int64_t> x
            = audio ? roundedCounter(t[i]) : roundedQuotient(counter, m_p.Frequency2);
        const std::optional<std::int64_t> a = roundedQuotient(counter, m_p.Frequency1);
        const std::optional<std::int64_t> b = audio ? roundedQuotient(counter, m_p.Frequency2) : a;
        const std::optional<std::int64_t> whole = roundedCounter(t[i]);
        if (!x || !a || !b || (picture && !whole)) {
            m_sure[i] = 0;
            putArgument(0, i, 0.0L);
            putArgument(1, i, 0.0L);
            continue;
        }
        m_x[i] = *x;
        // The picture window's integer counter forms t - A and t + A as wrapping 64-bit sums.
        const Extended minus = picture ? static_cast<Extended>(wrappingSubtract(*whole, *a))
                                       : counter - static_cast<Extended>(*a);
        const Extended plus = picture ? static_cast<Extended>(wrappingAdd(*whole, *b))
                                      : counter + static_cast<Extended>(*b);
        putArgument(0, i, minus * RadPerTwoDegrees);
        putArgument(1, i, plus * RadPerTwoDegrees);
        if (!m_p.FadeOn)
            continue;
        if (counter == 0.0L) {
            m_sure[i] = 0;
        } else if (picture) {
            // The picture rounds the quotient to an integer before it multiplies.
            if (const auto rounded = roundedQuotient(m_p.Fade1, counter);
                rounded && std::abs(*rounded) < std::int64_t {1} << 52)
                m_quotient[i] = static_cast<double>(*rounded);
            else
                m_sure[i] = 0;
        } else if (const Extended quotient = m_p.Fade1 / counter;
                   std::fabs(quotient) < LargestQuotient) {
            m_quotient[i] = static_cast<double>(quotient);
        } else {
            m_sure[i] = 0;
        }
    }
}

void CurvePointBlock::finishModulated(std::size_t count, std::optional<CurvePoint> *points)
{
    const bool audio = m_set == FormulaSet::Audio;
    const double amplitude1 = m_p.Amplitude1;
    // The modulation's amplitude: Amplitude2 in the picture, Phase2 in the sound.
    const double amplitude2 = audio ? m_p.Phase2 : m_p.Amplitude2;
    for (std::size_t i = 0; i < count; ++i) {
        if (!m_sure[i])
            continue;
        const double quotient = m_quotient[i];
        // Picture: C - ((D q) + Phase2), C = cos(u) A1 + Phase1, D = cos(v) A2.
        // Sound:   C - (M q),            M = cos(w) Phase2.
        const double carrier = m_wave[0][i] * amplitude1 + m_p.Phase1;
        const double modulation = m_wave[1][i] * amplitude2 * quotient;
        const double value = audio ? carrier - modulation : carrier - (modulation + m_p.Phase2);
        const double factor2 = std::fabs(amplitude2 * quotient);
        const double sigma = std::fabs(amplitude1) + std::fabs(m_p.Phase1) + factor2
            + (audio ? 0.0 : std::fabs(m_p.Phase2));
        const double bound = 2.0
            * (std::fabs(amplitude1) * cosineError(m_high[0][i])
               + factor2 * cosineError(m_high[1][i]) + 0x1p-50 * sigma);
        std::int64_t y = 0;
        if (roundsSurely(value, bound, y))
            points[i] = CurvePoint {m_x[i], y};
        else
            m_sure[i] = 0;
    }
}

} // namespace oszibel
