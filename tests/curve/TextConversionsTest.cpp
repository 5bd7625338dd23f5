/*
 * Checks the conversions between text and integers, floating point numbers and colours in both
 * directions, and the messages of those that fail. Most tests walk a table of named rows and trace
 * the name, so that a failure points to its row. A refusal is checked by its full message, which
 * helpers build from the text. The float writer is held against fixed texts, against textToFloat
 * and against std::from_chars as an independent reader. The random tests use fixed seeds, so a
 * failure can be repeated with the same standard library.
 */
#include "curve/TextConversions.h"
#include "curve/ColorNames.h"
#include "curve/Errors.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace oszibel {
namespace {

// The Arabic decimal separator U+066B: a separator of more than one byte.
constexpr std::string_view ArabicSeparator = "٫";
// The round trips run under each of these. The last one takes two bytes in UTF-8, so code that
// handles a separator as a single char fails there.
constexpr std::string_view Separators[] = {",", ".", ArabicSeparator};

// The text goes in as it is. Where the converter shows bytes as codes, the caller has to pass the
// text in its shown form.
std::string integerMessage(std::string_view text)
{
    return "'" + std::string(text) + "' is not a valid integer value";
}

// Worded differently from the integer message, so a comparison also tells which kind of conversion
// refused the text.
std::string floatMessage(std::string_view text)
{
    return "'" + std::string(text) + "' is not a valid floating point value";
}

// The message of the ConversionError that `convert` throws. Any other exception escapes
// and fails the test on its own.
template<class Convert>
std::string conversionMessage(Convert convert)
{
    // The conversion comes in as a callable so that it runs inside this try block; a plain
    // argument would be evaluated, and would throw, before the function was entered.
    try {
        convert();
    } catch (const ConversionError &error) {
        // The characters are copied into the returned string while the exception is still alive.
        return error.what();
    }
    // Reached when the conversion went through. It equals no expected message, so a text that is
    // wrongly accepted shows up as a mismatch.
    return "(no ConversionError)";
}

// `from` is a single byte, so this turns a comma or point into any separator, but cannot replace a
// separator of several bytes.
std::string replaceAll(std::string text, char from, std::string_view to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
        text.replace(at, 1, to);
        // Skips what was just inserted. The random round trip replaces "." by "." when the
        // separator is a point; without this step the search would find the same character
        // forever.
        at += to.size();
    }
    return text;
}

// std::from_chars as a reader that is not ours: a point separator, no leading plus.
double standardRead(const std::string &text, std::errc *error = nullptr)
{
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops quietly at the first character it cannot use, so the end pointer is what
    // proves that the whole text was read. It also stands at the end when the number is out of
    // range.
    EXPECT_EQ(result.ptr, text.data() + text.size()) << text;
    // A caller that passes `error` deals with an out-of-range number itself; for the others it is
    // a test failure.
    if (error)
        *error = result.ec;
    else
        EXPECT_EQ(result.ec, std::errc()) << text;
    return value;
}

// ---------------------------------------------------------------------------------------
// Messages

TEST(ConversionMessages, QuoteTheOriginalTextExactly)
{
    EXPECT_EQ(conversionMessage([] { textToInteger("12a"); }),
              "'12a' is not a valid integer value");
    EXPECT_EQ(conversionMessage([] { textToInteger(""); }), "'' is not a valid integer value");
    EXPECT_EQ(conversionMessage([] { textToFloat("0.5", ","); }),
              "'0.5' is not a valid floating point value");
    EXPECT_EQ(conversionMessage([] { textToFloat("", ","); }),
              "'' is not a valid floating point value");
    // A text that is no colour name is tried as an integer, hence the integer message. The "ü"
    // must come through unchanged.
    EXPECT_EQ(conversionMessage([] { textToColor("Grün"); }),
              "'Grün' is not a valid integer value");
}

