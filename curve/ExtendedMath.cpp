/*
 * Takes over from the inline helpers of the header when a result is not finite, a divisor is zero,
 * or a rounding or narrowing is out of range. checkNonFinite() may hand the result back; the fail
 * functions always throw FloatError. The angle constants are built at compile time.
 */
#include "curve/ExtendedMath.h"

#include "curve/Errors.h"

#include <array>
#include <bit>
#include <cfloat>

namespace oszibel {

static_assert(LDBL_MANT_DIG == 64 && sizeof(Extended) == 16,
              "the curve arithmetic needs the x87 80-bit extended format");

namespace {

// The ten bytes of an x87 extended value, lowest first, padded to the 16 bytes of its slot.
constexpr Extended extendedFromBytes(const std::array<unsigned char, 10> &stored)
{
    // The loop fills ten of the sixteen bytes; the rest need a value too, or constant evaluation
    // fails.
    std::array<unsigned char, sizeof(Extended)> bytes {};
    for (std::size_t i = 0; i < stored.size(); ++i)
        bytes[i] = stored[i];
    return std::bit_cast<Extended>(bytes);
}

} // namespace

constexpr Extended RadPerDegree
    = extendedFromBytes({0xAE, 0xC8, 0xE9, 0x94, 0x12, 0x35, 0xFA, 0x8E, 0xF9, 0x3F});
constexpr Extended RadPerTwoDegrees
    = extendedFromBytes({0xAE, 0xC8, 0xE9, 0x94, 0x12, 0x35, 0xFA, 0x8E, 0xFA, 0x3F});

namespace detail {

Extended checkNonFinite(Extended result, Extended a, Extended b)
{
    if (std::isnan(result) && !std::isnan(a) && !std::isnan(b))
        throw FloatError(FloatError::Kind::Invalid);
    // So 1 / inf never gets here, and inf + 1 stays inf.
    if (std::isinf(result) && isFinite(a) && isFinite(b))
        throw FloatError(FloatError::Kind::Overflow);
    return result;
}

void failDivisionByZero(Extended dividend)
{
    // 5/0 and inf/0 are divisions by zero; 0/0 and NaN/0 are invalid.
    throw FloatError(dividend == 0.0L || std::isnan(dividend) ? FloatError::Kind::Invalid
                                                              : FloatError::Kind::DivisionByZero);
}

void failInvalidRound()
{
    throw FloatError(FloatError::Kind::Invalid);
}

// storeDouble() sends infinities here too; a NaN fails its comparison and is converted.
void failDoubleOverflow()
{
    throw FloatError(FloatError::Kind::Overflow);
}

} // namespace detail

} // namespace oszibel
