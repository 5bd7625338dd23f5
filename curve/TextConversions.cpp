#include "curve/TextConversions.h"

#include "curve/ColorNames.h"
#include "curve/Errors.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <optional>
#include <system_error>

namespace oszibel {

namespace {

[[noreturn]] void failInteger(std::string_view text)
{
    throw ConversionError(text, "integer");
}

[[noreturn]] void failFloat(std::string_view text)
{
    throw ConversionError(text, "floating point");
}

bool isDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexDigitValue(char c)
{
    if (isDecimalDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Hexadecimal digits as the 32-bit pattern they spell. Leading zeros beyond eight digits are
// harmless; a value that needs more than 32 bits is not an integer of ours.
std::optional<std::uint32_t> hexBits(std::string_view digits)
{
    if (digits.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : digits) {
        const int digit = hexDigitValue(c);
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + static_cast<std::uint64_t>(digit);
        if (value > UINT32_MAX)
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

// Decimal digits as a magnitude up to `limit`.
std::optional<std::uint32_t> decimalMagnitude(std::string_view digits, std::uint64_t limit)
{
    if (digits.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : digits) {
        if (!isDecimalDigit(c))
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > limit)
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

// A number rewritten into the grammar of std::from_chars ("." as separator, no "+"), with
// the decimal position of its first significant digit: the value lies in
// [10^(magnitude-1), 10^magnitude). That position tells an underflow from an overflow.
struct FloatText
{
    std::string normalised;
    std::int64_t magnitude = 0;
};

// Exponents this large already leave the double range many times over; capping them keeps
// the magnitude arithmetic far from overflow whatever the text holds.
constexpr std::int64_t ExponentCap = 1'000'000'000;

class FloatScanner
{
public:
    FloatScanner(std::string_view text, std::string_view separator)
        : m_text(text)
        , m_separator(separator)
    { }

    std::optional<FloatText> scan()
    {
        scanSign();
        if (!scanMantissa())
            return std::nullopt;
        if (!atEnd() && (peek() == 'e' || peek() == 'E')) {
            m_result.normalised += 'e';
            ++m_pos;
            if (!scanExponent())
                return std::nullopt;
        }
        if (!atEnd())
            return std::nullopt;
        return m_result;
    }

private:
    bool atEnd() const { return m_pos == m_text.size(); }
    char peek() const { return m_text[m_pos]; }

    bool scanSign()
    {
        if (atEnd() || (peek() != '+' && peek() != '-'))
            return false;
        const bool negative = peek() == '-';
        if (negative)
            m_result.normalised += '-';
        ++m_pos;
        return negative;
    }

    bool atSeparator() const
    {
        return !m_separator.empty() && m_text.substr(m_pos).starts_with(m_separator);
    }

    bool scanMantissa()
    {
        bool separatorSeen = false;
        bool significant = false;
        std::size_t digits = 0;
        while (!atEnd()) {
            if (isDecimalDigit(peek())) {
                trackMagnitude(peek(), separatorSeen, significant);
                m_result.normalised += peek();
                ++m_pos;
                ++digits;
            } else if (!separatorSeen && atSeparator()) {
                separatorSeen = true;
                m_result.normalised += '.';
                m_pos += m_separator.size();
            } else {
                break;
            }
        }
        return digits > 0;
    }

    void trackMagnitude(char digit, bool afterSeparator, bool &significant)
    {
        if (!afterSeparator) {
            if (significant || digit != '0') {
                significant = true;
                ++m_result.magnitude;
            }
        } else if (!significant) {
            if (digit == '0')
                --m_result.magnitude;
            else
                significant = true;
        }
    }

    bool scanExponent()
    {
        const bool negative = scanSign();
        std::int64_t exponent = 0;
        const std::size_t start = m_pos;
        while (!atEnd() && isDecimalDigit(peek())) {
            exponent = std::min(exponent * 10 + (peek() - '0'), ExponentCap);
            m_result.normalised += peek();
            ++m_pos;
        }
        m_result.magnitude += negative ? -exponent : exponent;
        return m_pos > start;
    }

    std::string_view m_text;
    std::string_view m_separator;
    std::size_t m_pos = 0;
    FloatText m_result;
};

// |v| = 0.d1d2...dk * 10^exponent, k <= 15, no trailing zeros.
struct SignificantDigits
{
    std::string digits;
    int exponent = 0;
};

constexpr std::size_t WrittenDigits = 15;

// Rounds up the decimal digit string in place; true when the carry ran out of the first digit.
bool roundUp(std::string &digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    return true;
}

// The 18 digits nearest to the value, cut to 15 by looking at the 16th digit alone. That
// two-step rounding is how our texts have always been written, so it is kept even where it
// differs from rounding the exact value once.
SignificantDigits significantDigits(double magnitude)
{
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                      std::chars_format::scientific, 17);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    // text is "d.ddddddddddddddddde[+-]xx".
    std::string eighteen(text.substr(0, 1));
    eighteen += text.substr(2, 17);
    const std::size_t e = text.find('e');
    std::string_view exponentText = text.substr(e + 1);
    if (exponentText.front() == '+')
        exponentText.remove_prefix(1);
    int scientificExponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(),
                    scientificExponent);

    SignificantDigits out {eighteen.substr(0, WrittenDigits), scientificExponent + 1};
    if (eighteen[WrittenDigits] >= '5' && roundUp(out.digits)) {
        out.digits.insert(out.digits.begin(), '1');
        out.digits.pop_back();
        ++out.exponent;
    }
    out.digits.erase(out.digits.find_last_not_of('0') + 1);
    return out;
}

void appendFixed(std::string &text, const SignificantDigits &d, std::string_view separator)
{
    const std::size_t k = d.digits.size();
    if (d.exponent <= 0) {
        text += '0';
        text += separator;
        text.append(static_cast<std::size_t>(-d.exponent), '0');
        text += d.digits;
        return;
    }
    const auto integerDigits = static_cast<std::size_t>(d.exponent);
    if (k <= integerDigits) {
        text += d.digits;
        text.append(integerDigits - k, '0');
        return;
    }
    text += d.digits.substr(0, integerDigits);
    text += separator;
    text += d.digits.substr(integerDigits);
}

void appendExponent(std::string &text, const SignificantDigits &d, std::string_view separator)
{
    text += d.digits.front();
    if (d.digits.size() > 1) {
        text += separator;
        text += d.digits.substr(1);
    }
    text += 'E';
    text += integerText(d.exponent - 1);
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return lower(x) == lower(y);
           });
}

} // namespace

std::int32_t textToInteger(std::string_view text)
{
    std::string_view rest = text;
    bool negative = false;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    std::optional<std::uint32_t> magnitude;
    if (!rest.empty() && rest.front() == '$') {
        magnitude = hexBits(rest.substr(1));
    } else {
        // The magnitude of INT32_MIN only fits with a minus in front.
        magnitude = decimalMagnitude(rest, negative ? 0x80000000u : 0x7FFFFFFFu);
    }
    if (!magnitude)
        failInteger(text);
    // A hexadecimal text is a bit pattern, so its negation wraps like the 32-bit register.
    const std::uint32_t bits = negative ? 0u - *magnitude : *magnitude;
    return static_cast<std::int32_t>(bits);
}

double textToFloat(std::string_view text, std::string_view decimalSeparator)
{
    const std::optional<FloatText> scanned = FloatScanner(text, decimalSeparator).scan();
    if (!scanned)
        failFloat(text);
    const std::string &normalised = scanned->normalised;
    double value = 0.0;
    const auto result = std::from_chars(normalised.data(), normalised.data() + normalised.size(),
                                        value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars also calls a value too small for any double out of range; such a value
        // simply is zero, only one too large for the type is an error.
        if (scanned->magnitude > 0)
            failFloat(text);
        return normalised.front() == '-' ? -0.0 : 0.0;
    }
    if (result.ec != std::errc() || result.ptr != normalised.data() + normalised.size())
        failFloat(text);
    return value;
}

Color textToColor(std::string_view text)
{
    for (const ColorName &row : colorNames()) {
        if (equalsIgnoringAsciiCase(row.name, text))
            return row.value;
    }
    return static_cast<Color>(textToInteger(text));
}

std::string colorText(Color color)
{
    for (const ColorName &row : colorNames()) {
        if (row.value == color)
            return std::string(row.name);
    }
    static constexpr char HexDigits[] = "0123456789ABCDEF";
    std::string text = "$";
    for (int shift = 28; shift >= 0; shift -= 4)
        text += HexDigits[(color >> shift) & 0xFu];
    return text;
}

std::string integerText(std::int64_t value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string generalDecimalText(double value, std::string_view decimalSeparator)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    if (value == 0.0)
        return "0";
    const SignificantDigits digits = significantDigits(std::fabs(value));
    std::string text = value < 0 ? "-" : "";
    if (digits.exponent >= -3 && digits.exponent <= 15)
        appendFixed(text, digits, decimalSeparator);
    else
        appendExponent(text, digits, decimalSeparator);
    return text;
}

std::string groupedIntegerText(std::uint64_t value)
{
    std::string digits = std::to_string(value);
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, 1, '.');
    return digits;
}

} // namespace oszibel