// A line of a UTF-16 file is full of NULs; the box and the command line show such bytes as
// codes, never cut the message at them or break its line.
TEST(ConversionMessages, ShowControlCharactersAsCodesAndKeepTheWholeText)
{
    using namespace std::string_literals;
    // The texts with a NUL need the s suffix, because building a string from a plain literal would
    // stop at the first NUL. They are split into pieces because a digit right after \0 would be
    // read as part of the octal escape.
    const struct
    {
        const char *name;
        std::string text;
        std::string shown;
    } cases[] = {
        {"a line of a UTF-16 file",
         "1\0"
         "0\0"
         "0\0"
         "0\0"s,
         "1\\x000\\x000\\x000\\x00"},
        {"a NUL first",
         "\0"
         "12"s,
         "\\x0012"},
        {"tab, carriage return and line feed", "1\t2\r3\n", "1\\x092\\x0D3\\x0A"},
        {"escape and delete", "\x1B[1m\x7F", "\\x1B[1m\\x7F"},
        {"the last of the C0 codes and the first printable", "\x1F ", "\\x1F "},
        {"a C1 code from an unassigned byte", "1\u0081", "1\\x81"},
        {"the last C1 code", "\u009F", "\\x9F"},
        {"letters beyond ASCII stay", "Grün\u00A0€", "Grün\u00A0€"},
        {"a letter of four bytes stays", "\U0001D11E", "\U0001D11E"},
        {"a raw 0x9B, a control sequence on an 8-bit terminal", "a\x9B[2J", "a\\x9B[2J"},
        {"Latin-1, no UTF-8", "Gr\xFCn", "Gr\\xFCn"},
        {"a lone continuation byte", "1\x80", "1\\x80"},
        {"a sequence cut short", "\xE2\x82", "\\xE2\\x82"},
        {"an overlong slash", "\xC0\xAF", "\\xC0\\xAF"},
        {"a surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"a right-to-left override", "a\u202Eb", "a\\xE2\\x80\\xAEb"},
        {"the line separator", "\u2028", "\\xE2\\x80\\xA8"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Neither converter accepts any of these texts, so both messages can be checked on every
        // row. A well-formed C1 character shows as its code point, U+0081 as \x81, while broken
        // UTF-8 and the override show each byte: U+202E becomes \xE2\x80\xAE.
        EXPECT_EQ(conversionMessage([&] { textToInteger(c.text); }), integerMessage(c.shown));
        EXPECT_EQ(conversionMessage([&] { textToFloat(c.text, ","); }), floatMessage(c.shown));
    }
}

// EXPECT_THROW also accepts derived types, so this asks only that a handler for ProgramError
// catches the failures of all three converters.
TEST(ConversionMessages, AreProgramErrorsForTheErrorBox)
{
    EXPECT_THROW(textToInteger("x"), ProgramError);
    EXPECT_THROW(textToFloat("x", ","), ProgramError);
    EXPECT_THROW(textToColor("x"), ProgramError);
}

// ---------------------------------------------------------------------------------------
// Integers

struct IntegerCase
{
    const char *name;
    std::string_view text;
    std::int32_t expected;
};

// Decimal numbers are held to the signed range, so 2147483648 is accepted only with a minus.
// Hexadecimal digits fill the 32 bits directly, which makes "$FFFFFFFF" -1. A minus before them
// negates modulo 2^32: "-$FFFFFFFF" gives 1, and "-$80000000" gives the same bits again, the
// smallest integer.
TEST(TextToInteger, ReadsDecimalAndHexadecimalForms)
{
    constexpr std::int32_t Min = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
    const IntegerCase cases[] = {
        {"zero", "0", 0},
        {"minus zero", "-0", 0},
        {"plain", "1000", 1000},
        {"plus sign", "+7", 7},
        {"minus sign", "-7", -7},
        {"leading zeros", "007", 7},
        {"largest", "2147483647", Max},
        {"smallest", "-2147483648", Min},
        {"smallest with leading zeros", "-0002147483648", Min},
        {"hex lower case", "$ff", 255},
        {"hex upper case", "$FF", 255},
        {"hex mixed case", "$aBc", 0xABC},
        {"hex zero", "$0", 0},
        {"hex largest positive", "$7FFFFFFF", Max},
        {"hex sign bit only", "$80000000", Min},
        {"hex all bits", "$FFFFFFFF", -1},
        {"hex blue", "$00FF0000", 0x00FF0000},
        {"hex with more than eight digits of leading zeros", "$0000000000FF", 255},
        {"minus before hex", "-$10", -16},
        {"plus before hex", "+$10", 16},
        {"minus before the sign bit wraps", "-$80000000", Min},
        {"minus before all bits", "-$FFFFFFFF", 1},
    };
    for (const IntegerCase &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(textToInteger(row.text), row.expected);
    }
}

// Holds no expected value, since the message follows from the text. The colour test uses it too.
struct RejectedCase
{
    const char *name;
    std::string_view text;
};

TEST(TextToInteger, RejectsEveryOtherText)
{
    // Hexadecimal length counts from the first digit that is not zero: "$100000000" has nine such
    // digits and fails, while "$0000000000FF" is read in the test above. Colour names are refused
    // here, as they belong to textToColor alone, and so are digits outside ASCII.
    const RejectedCase cases[] = {
        {"empty", ""},
        {"lone minus", "-"},
        {"lone plus", "+"},
        {"two signs", "--1"},
        {"mixed signs", "+-1"},
        {"trailing sign", "1-"},
        {"leading blank", " 1"},
        {"trailing blank", "1 "},
        {"inner blank", "1 000"},
        {"point fraction", "1.5"},
        {"comma fraction", "1,5"},
        {"exponent", "1e3"},
        {"trailing letter", "12a"},
        {"one past the largest", "2147483648"},
        {"one below the smallest", "-2147483649"},
        {"far too large", "99999999999999999999999"},
        {"lone dollar", "$"},
        {"dollar then sign", "$-1"},
        {"sign after dollar", "-$"},
        {"hex letter beyond F", "$G"},
        {"nine significant hex digits", "$100000000"},
        {"nine hex digits of F", "$FFFFFFFFF"},
        {"blank after dollar", "$ FF"},
        {"C prefix", "0x10"},
        {"hex digits without dollar", "FF"},
        {"colour name", "clRed"},
        {"Arabic-Indic digit", "١"},
        {"fullwidth digit", "１"},
    };
    for (const RejectedCase &row : cases) {
        SCOPED_TRACE(row.name);
        // The input serves as its own shown form, because no row holds a control character or
        // broken UTF-8.
        EXPECT_EQ(conversionMessage([&] { textToInteger(row.text); }), integerMessage(row.text));
    }
    // The NUL is put in by assignment because a literal turned into a string would end there. The
    // string keeps its length of three, so the message must show the 2 after the code.
    std::string withNul = "1-2";
    withNul[1] = '\0';
    EXPECT_EQ(conversionMessage([&] { textToInteger(withNul); }), integerMessage("1\\x002"));
}

TEST(IntegerText, WritesDigitsWithAMinusOnlyForNegatives)
{
    const struct
    {
        const char *name;
        // The writer takes 64 bits although the reader returns 32. The smallest value is the hard
        // one: its positive counterpart does not fit the type, so a writer that simply negates
        // first would overflow.
        std::int64_t value;
        std::string_view expected;
    } cases[] = {
        {"zero", 0, "0"},
        {"positive", 1000, "1000"},
        {"negative", -499, "-499"},
        {"32-bit smallest", std::numeric_limits<std::int32_t>::min(), "-2147483648"},
        {"64-bit largest", std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
        {"64-bit smallest", std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(integerText(row.value), row.expected);
    }
}

TEST(IntegerText, ReadsBackAsTheSameInteger)
{
    // Only 32-bit values can make the trip, because textToInteger returns no more than that. Both
    // ends of the range are included.
    const std::int32_t values[] = {0,
                                   1,
                                   -1,
                                   65535,
                                   std::numeric_limits<std::int32_t>::min(),
                                   std::numeric_limits<std::int32_t>::max()};
    for (std::int32_t value : values) {
        SCOPED_TRACE(value);
        EXPECT_EQ(textToInteger(integerText(value)), value);
    }
}

// ---------------------------------------------------------------------------------------
// Floating point

struct FloatCase
{
    const char *name;
    std::string_view text;
    // Set per row, because the same text can be valid under one separator and refused under
    // another.
    std::string_view separator;
    double expected;
};

TEST(TextToFloat, ReadsDecimalNumbersWithTheGivenSeparator)
{
    // Digits may be missing on one side of the separator. A number too small for a double is no
    // error: 2e-324 lies below half the smallest subnormal, about 2.47e-324, and becomes zero,
    // with its sign kept. A zero mantissa stays zero under any exponent.
    const FloatCase cases[] = {
        {"comma fraction", "0,5", ",", 0.5},
        {"point fraction", "0.5", ".", 0.5},
        {"whole number under comma", "2", ",", 2.0},
        {"whole number under point", "2", ".", 2.0},
        {"negative", "-12,25", ",", -12.25},
        {"plus sign", "+1,5", ",", 1.5},
        {"no integer digits", ",5", ",", 0.5},
        {"no fraction digits", "5,", ",", 5.0},
        {"leading zeros", "007,50", ",", 7.5},
        {"exponent", "1E3", ",", 1000.0},
        {"lower-case exponent", "1e3", ",", 1000.0},
        {"negative exponent", "1E-5", ",", 1e-5},
        {"plus in exponent", "1,5E+20", ",", 1.5e20},
        {"separator before exponent", "1,E2", ",", 100.0},
        {"fraction only before exponent", ",5e1", ",", 5.0},
        {"exponent with leading zeros", "1e007", ".", 1e7},
        {"correctly rounded tenth", "0,1", ",", 0.1},
        {"seventeen digits", "0,30000000000000004", ",", 0.30000000000000004},
        {"many digits", "3.14159265358979323846264338327950288", ".", 3.14159265358979323846},
        {"largest double", "1,7976931348623157E308", ",", std::numeric_limits<double>::max()},
        {"smallest normal", "2.2250738585072014e-308", ".", std::numeric_limits<double>::min()},
        {"subnormal", "1e-320", ".", 1e-320},
        {"smallest subnormal", "4,9406564584124654E-324", ",",
         std::numeric_limits<double>::denorm_min()},
        {"below half the smallest subnormal", "2e-324", ".", 0.0},
        {"far below the range", "1e-400", ".", 0.0},
        {"negative far below the range", "-1e-400", ".", -0.0},
        {"zero with huge exponent", "0e99999", ".", 0.0},
        {"negative zero", "-0", ",", -0.0},
        {"multi-byte separator", "3٫25", ArabicSeparator, 3.25},
    };
    for (const FloatCase &row : cases) {
        SCOPED_TRACE(row.name);
        const double actual = textToFloat(row.text, row.separator);
        // Compared exactly, not within a tolerance: the reader must return the double nearest to
        // the decimal.
        EXPECT_EQ(actual, row.expected);
        // -0.0 and 0.0 compare equal, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(actual), std::signbit(row.expected));
    }
}

// Like RejectedCase, but a float text is valid or not only in relation to a separator.
struct RejectedFloatCase
{
    const char *name;
    std::string_view text;
    std::string_view separator;
};

TEST(TextToFloat, RejectsEveryOtherText)
{
    // Unlike underflow, a number past the largest double is refused. In "1234567890e300" the
    // exponent alone would fit, but the digits lift the value to about 1.23E309. A mantissa needs
    // at least one digit, so "," and "-," fail where ",5" and "5," are read.
    const RejectedFloatCase cases[] = {
        {"empty", "", ","},
        {"lone minus", "-", ","},
        {"lone plus", "+", ","},
        {"lone separator", ",", ","},
        {"signed separator", "-,", ","},
        {"point under comma", "0.5", ","},
        {"comma under point", "0,5", "."},
        {"two separators", "1,2,3", ","},
        {"thousands separator", "1.000,5", ","},
        {"leading blank", " 1", ","},
        {"trailing blank", "1 ", ","},
        {"exponent without digits", "1e", ","},
        {"exponent with sign only", "1e+", ","},
        {"exponent without mantissa", "e5", ","},
        {"separator in exponent", "1e1,5", ","},
        {"two exponents", "1e2e3", ","},
        {"two signs", "--1", ","},
        {"NaN", "NaN", "."},
        {"NAN", "NAN", "."},
        {"INF", "INF", "."},
        {"negative Inf", "-Inf", "."},
        {"Infinity", "Infinity", "."},
        {"beyond the range", "1e400", ","},
        {"negative beyond the range", "-1e400", ","},
        {"just beyond the largest", "1,8E308", ","},
        {"many digits beyond the range", "1234567890e300", ","},
        {"huge exponent", "1e99999999999999999999", ","},
        {"hexadecimal float", "0x1p3", "."},
        {"dollar hex", "$10", ","},
        {"type suffix", "1,5f", ","},
        {"digit separator", "1_000", ","},
        // "3", the separator's first byte alone, "25".
        {"half of a multi-byte separator", "3\xD9\x32\x35", ArabicSeparator},
        {"point when the separator is multi-byte", "3.25", ArabicSeparator},
    };
    for (const RejectedFloatCase &row : cases) {
        SCOPED_TRACE(row.name);
        // The half separator is no UTF-8: the message shows it as its code.
        EXPECT_EQ(conversionMessage([&] { textToFloat(row.text, row.separator); }),
                  floatMessage(visibleText(row.text)));
    }
}

// ---------------------------------------------------------------------------------------
// General decimal text

struct DecimalTextCase
{
    const char *name;
    double value;
    // Written with a comma; the other two expectations are derived from it. That works because a
    // comma stands only for the decimal separator and digits are never grouped.
    std::string_view commaText;
};

// Every row is checked under a comma, a point and a multi-byte separator.
void expectDecimalTexts(const std::vector<DecimalTextCase> &cases)
{
    for (const DecimalTextCase &row : cases) {
        SCOPED_TRACE(row.name);
        const std::string comma(row.commaText);
        EXPECT_EQ(generalDecimalText(row.value, ","), comma);
        EXPECT_EQ(generalDecimalText(row.value, "."), replaceAll(comma, ',', "."));
        EXPECT_EQ(generalDecimalText(row.value, ArabicSeparator),
                  replaceAll(comma, ',', ArabicSeparator));
    }
}

// Magnitudes from 0.0001 up to but not including 1E15 are written out, others get an exponent, and
// zero is written without a sign. With fifteen digits 0.1 + 0.2, which is 0.30000000000000004 as a
// double, comes out as "0,3".
TEST(GeneralDecimalText, WritesTheDocumentedExamples)
{
    expectDecimalTexts({
        {"half", 0.5, "0,5"},
        {"whole number", 2.0, "2"},
        {"negative fraction", -12.25, "-12,25"},
        {"smallest fixed", 0.0001, "0,0001"},
        {"largest exponent form below one", 0.00001, "1E-5"},
        {"large with fraction digit", 1.5e20, "1,5E20"},
        {"third", 1.0 / 3.0, "0,333333333333333"},
        {"negative whole number", -499.0, "-499"},
        {"ten to the fifteenth", 1e15, "1E15"},
        {"fifteen nines", 999999999999999.0, "999999999999999"},
        {"point one plus point two", 0.1 + 0.2, "0,3"},
        {"zero", 0.0, "0"},
        {"negative zero", -0.0, "0"},
    });
}

// The rounded value picks the notation, not the original one: 999999999999999.9 rounds up to 1E15
// and gets an exponent, and 9.999999999999999e-5 carries to 0,0001 and loses it. With one nine
// fewer nothing carries and the exponent stays. 100000000000000.5 is an exact tie in binary and
// must go up, where rounding half to even would leave the last digit at 0.
TEST(GeneralDecimalText, RoundsToFifteenDigitsAndPicksTheNotation)
{
    expectDecimalTexts({
        {"carry adds an exponent digit", 9.999999999999999e22, "1E23"},
        {"carry crosses into exponent form", 999999999999999.9, "1E15"},
        {"carry to one", 0.9999999999999999, "1"},
        {"carry to a whole power of ten", 99999.99999999999, "100000"},
        {"carry crosses into fixed form", 9.999999999999999e-5, "0,0001"},
        {"carry inside the digits", 1.2999999999999999e-7, "1,3E-7"},
        {"sixteenth digit five rounds up", 100000000000000.5, "100000000000001"},
        {"sixteenth digit six rounds up", 12345678901234.56, "12345678901234,6"},
        {"eighteen-digit step decides the rounding", 1.234567890123075, "1,23456789012308"},
        {"fifteen digits below the fixed limit", 9.99999999999999e-5, "9,99999999999999E-5"},
        {"fixed with leading fraction zeros", 0.000123, "0,000123"},
        {"thousandth", 0.001, "0,001"},
        {"integer part filled with zeros", 1.2e14, "120000000000000"},
        {"fifteen digits split by the separator", 12345.6789012345, "12345,6789012345"},
        {"above the fixed limit", 123456789012345678.0, "1,23456789012346E17"},
        {"small with several digits", 1.25e-10, "1,25E-10"},
        {"negative large", -1e100, "-1E100"},
        {"negative small", -1.5e-7, "-1,5E-7"},
        {"largest double", std::numeric_limits<double>::max(), "1,79769313486232E308"},
        {"smallest subnormal", std::numeric_limits<double>::denorm_min(), "4,94065645841247E-324"},
    });
}

// The words do not depend on the separator. textToFloat refuses them, so such a value can be
// written but not read back.
TEST(GeneralDecimalText, WritesAWordForValuesThatAreNoNumber)
{
    constexpr double Infinity = std::numeric_limits<double>::infinity();
    EXPECT_EQ(generalDecimalText(std::numeric_limits<double>::quiet_NaN(), ","), "NAN");
    EXPECT_EQ(generalDecimalText(Infinity, ","), "INF");
    EXPECT_EQ(generalDecimalText(-Infinity, ","), "-INF");
}

// ---------------------------------------------------------------------------------------
// Round trips: what the program writes into a value file it must read back unchanged.

void expectRoundTrip(double value, std::string_view separator)
{
    // Works only for values that fifteen digits can name. 0.1 + 0.2 would be written as "0,3" and
    // read back as a different double.
    const std::string text = generalDecimalText(value, separator);
    SCOPED_TRACE(text);
    const double readBack = textToFloat(text, separator);
    EXPECT_EQ(readBack, value);
    // Rules out -0.0 as an input, since it is written as "0" and comes back positive.
    EXPECT_EQ(std::signbit(readBack), std::signbit(value));
}

TEST(DecimalRoundTrip, FifteenDigitValuesReadBackUnderTheSameSeparator)
{
    // Covers both notations, the limits between them and a subnormal, 1e-320. Zero is in the list
    // only with a positive sign.
    const double values[] = {0.5,
                             0.1,
                             -12.25,
                             2.0,
                             -499.0,
                             0.0001,
                             0.00001,
                             1e15,
                             1e22,
                             1e23,
                             999999999999999.0,
                             123456789012345.0,
                             3.14159265358979,
                             -7.5e-5,
                             1.23456789012345e-300,
                             9.99999999999999e307,
                             1e-320,
                             0.0,
                             123.456,
                             6.02214076e23};
    for (std::string_view separator : Separators) {
        for (double value : values) {
            SCOPED_TRACE(value);
            expectRoundTrip(value, separator);
        }
    }
}

// A decimal of up to fifteen random digits in the form d<separator>ddd...E<exponent>.
struct RandomDecimal
{
    // The first digit is never zero, and the separator belongs right after it.
    std::string digits;
    int exponent;

    // Digits "157" with exponent 4 give "1,57E4" under a comma.
    std::string text(std::string_view separator) const
    {
        std::string out = digits.substr(0, 1);
        // A single digit is written without a separator, as in "5E-3".
        if (digits.size() > 1) {
            out += separator;
            out += digits.substr(1);
        }
        return out + "E" + std::to_string(exponent);
    }
};

// Any decimal of up to fifteen digits survives the way through a normal double and back, which is
// why the count stops there. The exponents reach into the subnormals at the low end and past the
// largest double at the high end, as with 9E308.
RandomDecimal randomDecimal(std::mt19937_64 &random)
{
    std::uniform_int_distribution<int> digitCount(1, 15);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> leadingDigit(1, 9);
    std::uniform_int_distribution<int> exponent(-320, 308);
    // Braces evaluate their parts from left to right, so the leading digit is drawn before the
    // exponent. The order of the draws decides which decimals a seed produces.
    RandomDecimal decimal {std::string(1, static_cast<char>('0' + leadingDigit(random))),
                           exponent(random)};
    const int count = digitCount(random);
    // Starts at 1 because the leading digit is already there.
    for (int i = 1; i < count; ++i)
        decimal.digits += static_cast<char>('0' + digit(random));
    return decimal;
}

TEST(DecimalRoundTrip, RandomFifteenDigitDecimalsOverTheWholeRange)
{
    std::mt19937_64 random(20240611);
    int checked = 0;
    // Only decimals within the double range count, so skipped ones do not shorten the test.
    while (checked < 20000) {
        const RandomDecimal decimal = randomDecimal(random);
        std::errc error {};
        const double value = standardRead(decimal.text("."), &error);
        if (error != std::errc())
            continue; // beyond the double range: nothing to write
        // Alternates between the two separators of one byte. The multi-byte one would not work
        // below, where replaceAll gets only the first byte of the separator.
        const std::string_view separator = checked % 2 == 0 ? "," : ".";
        SCOPED_TRACE(decimal.text(separator));
        // Two checks in a row: textToFloat must agree with from_chars on the random text, then
        // both readers must recover the value from what the program writes.
        EXPECT_EQ(textToFloat(decimal.text(separator), separator), value);
        const std::string written = generalDecimalText(value, separator);
        EXPECT_EQ(textToFloat(written, separator), value) << written;
        EXPECT_EQ(standardRead(replaceAll(written, separator.front(), ".")), value) << written;
        // Stops at the first bad value; otherwise a single defect could print thousands of
        // failures.
        if (testing::Test::HasFailure())
            break;
        ++checked;
    }
}

// The significant digits of a general decimal text, without leading or trailing zeros.
std::string significantDigitsOf(std::string_view text)
{
    std::string digits;
    // Without an "E", find returns npos and substr yields the whole text.
    for (char c : text.substr(0, text.find('E'))) {
        if (c >= '0' && c <= '9')
            digits += c;
    }
    // "0.00123" leaves "000123" and then "123"; "120000" leaves "12". If there are only zeros, the
    // first erase empties the string, and in the second npos + 1 wraps to 0, which is still a
    // valid position.
    digits.erase(0, digits.find_first_not_of('0'));
    digits.erase(digits.find_last_not_of('0') + 1);
    return digits;
}

TEST(GeneralDecimalText, RandomDoublesAreWrittenToFifteenDigitsInTheRightNotation)
{
    std::mt19937_64 random(7);
    int checked = 0;
    while (checked < 20000) {
        // Random bits taken as a double spread over all exponents, where a uniform distribution
        // would yield mostly large numbers. They can also form NaN and infinity, which isnormal
        // filters out.
        const double value = std::bit_cast<double>(random());
        // Subnormals lack the precision for a relative bound, and the largest doubles round
        // up past the range, so neither fits this check.
        if (!std::isnormal(value) || std::fabs(value) >= 1e308)
            continue;
        const std::string text = generalDecimalText(value, ".");
        SCOPED_TRACE(text);
        EXPECT_LE(significantDigitsOf(text).size(), 15u);
        const double written = standardRead(text);
        // Rounding to fifteen digits moves a value by at most half a unit of the last one,
        // relative to the value 5e-15 at worst, when the digits start with 1,000. The extra 0.1
        // leaves room for the rounding of the doubles themselves.
        EXPECT_LE(std::fabs(written - value), std::fabs(value) * 5.1e-15);
        // Judged by the written value, since rounding may carry a number across either limit.
        const bool fixed = std::fabs(written) >= 0.0001 && std::fabs(written) < 1e15;
        EXPECT_EQ(text.find('E') == std::string::npos, fixed);
        EXPECT_EQ(text.front() == '-', value < 0);
        if (testing::Test::HasFailure())
            break;
        ++checked;
    }
}

// ---------------------------------------------------------------------------------------
// Colours

struct ColorCase
{
    const char *name;
    std::string_view text;
    Color expected;
};

TEST(TextToColor, ReadsNamesWithoutRegardToCaseAndNumbersAsBitPatterns)
{
    // Red sits in the lowest byte and blue in the third, so 16711680, which is $00FF0000, is blue.
    // A number counts by its 32 bits: -1 becomes 0xFFFFFFFF.
    const ColorCase cases[] = {
        {"name", "clRed", 0x000000FF},
        {"name in capitals", "CLRED", 0x000000FF},
        {"name in lower case", "clred", 0x000000FF},
        {"hex red", "$000000FF", 0x000000FF},
        {"hex blue", "$00FF0000", 0x00FF0000},
        {"hex blue in lower case", "$00ff0000", 0x00FF0000},
        {"decimal blue", "16711680", 0x00FF0000},
        {"unnamed colour", "$00123456", 0x00123456},
        {"system colour name", "clBtnFace", 0xFF00000F},
        {"system colour after the gap", "CLHOTLIGHT", 0xFF00001A},
        {"unnamed system colour", "$FF000019", 0xFF000019},
        {"none", "clNone", 0x1FFFFFFF},
        {"default", "cldefault", 0x20000000},
        {"negative number", "-1", 0xFFFFFFFF},
        {"name with digits", "CL3ddKSHADOW", 0xFF000015},
    };
    for (const ColorCase &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(textToColor(row.text), row.expected);
    }
}

TEST(TextToColor, TextsThatAreNeitherNameNorIntegerFailWithTheIntegerMessage)
{
    // 4294967295 has the same bits as -1 but exceeds the signed decimal range, so it is refused;
    // "$FFFFFFFF" is the form that works. Blanks are not trimmed around names either.
    const RejectedCase cases[] = {
        {"empty", ""},
        {"German word", "Rot"},
        {"name with a letter too many", "clRedd"},
        {"name without prefix", "Red"},
        {"leading blank", " clRed"},
        {"trailing blank", "clRed "},
        {"number too large", "4294967295"},
        {"non-ASCII case variant", "CLÄQUA"},
    };
    for (const RejectedCase &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(conversionMessage([&] { textToColor(row.text); }), integerMessage(row.text));
    }
}

TEST(ColorText, WritesTheNameElseDollarAndEightUpperCaseHexDigits)
{
    // System colours run up to index 30 with a gap at 25, so 0xFF000019 and 0xFF00001F have no
    // name and are written as numbers. The eight digits are always filled up with zeros.
    const struct
    {
        const char *name;
        Color color;
        std::string_view expected;
    } cases[] = {
        {"black", 0x00000000, "clBlack"},
        {"red", 0x000000FF, "clRed"},
        {"unnamed", 0x00123456, "$00123456"},
        {"unnamed with letters", 0x00FF8000, "$00FF8000"},
        {"letters in upper case", 0x00ABCDEF, "$00ABCDEF"},
        {"small value keeps its zeros", 0x00000001, "$00000001"},
        {"system colour", 0xFF00000F, "clBtnFace"},
        {"system colour without a name", 0xFF000019, "$FF000019"},
        {"system colour beyond the table", 0xFF00001F, "$FF00001F"},
        {"none", 0x1FFFFFFF, "clNone"},
        {"default", 0x20000000, "clDefault"},
        {"all bits", 0xFFFFFFFF, "$FFFFFFFF"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(colorText(row.color), row.expected);
    }
}

// A type of the test's own, so that the expected list does not lean on the table it checks.
struct NamedColor
{
    std::string_view name;
    Color value;
};

// The index goes into the low bits below a top byte of FF: index 15 gives 0xFF00000F, the value of
// clBtnFace.
constexpr Color systemColor(std::uint32_t index)
{
    return 0xFF000000u + index;
}

// The names the colour fields have always accepted, in their lookup order.
constexpr NamedColor ExpectedColorNames[] = {
    {"clBlack", 0x00000000},
    {"clMaroon", 0x00000080},
    {"clGreen", 0x00008000},
    {"clOlive", 0x00008080},
    {"clNavy", 0x00800000},
    {"clPurple", 0x00800080},
    {"clTeal", 0x00808000},
    {"clGray", 0x00808080},
    {"clSilver", 0x00C0C0C0},
    {"clRed", 0x000000FF},
    {"clLime", 0x0000FF00},
    {"clYellow", 0x0000FFFF},
    {"clBlue", 0x00FF0000},
    {"clFuchsia", 0x00FF00FF},
    {"clAqua", 0x00FFFF00},
    {"clWhite", 0x00FFFFFF},
    {"clMoneyGreen", 0x00C0DCC0},
    {"clSkyBlue", 0x00F0CAA6},
    {"clCream", 0x00F0FBFF},
    {"clMedGray", 0x00A4A0A0},
    {"clScrollBar", systemColor(0)},
    {"clBackground", systemColor(1)},
    {"clActiveCaption", systemColor(2)},
    {"clInactiveCaption", systemColor(3)},
    {"clMenu", systemColor(4)},
    {"clWindow", systemColor(5)},
    {"clWindowFrame", systemColor(6)},
    {"clMenuText", systemColor(7)},
    {"clWindowText", systemColor(8)},
    {"clCaptionText", systemColor(9)},
    {"clActiveBorder", systemColor(10)},
    {"clInactiveBorder", systemColor(11)},
    {"clAppWorkSpace", systemColor(12)},
    {"clHighlight", systemColor(13)},
    {"clHighlightText", systemColor(14)},
    {"clBtnFace", systemColor(15)},
    {"clBtnShadow", systemColor(16)},
    {"clGrayText", systemColor(17)},
    {"clBtnText", systemColor(18)},
    {"clInactiveCaptionText", systemColor(19)},
    {"clBtnHighlight", systemColor(20)},
    {"cl3DDkShadow", systemColor(21)},
    {"cl3DLight", systemColor(22)},
    {"clInfoText", systemColor(23)},
    {"clInfoBk", systemColor(24)},
    {"clHotLight", systemColor(26)},
    {"clGradientActiveCaption", systemColor(27)},
    {"clGradientInactiveCaption", systemColor(28)},
    {"clMenuHighlight", systemColor(29)},
    {"clMenuBar", systemColor(30)},
    {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
};

// Changes ASCII letters only, independent of the locale, which is enough since the names hold just
// ASCII letters and digits.
std::string upperCase(std::string_view text)
{
    std::string out(text);
    for (char &c : out) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

TEST(ColorNames, HoldEveryNameWithItsValue)
{
    const auto table = colorNames();
    // Must be an ASSERT: the loop runs to the size of the table, and a longer one would index past
    // the end of the expected list.
    ASSERT_EQ(table.size(), std::size(ExpectedColorNames));
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(ExpectedColorNames[i].name);
        // Compared position by position, so a changed order fails as well as a changed name.
        EXPECT_EQ(table[i].name, ExpectedColorNames[i].name);
        EXPECT_EQ(table[i].value, ExpectedColorNames[i].value);
    }
}

TEST(ColorNames, EveryNameConvertsBothWays)
{
    for (const NamedColor &row : ExpectedColorNames) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(textToColor(row.name), row.value);
        EXPECT_EQ(textToColor(upperCase(row.name)), row.value);
        // Holds only while no two names share a value, since a value can be written as just one
        // name. The spelling must match the table exactly, even though reading ignores case.
        EXPECT_EQ(colorText(row.value), row.name);
    }
}

TEST(ColorText, UnnamedColoursReadBackAsTheSameColour)
{
    // Each draw gives a full 32 bits, so about half of the colours have the top bit set and would
    // fail if the reader held hexadecimal to the signed range.
    std::mt19937 random(3);
    for (int i = 0; i < 2000; ++i) {
        const Color color = static_cast<Color>(random());
        const std::string text = colorText(color);
        SCOPED_TRACE(text);
        // A draw that happens to hit a named colour passes too, as its name reads back to the same
        // value.
        EXPECT_EQ(textToColor(text), color);
    }
}

} // namespace
} // namespace oszibel
