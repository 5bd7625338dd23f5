#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace oszibel {

// Turning a value field like a knob: its text stepped up or down by one unit of its last
// digit, as typed. The text keeps its form: sign, leading zeros, the separator and the number
// of digits after it, an exponent; only the digits change, by exact decimal arithmetic, so
// that 0,1 stepped ten times is 1,1 and never 1,0999999.

// Integer texts take whole steps only; decimal texts may grow a digit for a finer step.
enum class NumberForm { Integer, Decimal };

// One unit of the last digit, ten of them, or a tenth of one (a new last digit, in decimal
// texts only; an integer text takes a unit instead).
enum class StepSize { Unit, Ten, Tenth };

// The text stepped by one step of `size` up (direction > 0) or down, written with the
// decimal separator given. Nothing when the text is no number of its form by the program's
// own conversions, when it is hexadecimal ("$FF", a bit pattern rather than a quantity), or
// when the stepped value would not convert back (beyond 32 bits, beyond the float range).
std::optional<std::string> steppedNumberText(std::string_view text, NumberForm form,
                                             std::string_view decimalSeparator, int direction,
                                             StepSize size);

} // namespace oszibel
