#include "curve/NumberStep.h"

#include "curve/Errors.h"
#include "curve/TextConversions.h"

#include <algorithm>
#include <cstddef>

namespace oszibel {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A number's text in its parts, as typed.
struct NumberParts
{
    char sign = 0; // '+', '-' or none
    std::string whole; // the digits before the separator; may be empty (",5")
    bool separator = false;
    std::string fraction;
    std::string exponent; // "E-5" and the like, kept as it stands
};

std::optional<NumberParts> split(std::string_view text, NumberForm form, std::string_view separator)
{
    NumberParts parts;
    std::size_t at = 0;
    const auto digitsInto = [&](std::string &digits) {
        while (at < text.size() && isDigit(text[at]))
            digits += text[at++];
    };
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        parts.sign = text[at++];
    digitsInto(parts.whole);
    if (form == NumberForm::Decimal) {
        if (!separator.empty() && text.substr(at).starts_with(separator)) {
            parts.separator = true;
            at += separator.size();
            digitsInto(parts.fraction);
        }
        if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
            parts.exponent = text.substr(at);
            at = text.size();
        }
    }
    if (at != text.size() || (parts.whole.empty() && parts.fraction.empty()))
        return std::nullopt;
    return parts;
}

std::string withoutLeadingZeros(const std::string &digits)
{
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? std::string() : digits.substr(first);
}

// Magnitudes as decimal digit strings without leading zeros ("" is 0).
bool lessThan(const std::string &a, const std::string &b)
{
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

std::string sum(const std::string &a, const std::string &b)
{
    std::string result;
    int carry = 0;
    for (std::size_t i = 0; i < std::max(a.size(), b.size()) || carry != 0; ++i) {
        int digit = carry;
        if (i < a.size())
            digit += a[a.size() - 1 - i] - '0';
        if (i < b.size())
            digit += b[b.size() - 1 - i] - '0';
        result += static_cast<char>('0' + digit % 10);
        carry = digit / 10;
    }
    std::reverse(result.begin(), result.end());
    return withoutLeadingZeros(result);
}

// a - b for a >= b.
std::string difference(const std::string &a, const std::string &b)
{
    std::string result;
    int borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        int digit = a[a.size() - 1 - i] - '0' - borrow;
        if (i < b.size())
            digit -= b[b.size() - 1 - i] - '0';
        borrow = digit < 0 ? 1 : 0;
        result += static_cast<char>('0' + digit + 10 * borrow);
    }
    std::reverse(result.begin(), result.end());
    return withoutLeadingZeros(result);
}

bool converts(const std::string &text, NumberForm form, std::string_view separator)
{
    try {
        if (form == NumberForm::Integer)
            textToInteger(text);
        else
            textToFloat(text, separator);
        return true;
    } catch (const ConversionError &) {
        return false;
    }
}

} // namespace

std::optional<std::string> steppedNumberText(std::string_view text, NumberForm form,
                                             std::string_view decimalSeparator, int direction,
                                             StepSize size)
{
    if (direction == 0 || !converts(std::string(text), form, decimalSeparator))
        return std::nullopt;
    std::optional<NumberParts> parts = split(text, form, decimalSeparator);
    if (!parts)
        return std::nullopt;
    if (size == StepSize::Tenth && form == NumberForm::Decimal) {
        parts->separator = true;
        parts->fraction += '0';
    }

    // The value and the step as whole numbers of units of the last digit.
    const std::string magnitude = withoutLeadingZeros(parts->whole + parts->fraction);
    const std::string step = size == StepSize::Ten ? "10" : "1";
    const bool negative = parts->sign == '-' && !magnitude.empty();
    const bool up = direction > 0;
    std::string result;
    bool resultNegative = false;
    if (negative != up) {
        // Away from zero.
        result = sum(magnitude, step);
        resultNegative = negative;
    } else if (lessThan(magnitude, step)) {
        // Across zero.
        result = difference(step, magnitude);
        resultNegative = !up;
    } else {
        result = difference(magnitude, step);
        resultNegative = negative && !result.empty();
    }

    // Back into the text's own form: as many digits after the separator as before, the
    // whole part as wide as it was typed with leading zeros, or empty when it was and still
    // is 0.
    const std::size_t fractionDigits = parts->fraction.size();
    if (result.size() < fractionDigits + 1)
        result.insert(0, fractionDigits + 1 - result.size(), '0');
    std::string whole = withoutLeadingZeros(result.substr(0, result.size() - fractionDigits));
    const bool padded = parts->whole.size() > 1 && parts->whole.front() == '0';
    if (padded && whole.size() < parts->whole.size())
        whole.insert(0, parts->whole.size() - whole.size(), '0');
    // Assigned as a character: = "0" trips GCC 12's -Wrestrict at -O3.
    if (whole.empty() && !parts->whole.empty())
        whole.assign(1, '0');

    std::string stepped;
    if (resultNegative)
        stepped += '-';
    else if (parts->sign == '+')
        stepped += '+';
    stepped += whole;
    if (parts->separator) {
        stepped += decimalSeparator;
        stepped += result.substr(result.size() - fractionDigits);
    }
    stepped += parts->exponent;
    if (!converts(stepped, form, decimalSeparator))
        return std::nullopt;
    return stepped;
}

} // namespace oszibel
