#pragma once

#include "curve/Color.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace oszibel {

// Conversions between the parameter set and the texts of fields, captions, memo lines and
// value files. Texts are UTF-8. The decimal separator is passed in: the application uses the
// user's (QLocale), tests pin it. Failures throw ConversionError with the exact messages
// "'<text>' is not a valid integer value" / "'<text>' is not a valid floating point value".

// Decimal digits with an optional sign, or "$" and up to eight hexadecimal digits (the bits
// of a 32-bit value, so "$FFFFFFFF" is -1). The result must fit a signed 32-bit integer.
std::int32_t textToInteger(std::string_view text);

// A decimal number with the given separator and an optional exponent, within the range of
// a 64-bit float. NaN, INF and the like are conversion errors.
double textToFloat(std::string_view text, std::string_view decimalSeparator);

// One of the 52 colour names, compared without regard to case, else an integer text.
// A text that is neither fails with the integer message.
Color textToColor(std::string_view text);

// The colour's name where it has one, else "$" and eight upper-case hexadecimal digits.
std::string colorText(Color color);

// Decimal digits, "-" before negative values, nothing else.
std::string integerText(std::int64_t value);

// The general decimal text: at most 15 significant digits, fixed notation for
// 0.0001 <= |v| < 1e15, exponent notation ("1E-5", "1,5E20") otherwise.
std::string generalDecimalText(double value, std::string_view decimalSeparator);

// Decimal digits in groups of three, as German readers write large counts: "1.234.567".
std::string groupedIntegerText(std::uint64_t value);

} // namespace oszibel
