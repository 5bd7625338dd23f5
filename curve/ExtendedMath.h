#pragma once

#include <cstdint>

namespace oszibel {

// Curve arithmetic is done in 80-bit extended precision (long double on x86-64). Faults are
// found by checking operands and results, never by floating-point flags: the compiler is free
// to reorder flag tests around the arithmetic. Every helper throws FloatError on a fault.
using Extended = long double;

// pi/180 and pi/90 as the nearest extended values, built from their stored bytes.
extern const Extended RadPerDegree;
extern const Extended RadPerTwoDegrees;

Extended checkedAdd(Extended a, Extended b);
Extended checkedSubtract(Extended a, Extended b);
Extended checkedMultiply(Extended a, Extended b);
// b == 0: "Floating point division by zero", or "Invalid floating point operation" for 0/0.
Extended checkedDivide(Extended a, Extended b);

// Nearest integer, halves to even; outside the signed 64-bit range it is an invalid operation.
std::int64_t roundHalfEven(Extended value);

// The low 32 bits, as stored into a 32-bit value (two's-complement wrap-around).
constexpr std::int32_t low32(std::int64_t value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

// sin and cos in radians; 0 for an argument whose magnitude is 2^63 or more.
Extended sine(Extended radians);
Extended cosine(Extended radians);

// An extended value stored into a 64-bit float; overflow of the double range is a fault.
double storeDouble(Extended value);

} // namespace oszibel
