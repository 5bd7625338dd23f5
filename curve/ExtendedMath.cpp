#include "ExtendedMath.h"

#include "Errors.h"

#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>

namespace oszibel {

static_assert(LDBL_MANT_DIG == 64 && sizeof(Extended) == 16,
              "the curve arithmetic needs the x87 80-bit extended format");

namespace {

using ExtendedBytes = std::array<unsigned char, sizeof(Extended)>;

// The ten bytes of an x87 extended value, lowest first, padded to the 16 bytes of its slot.
constexpr Extended extendedFromBytes(const std::array<unsigned char, 10> &stored)
{
    ExtendedBytes bytes {};
    for (std::size_t i = 0; i < stored.size(); ++i)
        bytes[i] = stored[i];
    return std::bit_cast<Extended>(bytes);
}

constexpr Extended TwoPow63 = 0x1p63L;

// An exact tie between DBL_MAX and 2^1024 and everything beyond it round to infinity.
constexpr Extended DoubleOverflowBound
    = static_cast<Extended>(std::numeric_limits<double>::max()) + 0x1p970L;

[[noreturn]] void fail(FloatError::Kind kind)
{
    throw FloatError(kind);
}

// The result of an operation on operands that are not NaN: a NaN here is inf - inf, 0 * inf
// or the like, and an infinity from finite operands is an overflow.
Extended checkResult(Extended result, Extended a, Extended b)
{
    if (std::isnan(result) && !std::isnan(a) && !std::isnan(b))
        fail(FloatError::Kind::Invalid);
    if (std::isinf(result) && std::isfinite(a) && std::isfinite(b))
        fail(FloatError::Kind::Overflow);
    return result;
}

} // namespace

constexpr Extended RadPerDegree
    = extendedFromBytes({0xAE, 0xC8, 0xE9, 0x94, 0x12, 0x35, 0xFA, 0x8E, 0xF9, 0x3F});
constexpr Extended RadPerTwoDegrees
    = extendedFromBytes({0xAE, 0xC8, 0xE9, 0x94, 0x12, 0x35, 0xFA, 0x8E, 0xFA, 0x3F});

Extended checkedAdd(Extended a, Extended b)
{
    return checkResult(a + b, a, b);
}

Extended checkedSubtract(Extended a, Extended b)
{
    return checkResult(a - b, a, b);
}

Extended checkedMultiply(Extended a, Extended b)
{
    return checkResult(a * b, a, b);
}

Extended checkedDivide(Extended a, Extended b)
{
    // Tested before dividing, so that no division by zero ever executes.
    if (b == 0.0L)
        fail(a == 0.0L || std::isnan(a) ? FloatError::Kind::Invalid
                                        : FloatError::Kind::DivisionByZero);
    return checkResult(a / b, a, b);
}

std::int64_t roundHalfEven(Extended value)
{
    // rintl rounds in the current mode, which the program leaves at its default, nearest
    // with ties to even; on x87 it is a single frndint. The range test comes after rounding
    // because 2^63 - 0.5 rounds up to 2^63, and before the cast, which would be undefined.
    const Extended rounded = std::rintl(value);
    if (!(rounded >= -TwoPow63 && rounded < TwoPow63))
        fail(FloatError::Kind::Invalid);
    return static_cast<std::int64_t>(rounded);
}

Extended sine(Extended radians)
{
    // fsin cannot reduce arguments of 2^63 and beyond; the program's answer for them is 0.
    if (std::fabs(radians) >= TwoPow63)
        return 0.0L;
#if defined(__x86_64__) || defined(__i386__)
    // The x87 instruction is several times faster than sinl and is the arithmetic the
    // program's curves have always been computed with.
    __asm__("fsin" : "+t"(radians));
    return radians;
#else
    return std::sin(radians);
#endif
}

Extended cosine(Extended radians)
{
    if (std::fabs(radians) >= TwoPow63)
        return 0.0L;
#if defined(__x86_64__) || defined(__i386__)
    __asm__("fcos" : "+t"(radians));
    return radians;
#else
    return std::cos(radians);
#endif
}

double storeDouble(Extended value)
{
    // Tested before the conversion: an out-of-range floating conversion is undefined.
    if (std::fabs(value) >= DoubleOverflowBound)
        fail(FloatError::Kind::Overflow);
    return static_cast<double>(value);
}

} // namespace oszibel
