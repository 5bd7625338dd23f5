/*
 * Pins down the extended-precision helpers with tables of inputs and the results or errors they
 * must give. Integers, stored doubles and the checked operations are compared exactly, while sine
 * and cosine get a tolerance that grows with the argument. Where an error is expected, the call
 * runs in a try and the FloatError's kind, in some tables also its message, is compared. The
 * expectations rely on the 80-bit x87 format with its 64-bit significand. The tests share only
 * constants and small helpers, so their order does not matter.
 */
#include "curve/ExtendedMath.h"
#include "curve/Errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>

namespace oszibel {
namespace {

constexpr Extended Infinity = std::numeric_limits<Extended>::infinity();
constexpr Extended NaN = std::numeric_limits<Extended>::quiet_NaN();

// EXPECT_NEAR works in double, which would hide the extended digits.
void expectNear(Extended actual, Extended expected, Extended tolerance)
{
    // The comparison is false for NaN, so a NaN result fails here instead of slipping through.
    EXPECT_LE(std::fabs(actual - expected), tolerance)
        << "actual " << actual << ", expected " << expected;
}

// An x87 value fills ten bytes, but the type is larger in memory. The rest is padding with no
// defined content, so comparing it could fail for equal values.
std::array<unsigned char, 10> storedBytes(Extended value)
{
    std::array<unsigned char, 10> bytes {};
    std::memcpy(bytes.data(), &value, bytes.size());
    return bytes;
}

// Compares the stored form, so a constant that went through a double, with 53 significand bits
// instead of 64, is noticed.
TEST(ExtendedConstants, AreTheStoredExtendedBytes)
{
    const struct
    {
        const char *name;
        Extended value;
        std::array<unsigned char, 10> bytes;
    } cases[] = {
        {"RadPerDegree",
         RadPerDegree,
         {0xAE, 0xC8, 0xE9, 0x94, 0x12, 0x35, 0xFA, 0x8E, 0xF9, 0x3F}},
        {"RadPerTwoDegrees",
         RadPerTwoDegrees,
         {0xAE, 0xC8, 0xE9, 0x94, 0x12, 0x35, 0xFA, 0x8E, 0xFA, 0x3F}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(storedBytes(c.value), c.bytes);
    }
}

// The tolerance of 4 * LDBL_EPSILON is 2^-61, which is two steps between neighbouring Extended
// values near pi.
TEST(ExtendedConstants, AreTheDegreeConversionsNearestPi)
{
    // Same significand, exponent one apart: the two must be exactly a factor 2 apart.
    EXPECT_EQ(RadPerTwoDegrees, 2.0L * RadPerDegree);
    // 180 degrees are pi within the last place of the extended significand.
    expectNear(RadPerDegree * 180.0L, std::numbers::pi_v<Extended>, 4.0L * LDBL_EPSILON);
}

// Just below 2^63 the format still has steps of 0.5, so ties exist up to the end of the range.
// 2^63 - 0.5 lies between 2^63 - 1 and 2^63; the even one is 2^63, which no int64 holds, hence the
// error. -2^63 itself still fits.
TEST(RoundHalfEven, GoesToTheNearestIntegerAndHalvesToEven)
{
    const struct
    {
        const char *name;
        Extended value;
        std::optional<std::int64_t> expected; // nullopt: invalid operation
    } cases[] = {
        {"0.5", 0.5L, 0},
        {"1.5", 1.5L, 2},
        {"2.5", 2.5L, 2},
        {"3.5", 3.5L, 4},
        {"-0.5", -0.5L, 0},
        {"-1.5", -1.5L, -2},
        {"-2.5", -2.5L, -2},
        {"just below a half", 0.49999999999999999L, 0},
        {"just above a half", 0.50000000000000001L, 1},
        {"-499.6", -499.6L, -500},
        {"2^62 + 0.5 rounds to the even 2^62", 0x1p62L + 0.5L, std::int64_t {1} << 62},
        {"largest int64", 0x1p63L - 1.0L, std::numeric_limits<std::int64_t>::max()},
        {"smallest int64", -0x1p63L, std::numeric_limits<std::int64_t>::min()},
        {"-2^63 + 0.5 ties to the even -2^63", -0x1p63L + 0.5L,
         std::numeric_limits<std::int64_t>::min()},
        {"-2^63 + 1", -0x1p63L + 1.0L, std::numeric_limits<std::int64_t>::min() + 1},
        {"-2^63 + 1.5 ties to the even -2^63 + 2", -0x1p63L + 1.5L,
         std::numeric_limits<std::int64_t>::min() + 2},
        {"2^63 - 0.5 rounds up out of range", 0x1p63L - 0.5L, std::nullopt},
        {"2^63", 0x1p63L, std::nullopt},
        {"-2^63 - 1", -0x1p63L - 1.0L, std::nullopt},
        {"1e300", 1e300L, std::nullopt},
        {"NaN", NaN, std::nullopt},
        {"infinity", Infinity, std::nullopt},
        {"-infinity", -Infinity, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.expected) {
            EXPECT_EQ(roundHalfEven(c.value), *c.expected);
        } else {
            try {
                roundHalfEven(c.value);
                // Reached only when the call returns. The failure is recorded and the loop goes on
                // to the next case.
                ADD_FAILURE() << "no error";
            } catch (const FloatError &e) {
                EXPECT_EQ(e.kind(), FloatError::Kind::Invalid);
                EXPECT_STREQ(e.what(), "Invalid floating point operation");
            }
        }
    }
}

// The upper 32 bits are dropped without an error. 2^32 + 5 leaves 5, 2^32 - 1 leaves 32 set bits
// and so -1, and the smallest int64, with only its top bit set, leaves 0.
TEST(Low32, KeepsTheLowBitsAsTwosComplement)
{
    const struct
    {
        const char *name;
        std::int64_t value;
        std::int32_t expected;
    } cases[] = {
        {"small positive", 123, 123},
        {"small negative", -66, -66},
        {"2^31 wraps to the smallest int32", std::int64_t {1} << 31,
         std::numeric_limits<std::int32_t>::min()},
        {"2^32 - 1 is -1", (std::int64_t {1} << 32) - 1, -1},
        {"2^32 + 5", (std::int64_t {1} << 32) + 5, 5},
        {"-2^31 - 1 wraps to the largest int32", -(std::int64_t {1} << 31) - 1,
         std::numeric_limits<std::int32_t>::max()},
        {"smallest int64", std::numeric_limits<std::int64_t>::min(), 0},
        {"largest int64", std::numeric_limits<std::int64_t>::max(), -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(low32(c.value), c.expected);
    }
}

// A zero divisor alone does not settle the kind: -7 / -0 is a division by zero, but 0 / 0 is
// invalid. Overflow is expected where finite operands give a result beyond the range, as in 1e4000
// / 1e-4000, which would be 1e8000.
TEST(CheckedArithmetic, ReportsEachFaultWithItsMessage)
{
    const Extended largest = LDBL_MAX;
    const struct
    {
        const char *name;
        // Wrapped in a function so that it runs inside the try below and not while the table is
        // built.
        std::function<Extended()> operation;
        FloatError::Kind kind;
        const char *message;
    } cases[] = {
        {"1 / 0", [] { return checkedDivide(1.0L, 0.0L); }, FloatError::Kind::DivisionByZero,
         "Floating point division by zero"},
        {"-7 / -0", [] { return checkedDivide(-7.0L, -0.0L); }, FloatError::Kind::DivisionByZero,
         "Floating point division by zero"},
        {"0 / 0", [] { return checkedDivide(0.0L, 0.0L); }, FloatError::Kind::Invalid,
         "Invalid floating point operation"},
        {"-0 / 0", [] { return checkedDivide(-0.0L, 0.0L); }, FloatError::Kind::Invalid,
         "Invalid floating point operation"},
        {"infinity / infinity", [] { return checkedDivide(Infinity, Infinity); },
         FloatError::Kind::Invalid, "Invalid floating point operation"},
        {"infinity - infinity", [] { return checkedSubtract(Infinity, Infinity); },
         FloatError::Kind::Invalid, "Invalid floating point operation"},
        {"0 * infinity", [] { return checkedMultiply(0.0L, Infinity); }, FloatError::Kind::Invalid,
         "Invalid floating point operation"},
        {"max + max", [=] { return checkedAdd(largest, largest); }, FloatError::Kind::Overflow,
         "Floating point overflow"},
        {"-max - max", [=] { return checkedSubtract(-largest, largest); },
         FloatError::Kind::Overflow, "Floating point overflow"},
        {"max * 2", [=] { return checkedMultiply(largest, 2.0L); }, FloatError::Kind::Overflow,
         "Floating point overflow"},
        {"max / 0.5", [=] { return checkedDivide(largest, 0.5L); }, FloatError::Kind::Overflow,
         "Floating point overflow"},
        {"1e4000 / 1e-4000", [] { return checkedDivide(1e4000L, 1e-4000L); },
         FloatError::Kind::Overflow, "Floating point overflow"},
        {"round(1e19)", [] { return static_cast<Extended>(roundHalfEven(1e19L)); },
         FloatError::Kind::Invalid, "Invalid floating point operation"},
        {"store 1e309 as double", [] { return static_cast<Extended>(storeDouble(1e309L)); },
         FloatError::Kind::Overflow, "Floating point overflow"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.operation();
            ADD_FAILURE() << "no error";
        } catch (const FloatError &e) {
            EXPECT_EQ(e.kind(), c.kind);
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(CheckedArithmetic, KeepsTheExtendedSignificand)
{
    // In 64-bit floats each of these would lose the small part.
    const Extended tiny = 0x1p-60L;
    // 1 + 2^-60 needs 61 significand bits, which fit in 64 but not in the 53 of a double.
    EXPECT_EQ(checkedAdd(1.0L, tiny) - 1.0L, tiny);
    EXPECT_EQ(checkedSubtract(1.0L, tiny) - 1.0L, -tiny);
    // The square is 1 + 2^-59 + 2^-120. The last term is far below the final place, 2^-63, and
    // rounds away, so exactly 2 * tiny remains.
    EXPECT_EQ(checkedMultiply(1.0L + tiny, 1.0L + tiny) - 1.0L, 2.0L * tiny);
    EXPECT_NE(checkedDivide(1.0L, 3.0L), static_cast<Extended>(1.0 / 3.0));
    EXPECT_EQ(checkedDivide(1.0L, 3.0L) * 3.0L, 1.0L);
    // Results that only just stay finite are no overflow.
    EXPECT_EQ(checkedAdd(LDBL_MAX, -LDBL_MAX), 0.0L);
    EXPECT_EQ(checkedMultiply(LDBL_MAX, 1.0L), LDBL_MAX);
    // -0 and 0 compare equal, so the sign of the zero is not tested.
    EXPECT_EQ(checkedDivide(-0.0L, 5.0L), 0.0L);
}

TEST(CheckedArithmetic, LetsNonFiniteOperandsCarryThrough)
{
    // Not a fault of the operation itself: what an operand already was passes on unchanged.
    EXPECT_TRUE(std::isnan(checkedAdd(NaN, 1.0L)));
    EXPECT_TRUE(std::isnan(checkedMultiply(2.0L, NaN)));
    EXPECT_TRUE(std::isnan(checkedDivide(NaN, 3.0L)));
    // Infinity is no overflow here, because it was already an operand and did not arise in the
    // sum.
    EXPECT_EQ(checkedAdd(Infinity, 1.0L), Infinity);
    EXPECT_EQ(checkedMultiply(-2.0L, Infinity), -Infinity);
    EXPECT_EQ(checkedSubtract(1.0L, Infinity), -Infinity);
}

TEST(StoreDouble, RoundsToTheNearestDoubleAndRefusesBeyondTheRange)
{
    const double largest = std::numeric_limits<double>::max();
    // Half a unit in the last place of DBL_MAX: from there on the nearest double is infinity.
    const Extended halfUlp = 0x1p970L;
    // 1 + 2^-53 lies midway between 1 and 1 + 2^-52 and goes to 1, whose last bit is even; another
    // 2^-60 tips it upwards. At the top the same tie goes to 2^1024, which no double holds.
    const struct
    {
        const char *name;
        Extended value;
        std::optional<double> expected; // nullopt: overflow
    } cases[] = {
        {"exact", -499.5L, -499.5},
        {"below half an ulp rounds down", 1.0L + 0x1p-54L, 1.0},
        {"above half an ulp rounds up", 1.0L + 0x1p-53L + 0x1p-60L, 1.0 + 0x1p-52},
        {"tie rounds to even", 1.0L + 0x1p-53L, 1.0},
        {"largest double", largest, largest},
        {"just above the largest double rounds down", largest + halfUlp / 2.0L, largest},
        {"negative side", -(largest + halfUlp / 2.0L), -largest},
        {"the tie with 2^1024 overflows", largest + halfUlp, std::nullopt},
        {"2^1024", 0x1p1024L, std::nullopt},
        {"-1e400", -1e400L, std::nullopt},
        {"infinity", Infinity, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.expected) {
            EXPECT_EQ(storeDouble(c.value), *c.expected);
        } else {
            try {
                storeDouble(c.value);
                ADD_FAILURE() << "no error";
            } catch (const FloatError &e) {
                EXPECT_EQ(e.kind(), FloatError::Kind::Overflow);
            }
        }
    }
    // Unlike infinity, NaN is stored without an error.
    EXPECT_TRUE(std::isnan(storeDouble(NaN)));
}

TEST(SineAndCosine, AgreeWithTheLibraryForOrdinaryArguments)
{
    const Extended arguments[]
        = {0.0L, 1.0L, -1.0L, RadPerDegree * 30.0L, 0.5e-10L, 3.141L, -100.0L, 1e5L, -1234567.25L};
    for (const Extended x : arguments) {
        SCOPED_TRACE(static_cast<double>(x));
        // fsin and fcos reduce with a 66-bit pi, so their error grows with the argument.
        const Extended tolerance = 8.0L * LDBL_EPSILON * std::max(1.0L, std::fabs(x));
        // For arguments up to 1 in size, 0 included, the tolerance stays at about 8.7e-19; at 1e5
        // it is about 8.7e-14.
        expectNear(sine(x), std::sin(x), tolerance);
        expectNear(cosine(x), std::cos(x), tolerance);
    }
}

// The x87 instructions compute only for arguments smaller than 2^63 in size. From there on both
// helpers must return 0 without an error, the cosine too, and also for infinity.
TEST(SineAndCosine, AreZeroFromTwoToTheSixtyThreeOn)
{
    const struct
    {
        const char *name;
        Extended x;
    } cases[] = {
        {"2^63", 0x1p63L},        {"-2^63", -0x1p63L},   {"2^64 + 2", 0x1p64L + 2.0L},
        {"1e300", 1e300L},        {"-1e4000", -1e4000L}, {"infinity", Infinity},
        {"-infinity", -Infinity},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sine(c.x), 0.0L);
        EXPECT_EQ(cosine(c.x), 0.0L);
    }
    // Just below the limit both are still computed: together they lie on the unit circle.
    const Extended below = std::nextafter(0x1p63L, 0.0L);
    // The argument is 2^63 - 0.5, where the reduction error is too large for a comparison with
    // std::sin. The squares add up to 1 at any angle, provided both functions reduce to the same
    // one.
    const Extended s = sine(below);
    const Extended c = cosine(below);
    expectNear(s * s + c * c, 1.0L, 1e-15L);
}

} // namespace
} // namespace oszibel
