#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace oszibel {

// Curve arithmetic is done in 80-bit extended precision (long double on x86-64). Faults are
// found by checking operands and results, never by floating-point flags: the compiler is free
// to reorder flag tests around the arithmetic. Every helper throws FloatError on a fault.
//
// The helpers run several times per curve point, and a million points must take well under a
// second, so their common path is inline here; only the rare non-finite results and the
// throwing live out of line.
using Extended = long double;

// pi/180 and pi/90 as the nearest extended values, built from their stored bytes.
extern const Extended RadPerDegree;
extern const Extended RadPerTwoDegrees;

namespace detail {

inline bool isFinite(Extended value)
{
    return std::fabs(value) <= std::numeric_limits<Extended>::max();
}

// A result that is NaN or infinite: a fault if the operands were ordinary numbers (overflow,
// or an invalid operation such as inf - inf); otherwise the operands' NaN or infinity carries
// through unchanged.
Extended checkNonFinite(Extended result, Extended a, Extended b);

// Division by zero, or the invalid operation 0/0.
[[noreturn]] void failDivisionByZero(Extended dividend);

[[noreturn]] void failInvalidRound();
[[noreturn]] void failDoubleOverflow();

// The smallest value whose nearest double is infinite: the tie between DBL_MAX and 2^1024.
inline constexpr Extended DoubleOverflowBound
    = static_cast<Extended>(std::numeric_limits<double>::max()) + 0x1p970L;

inline constexpr Extended TwoPow63 = 0x1p63L;

} // namespace detail

inline Extended checkedAdd(Extended a, Extended b)
{
    const Extended result = a + b;
    return detail::isFinite(result) ? result : detail::checkNonFinite(result, a, b);
}

inline Extended checkedSubtract(Extended a, Extended b)
{
    const Extended result = a - b;
    return detail::isFinite(result) ? result : detail::checkNonFinite(result, a, b);
}

inline Extended checkedMultiply(Extended a, Extended b)
{
    const Extended result = a * b;
    return detail::isFinite(result) ? result : detail::checkNonFinite(result, a, b);
}

// b == 0: "Floating point division by zero", or "Invalid floating point operation" for 0/0.
// Tested before dividing, so that no division by zero ever executes.
inline Extended checkedDivide(Extended a, Extended b)
{
    if (b == 0.0L)
        detail::failDivisionByZero(a);
    const Extended result = a / b;
    return detail::isFinite(result) ? result : detail::checkNonFinite(result, a, b);
}

// Nearest integer, halves to even; outside the signed 64-bit range it is an invalid operation.
inline std::int64_t roundHalfEven(Extended value)
{
    constexpr std::int64_t int64Min = std::numeric_limits<std::int64_t>::min();
#if defined(__x86_64__) || defined(__i386__)
    // fistp rounds in the current mode, which the program leaves at its default, nearest with
    // ties to even. A plain cast would switch the control word to truncation and back, which
    // costs more than the rest of a curve point. Out of range and NaN give the "integer
    // indefinite" 2^63 pattern, which a genuine result has only for -2^63 and -2^63 + 0.5.
    std::int64_t result;
    __asm__("fistpll %0" : "=m"(result) : "t"(value) : "st");
    if (result == int64Min && !(value >= -detail::TwoPow63 && value <= -detail::TwoPow63 + 0.5L))
        detail::failInvalidRound();
    return result;
#else
    // Tested after rounding, because 2^63 - 0.5 rounds up to 2^63, and before the cast, which
    // would be undefined out of range.
    const Extended rounded = std::rint(value);
    if (!(rounded >= -detail::TwoPow63 && rounded < detail::TwoPow63))
        detail::failInvalidRound();
    return static_cast<std::int64_t>(rounded);
#endif
}

// The low 32 bits, as stored into a 32-bit value (two's-complement wrap-around).
constexpr std::int32_t low32(std::int64_t value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

// sin and cos in radians; 0 for an argument whose magnitude is 2^63 or more, which the x87
// instructions cannot reduce. They are what the curves have always been computed with, and
// several times faster than sinl and cosl.
inline Extended sine(Extended radians)
{
    if (std::fabs(radians) >= detail::TwoPow63)
        return 0.0L;
#if defined(__x86_64__) || defined(__i386__)
    __asm__("fsin" : "+t"(radians));
    return radians;
#else
    return std::sin(radians);
#endif
}

inline Extended cosine(Extended radians)
{
    if (std::fabs(radians) >= detail::TwoPow63)
        return 0.0L;
#if defined(__x86_64__) || defined(__i386__)
    __asm__("fcos" : "+t"(radians));
    return radians;
#else
    return std::cos(radians);
#endif
}

// An extended value stored into a 64-bit float, rounded to nearest; overflow of the double
// range is a fault. Tested before the conversion: an out-of-range conversion is undefined.
inline double storeDouble(Extended value)
{
    if (std::fabs(value) >= detail::DoubleOverflowBound)
        detail::failDoubleOverflow();
    return static_cast<double>(value);
}

} // namespace oszibel
