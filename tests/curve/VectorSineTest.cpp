#include "curve/VectorSine.h"
#include "curve/ExtendedMath.h"

#include <gtest/gtest.h>

#include <quadmath.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

// The two error bounds the fast points rest on (curve/CurvePointBlock.cpp), measured against
// sines in quadruple precision (libquadmath), whose error is far below both: the x87's own
// sine against the true one, and the vector sine against the true one.
namespace oszibel {
namespace {

using Quad = __float128;

const Quad HalfPi = acosq(0);

Quad quad(Extended value)
{
    return static_cast<Quad>(value);
}

// Arguments of every magnitude from 2^-8 up to `largest`, at random, and next to multiples of
// pi / 2, where the x87's reduction by its short pi shows most relative to the result.
std::vector<Extended> arguments(Extended largest)
{
    std::mt19937_64 random(20261218);
    std::vector<Extended> values;
    for (int exponent = -8; std::ldexp(1.0L, exponent) <= largest; ++exponent) {
        for (int i = 0; i < 4000; ++i) {
            const Extended significand
                = static_cast<Extended>(random() | (std::uint64_t {1} << 63)) * 0x1p-64L;
            const Extended x = std::ldexp(significand, exponent + 1);
            values.push_back(random() % 2 ? x : -x);
        }
        const auto quarterTurns
            = static_cast<std::int64_t>(std::ldexp(1.0L, exponent) / static_cast<Extended>(HalfPi));
        for (std::int64_t k = quarterTurns; k < quarterTurns + 16; ++k) {
            const auto x = static_cast<Extended>(static_cast<Quad>(k) * HalfPi);
            values.push_back(std::nextafter(x, 0.0L));
            values.push_back(x);
            values.push_back(std::nextafter(x, 2 * x + 1));
        }
    }
    return values;
}

std::string asText(Quad value)
{
    char text[64];
    quadmath_snprintf(text, sizeof text, "%.6Qe", value);
    return text;
}

TEST(X87Sine, StaysWithinTheBoundOfTheTrueSine)
{
    // The bound of the fast points: (|x| + 1) 2^-62, for every argument they give the x87.
    double worstShare = 0.0;
    for (const Extended x : arguments(0x1p32L)) {
        const auto exact = static_cast<Quad>(x);
        const Quad bound = (fabsq(exact) + 1) * quad(0x1p-62L);
        const Quad sineError = fabsq(static_cast<Quad>(sine(x)) - sinq(exact));
        const Quad cosineError = fabsq(static_cast<Quad>(cosine(x)) - cosq(exact));
        ASSERT_LE(sineError, bound)
            << "sin of " << static_cast<double>(x) << " is " << asText(sineError) << " off";
        ASSERT_LE(cosineError, bound)
            << "cos of " << static_cast<double>(x) << " is " << asText(cosineError) << " off";
        worstShare
            = std::max(worstShare, static_cast<double>(fmaxq(sineError, cosineError) / bound));
    }
    // Room to spare: a processor whose sine came near the bound would be worth knowing of.
    EXPECT_LT(worstShare, 0.25) << "the x87 sine uses up " << worstShare << " of its bound";
}

TEST(VectorSine, CosinesStayWithinTheirErrorOfTheTrueCosine)
{
    if (!vectorSineAvailable())
        GTEST_SKIP() << "no vector sine in this build or on this processor";
    const std::vector<Extended> values = arguments(vectorsine::MaximumArgument);
    std::vector<double> high(values.size() + vectorsine::Lanes);
    std::vector<double> low(high.size());
    std::vector<double> cosines(high.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        high[i] = static_cast<double>(values[i]);
        low[i] = static_cast<double>(values[i] - high[i]);
    }
    const std::size_t lanes
        = (values.size() + vectorsine::Lanes - 1) / vectorsine::Lanes * vectorsine::Lanes;
    vectorCosines(high.data(), low.data(), cosines.data(), lanes);
    double worst = 0.0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto error = static_cast<double>(
            fabsq(static_cast<Quad>(cosines[i]) - cosq(static_cast<Quad>(values[i]))));
        ASSERT_LE(error, vectorsine::MaximumError) << "cos of " << high[i] << " + " << low[i];
        worst = std::max(worst, error);
    }
    EXPECT_LT(worst, vectorsine::MaximumError / 4);
}

// The sine terms form their arguments themselves: rounded terms are checked against the
// x87 formulas in tests/curve/CurvePointBlockTest.cpp; here against the true sine, through a
// term of amplitude 2^20, whose rounded value shows the sine to 2^-20.
TEST(VectorSine, SineTermsRoundWhatTheTrueSineGives)
{
    if (!vectorSineAvailable())
        GTEST_SKIP() << "no vector sine in this build or on this processor";
    std::mt19937_64 random(7);
    std::uniform_int_distribution<std::int32_t> counters(-1 << 20, 1 << 20);
    vectorsine::SineTerm term;
    const Extended factor = RadPerDegree * 3.7L;
    term.factorHigh = static_cast<double>(factor);
    term.factorLow = static_cast<double>(factor - term.factorHigh);
    term.phase = 0.3;
    term.amplitude = 0x1p20;
    std::array<double, 4096> t {};
    for (double &value : t)
        value = counters(random);
    std::array<std::int64_t, 4096> rounded {};
    std::array<std::uint8_t, 4096> sure {};
    sure.fill(1);
    std::array<double, 4096> sines {};
    roundSineTerms(term, t.data(), t.size(), rounded.data(), sure.data(), sines.data());
    int sureCount = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const Quad x
            = static_cast<Quad>(factor) * static_cast<Quad>(t[i]) + static_cast<Quad>(term.phase);
        const Quad value = sinq(x) * quad(0x1p20L);
        if (sure[i]) {
            ++sureCount;
            EXPECT_LE(fabsq(static_cast<Quad>(rounded[i]) - value), 1) << "t = " << t[i];
        }
    }
    EXPECT_GT(sureCount, 4000) << "nearly every value lies far from a half";
}

} // namespace
} // namespace oszibel
