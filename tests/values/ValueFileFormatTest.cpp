/*
 * Checks the value file format in memory, without touching the disk: formatValueFile and
 * parseValueFile separately against written-out lines, then both together in round trips, and also
 * unstorableCharacters and applyLoadedParameters. lissajouStart and LissajouStartLines describe
 * the same set, once as content and once as the eighteen lines of its file. Most tests change a
 * few fields or lines of that pair and compare, so the two have to be changed together. Texts are
 * UTF-8 in the content and Windows-1252 in the file.
 */
#include "curve/Errors.h"
#include "tests/values/ValueFilePrinting.h"
#include "values/ValueFile.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace oszibel {
namespace {

// The last line gets its CR LF too, as the writer ends it. A test that needs a file without the
// final line end cuts the two bytes off itself.
std::string crlfLines(const std::vector<std::string> &lines)
{
    std::string bytes;
    for (const auto &line : lines)
        bytes += line + "\r\n";
    return bytes;
}

// The initial values of the "Lissajou" panel with both flags off.
ValueFileContent lissajouStart()
{
    ValueFileContent content;
    content.kindText = "Lissajou";
    CurveParameters &p = content.parameters;
    p.Loops = 1000;
    p.Steps = 1;
    p.Amplitude1 = 100;
    p.Amplitude2 = 100;
    p.Frequency1 = 1;
    p.Frequency2 = 1;
    p.Phase1 = 0;
    p.Phase2 = 0;
    p.Fade1 = 1;
    p.Fade2 = 1;
    p.PenWidth = 1;
    p.PenColor = ColorBlack;
    content.sinusComment = "Sinus von Oszibel";
    content.lissajouComment = "Lissajou-Figur für Präsentationen";
    content.modulierterSinusComment = "Preis: 5 €";
    return content;
}

// In file order, so the index is the line number less one: 0 the kind, 1 to 11 the numbers, 12 the
// colour, 13 to 15 the comments, 16 and 17 the flags. Tests use these indexes directly. The
// escapes are Windows-1252 bytes, such as \x80 for the euro sign that lissajouStart holds in
// UTF-8.
const std::vector<std::string> LissajouStartLines = {"Lissajou",
                                                     "1000",
                                                     "1",
                                                     "100",
                                                     "100",
                                                     "1",
                                                     "1",
                                                     "0",
                                                     "0",
                                                     "1",
                                                     "1",
                                                     "1",
                                                     "clBlack",
                                                     "Sinus von Oszibel",
                                                     "Lissajou-Figur f\xFCr Pr\xE4sentationen",
                                                     "Preis: 5 \x80",
                                                     "false",
                                                     "false"};

// The text goes in as the message shows it, in UTF-8 and with control bytes already as codes, not
// as the bytes of the file. The kind is "integer" or "floating point"; a colour line counts as an
// integer.
std::string message(const std::string &text, const char *kind)
{
    return "'" + text + "' is not a valid " + kind + " value";
}

// ---- Writing ----

TEST(ValueFileFormat, WritesTheEighteenLinesOfKnownSets)
{
    ValueFileContent start; // the parameter set right after program start
    start.kindText = "Bitte auswählen:";
    const std::vector<std::string> startLines = {"Bitte ausw\xE4hlen:",
                                                 "0",
                                                 "0",
                                                 "0",
                                                 "0",
                                                 "0",
                                                 "0",
                                                 "0",
                                                 "0",
                                                 "0",
                                                 "0",
                                                 "0",
                                                 "clBlack",
                                                 "",
                                                 "",
                                                 "",
                                                 "false",
                                                 "false"};

    struct Case
    {
        const char *name;
        ValueFileContent content;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"Lissajou panel's initial values", lissajouStart(), LissajouStartLines},
        {"start state without a kind", start, startLines},
    };
    for (const auto &c : cases) {
        // Whole numbers are written alike under both separators.
        for (const char *separator : {",", "."}) {
            SCOPED_TRACE(std::string(c.name) + " with " + separator);
            EXPECT_EQ(formatValueFile(c.content, separator), crlfLines(c.lines));
        }
    }
}

TEST(ValueFileFormat, WritesEachLineInItsForm)
{
    ValueFileContent content = lissajouStart();
    CurveParameters &p = content.parameters;
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, so the smallest value
    // has no plain int literal.
    p.Loops = -2147483647 - 1;
    p.Steps = 0.5;
    p.Amplitude1 = -499;
    p.Amplitude2 = 2147483647;
    p.Frequency1 = -12.25;
    p.Frequency2 = 1.5e20;
    // This value and the next lie on the two sides of the change of notation: 0.0001 is still
    // written out as 0,0001, while 0.00001 becomes 1E-5.
    p.Phase1 = 0.0001;
    p.Phase2 = 0.00001;
    // A third has no end in decimal, so it shows the limit of fifteen significant digits. The next
    // value has exactly fifteen digits before the separator and is written without an exponent.
    p.Fade1 = 1.0 / 3.0;
    p.Fade2 = 123456789012345.0;
    p.PenWidth = 0;
    // A colour without a name is written as a dollar sign and eight hexadecimal digits; the value
    // set further down, 0x000000FF, has one and is written as clRed.
    p.PenColor = 0x00FF8000;
    p.Antialias = true;
    p.FadeOn = false;
    // Running values and the kind flag are no part of a file.
    p.Counter = 77.5;
    p.X = 3;
    p.Y = 4;
    p.KindChanged = true;

    const std::vector<std::string> commaLines = {"Lissajou",
                                                 "-2147483648",
                                                 "0,5",
                                                 "-499",
                                                 "2147483647",
                                                 "-12,25",
                                                 "1,5E20",
                                                 "0,0001",
                                                 "1E-5",
                                                 "0,333333333333333",
                                                 "123456789012345",
                                                 "0",
                                                 "$00FF8000",
                                                 LissajouStartLines[13],
                                                 LissajouStartLines[14],
                                                 LissajouStartLines[15],
                                                 "true",
                                                 "false"};
    EXPECT_EQ(formatValueFile(content, ","), crlfLines(commaLines));

    // Five lines differ between the separators. 1E-5 and 123456789012345 are floating point lines
    // as well, but hold no separator and stay as they are.
    std::vector<std::string> pointLines = commaLines;
    pointLines[2] = "0.5";
    pointLines[5] = "-12.25";
    pointLines[6] = "1.5E20";
    pointLines[7] = "0.0001";
    pointLines[9] = "0.333333333333333";
    EXPECT_EQ(formatValueFile(content, "."), crlfLines(pointLines));

    p.PenColor = 0x000000FF;
    p.FadeOn = true;
    const std::string redBytes = formatValueFile(content, ",");
    EXPECT_NE(redBytes.find("\r\nclRed\r\n"), std::string::npos);
    // Twelve bytes are two times "true" with its CR LF, so this checks that the flags are the last
    // lines and that nothing follows them.
    EXPECT_EQ(redBytes.substr(redBytes.size() - 12), "true\r\ntrue\r\n");
}

TEST(ValueFileFormat, ASeparatorTheReaderDoesNotKnowIsWrittenAsAPoint)
{
    ValueFileContent content = lissajouStart();
    content.parameters.Steps = 0.5;
    // The separator is two bytes of UTF-8. Put into the file as it is, it would make a number line
    // that does not convert, so the writer falls back to the point.
    const std::string bytes = formatValueFile(content, "\xD9\xAB"); // Arabic decimal separator
    EXPECT_EQ(bytes, formatValueFile(content, "."));
    // Reading back matters here, since the fallback is there to keep the file loadable.
    EXPECT_EQ(parseValueFile(bytes).parameters.Steps, 0.5);
}

TEST(ValueFileFormat, TextsKeepTheFileInEighteenLines)
{
    struct Case
    {
        const char *name;
        std::string text;
        // What the text becomes in the file. The same text goes into all four text fields, so each
        // of them has to go through the same replacement.
        std::string line;
    };
    // CR and LF each turn into a blank, which is why CR LF gives two. The byte \x1A ends a file
    // for the reader and would cut off the lines after it. Its literal is split because b is a
    // hexadecimal digit and would be taken into the escape.
    const Case cases[] = {
        {"empty", "", ""},
        {"blanks kept", "  zwei  Blanks  ", "  zwei  Blanks  "},
        {"line break", "erste\nzweite", "erste zweite"},
        {"CR LF", "erste\r\nzweite", "erste  zweite"},
        {"end mark",
         "a\x1A"
         "b",
         "a b"},
        {"missing from the code page", "Sinus 中", "Sinus ?"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ValueFileContent content = lissajouStart();
        content.kindText = c.text;
        content.sinusComment = c.text;
        content.lissajouComment = c.text;
        content.modulierterSinusComment = c.text;
        std::vector<std::string> lines = LissajouStartLines;
        lines[0] = lines[13] = lines[14] = lines[15] = c.line;
        EXPECT_EQ(formatValueFile(content, ","), crlfLines(lines));
    }
}

// The characters a save would lose are named from all four texts in the order of the file,
// each once; a set of texts reads back unchanged exactly when none is named.
TEST(ValueFileFormat, NamesTheCharactersTheTextsWouldLose)
{
    struct Case
    {
        const char *name;
        std::string kind;
        std::string sinus;
        std::string lissajou;
        std::string modulierterSinus;
        // One element per code point, so a character outside the basic plane, like the one in the
        // fourth case, counts once.
        std::u32string lost;
    };
    // In the fourth case the kind gives Ω and →, the Sinus comment adds 日 but not the Ω already
    // named, and the Lissajou comment adds 😀 but not the →. In the first case the umlaut, the euro
    // sign and the curved quotes are all in Windows-1252, so nothing is named.
    const Case cases[] = {
        {"every text fits", "Lissajou", "ä € „x“", "(c) Oszibel-Autoren", "", U""},
        {"one comment", "Sinus", "Kreis → Ellipse", "", "", U"→"},
        {"each comment", "Sinus", "Ω", "日", "→", U"Ω日→"},
        {"in the order of the file, each once", "Lissajou", "Ω → Ω", "日 Ω", "→ 😀", U"Ω→日😀"},
        {"a typed kind", "日本", "", "", "", U"日本"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ValueFileContent content = lissajouStart();
        content.kindText = c.kind;
        content.sinusComment = c.sinus;
        content.lissajouComment = c.lissajou;
        content.modulierterSinusComment = c.modulierterSinus;
        EXPECT_EQ(unstorableCharacters(content), c.lost);
        // Ties the warning to the real effect: a character that cannot be stored comes back as a
        // question mark and makes the contents differ. The check fails in both directions, for a
        // loss that is not named and for a name without a loss.
        EXPECT_EQ(parseValueFile(formatValueFile(content, ",")) == content, c.lost.empty());
    }
}

// ---- Reading ----

TEST(ValueFileFormat, ReadsWhatTheLinesSay)
{
    ValueFileContent expected = lissajouStart();
    EXPECT_EQ(parseValueFile(crlfLines(LissajouStartLines)), expected);

    // Several of these forms are accepted by the reader though the writer does not produce them:
    // $10 for the whole number 16, a small e in the exponent and a colour name in capitals. Comma
    // and point also stand side by side in one file, so the separator is settled line by line.
    std::vector<std::string> lines = LissajouStartLines;
    lines[0] = "modulierter Sinus";
    lines[1] = "$10";
    lines[2] = "0,5";
    lines[5] = "1.5E20";
    lines[6] = "-12,25";
    lines[7] = "1e-5";
    lines[11] = "-7";
    lines[12] = "CLRED";
    lines[16] = "true";
    lines[17] = "true";
    expected.kindText = "modulierter Sinus";
    CurveParameters &p = expected.parameters;
    p.Loops = 16;
    p.Steps = 0.5;
    p.Frequency1 = 1.5e20;
    p.Frequency2 = -12.25;
    p.Phase1 = 1e-5;
    p.PenWidth = -7;
    p.PenColor = 0x000000FF;
    p.Antialias = true;
    p.FadeOn = true;
    EXPECT_EQ(parseValueFile(crlfLines(lines)), expected);
}

TEST(ValueFileFormat, ReadsBothDecimalSeparatorsInEveryNumberLine)
{
    // Indexes 3 and 4 are missing because the amplitudes are whole numbers, for which 0,5 is an
    // error.
    const std::size_t numberLines[] = {2, 5, 6, 7, 8, 9, 10}; // 0-based
    for (const std::size_t line : numberLines) {
        // Five spellings of one half; in the last two the exponent moves the separator, as 0.05
        // times 10 is 0.5.
        for (const char *text : {"0,5", "0.5", "5E-1", "0,05E1", "0.05e+1"}) {
            SCOPED_TRACE(std::to_string(line + 1) + ": " + text);
            std::vector<std::string> lines = LissajouStartLines;
            lines[line] = text;
            const CurveParameters p = parseValueFile(crlfLines(lines)).parameters;
            const double values[]
                = {p.Steps, p.Frequency1, p.Frequency2, p.Phase1, p.Phase2, p.Fade1, p.Fade2};
            // Maps a line index to its place in values: 2 goes to 0, and since the amplitudes lie
            // between, 5 goes to 1 and so on up to 10, which goes to 6.
            const std::size_t index = line == 2 ? 0 : line - 4;
            EXPECT_EQ(values[index], 0.5);
        }
    }
}

TEST(ValueFileFormat, ReadingRulesForWholeFiles)
{
    const std::string crlf = crlfLines(LissajouStartLines);
    std::string lf = crlf;
    std::erase(lf, '\r');
    const ValueFileContent full = lissajouStart();

    ValueFileContent short13 = full;
    short13.sinusComment.clear();
    short13.lissajouComment.clear();
    short13.modulierterSinusComment.clear();

    const std::vector<std::string> first13(LissajouStartLines.begin(),
                                           LissajouStartLines.begin() + 13);
    std::string withLoneCr = crlf;
    withLoneCr.insert(withLoneCr.find("1000"), "\r");

    struct Case
    {
        const char *name;
        std::string bytes;
        ValueFileContent expected;
    };
    const Case cases[] = {
        {"CR LF", crlf, full},
        {"LF alone", lf, full},
        {"lone CR dropped", withLoneCr, full},
        {"ends after line 13", crlfLines(first13), short13},
        {"line 13 without its line end",
         crlfLines(first13).substr(0, crlfLines(first13).size() - 2), short13},
        {"end mark after line 13", crlfLines(first13) + "\x1A" + "Kommentar\r\ntrue\r\n", short13},
        {"more than 18 lines", crlf + "not a number\r\ntrue\r\n", full},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseValueFile(c.bytes), c.expected);
    }
}

TEST(ValueFileFormat, OnlyTheExactTextTrueSetsAFlag)
{
    // Unlike a number line, a flag line has no wrong text: whatever is not exactly "true" means
    // off, including other capitals, blanks around the word and numbers.
    struct Case
    {
        const char *text;
        bool flag;
    };
    const Case cases[] = {
        {"true", true}, {"false", false}, {"", false},      {"True", false},  {"TRUE", false},
        {"1", false},   {"true ", false}, {" true", false}, {"truex", false}, {"-1", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // One flag line is changed at a time while the other keeps "false", so a reader that mixed
        // up the two lines would fail for the text "true".
        std::vector<std::string> antialias = LissajouStartLines;
        antialias[16] = c.text;
        EXPECT_EQ(parseValueFile(crlfLines(antialias)).parameters.Antialias, c.flag);
        std::vector<std::string> fadeOn = LissajouStartLines;
        fadeOn[17] = c.text;
        EXPECT_EQ(parseValueFile(crlfLines(fadeOn)).parameters.FadeOn, c.flag);
    }
}

TEST(ValueFileFormat, ALineThatDoesNotConvertNamesItsText)
{
    struct Case
    {
        const char *name;
        // Counted as in the file, hence the subtraction of one when the line is replaced below.
        std::size_t line; // 1-based
        std::string text;
        std::string message;
    };
    // Covers each of the twelve lines that are converted. Values out of range are errors and are
    // not clipped or turned into infinity: 2147483648 is one more than 32 bits hold with a sign,
    // and 1E400 is beyond a double. NaN and INF are refused as words. The byte \xE4 appears in the
    // message as the UTF-8 letter ä.
    const Case cases[] = {
        {"Loops with letters", 2, "12a", message("12a", "integer")},
        {"Loops with a fraction", 2, "1,5", message("1,5", "integer")},
        {"Steps", 3, "abc", message("abc", "floating point")},
        {"Steps with both separators", 3, "1,5.5", message("1,5.5", "floating point")},
        {"Steps beyond the double range", 3, "1E400", message("1E400", "floating point")},
        {"Amplitude1 beyond 32 bits", 4, "2147483648", message("2147483648", "integer")},
        {"Amplitude2, umlaut shown as such", 5, "\xE4", message("ä", "integer")},
        {"Frequency1", 6, "eins", message("eins", "floating point")},
        {"Frequency2 with blank", 7, " 1", message(" 1", "floating point")},
        {"Phase1 empty", 8, "", message("", "floating point")},
        {"Phase2", 9, "NaN", message("NaN", "floating point")},
        {"Fade1", 10, "INF", message("INF", "floating point")},
        {"Fade2", 11, "1,2,3", message("1,2,3", "floating point")},
        {"PenWidth", 12, "$", message("$", "integer")},
        {"PenColor unknown name", 13, "clPink", message("clPink", "integer")},
        {"PenColor empty", 13, "", message("", "integer")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = LissajouStartLines;
        lines[c.line - 1] = c.text;
        try {
            parseValueFile(crlfLines(lines));
            ADD_FAILURE() << "read without error";
        } catch (const ConversionError &error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
}

TEST(ValueFileFormat, TheFirstFailingLineIsReported)
{
    struct Case
    {
        const char *name;
        std::string bytes;
        std::string message;
    };
    std::vector<std::string> twoBad = LissajouStartLines;
    twoBad[3] = "vier";
    twoBad[2] = "drei";
    const std::vector<std::string> first5(LissajouStartLines.begin(),
                                          LissajouStartLines.begin() + 5);
    const Case cases[] = {
        {"line 3 before line 4", crlfLines(twoBad), message("drei", "floating point")},
        {"file ends after line 5", crlfLines(first5), message("", "floating point")},
        {"file ends after line 1", "Sinus\r\n", message("", "integer")},
        {"not a value file at all", "\x89PNG\r\n\x1A\n", message("", "integer")},
        // The control byte as its code, the other one as the character it is in Windows-1252.
        {"binary line 2", "x\r\n\x01\xFF\r\n", message("\\x01\xC3\xBF", "integer")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            parseValueFile(c.bytes);
            ADD_FAILURE() << "read without error";
        } catch (const ConversionError &error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

// A number line cut to the length a field holds must not turn into a number the file never
// said: 40,000 zeros and a 1 are not 0.
TEST(ValueFileFormat, OverlongLinesAreCutAndOverlongNumbersFail)
{
    // Longer than the 32767 characters that a text keeps.
    const std::string longText(40'000, 'k');
    std::vector<std::string> lines = LissajouStartLines;
    lines[0] = longText;
    lines[13] = longText;
    const ValueFileContent content = parseValueFile(crlfLines(lines));
    EXPECT_EQ(content.kindText, std::string(32767, 'k'));
    EXPECT_EQ(content.sinusComment, std::string(32767, 'k'));
    EXPECT_EQ(content.lissajouComment, lissajouStart().lissajouComment);

    struct Case
    {
        const char *name;
        std::size_t line;
        const char *kind;
    };
    // One line for each way of converting: whole number, floating point number and colour, the
    // last reporting itself as an integer.
    const Case cases[] = {
        {"integer", 2, "integer"},
        {"floating point", 3, "floating point"},
        {"colour", 13, "integer"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> numbers = LissajouStartLines;
        // 40,001 characters. The first 32767 are all zeros and would convert to 0 without
        // complaint, so the reader has to fail because of the length. The message then quotes the
        // cut text, not the whole line.
        numbers[c.line - 1] = std::string(40'000, '0') + "1";
        try {
            parseValueFile(crlfLines(numbers));
            ADD_FAILURE() << "read without error";
        } catch (const ConversionError &error) {
            EXPECT_EQ(error.what(), message(std::string(32767, '0'), c.kind));
        }
    }
}

// ---- Round trips ----

// A decimal with at most 15 significant digits, as a user could type it.
double randomTypedValue(std::mt19937_64 &random)
{
    // At most fifteen digits, because a double in its normal range gives back any decimal of that
    // length unchanged; with more digits the comparison after the round trip could fail for
    // rounding alone.
    std::uniform_int_distribution<std::int64_t> digits(0, 999'999'999'999'999);
    // Up to 1E308, and far enough down to reach the subnormal numbers.
    std::uniform_int_distribution<int> exponent(-330, 293);
    // The largest product, 999999999999999E293, stays just below 1E308 and so below the largest
    // double. An overflow would give infinity, which the reader refuses.
    std::uniform_int_distribution<int> sign(0, 1);
    char text[64];
    std::snprintf(text, sizeof text, "%s%" PRId64 "E%d", sign(random) ? "-" : "", digits(random),
                  exponent(random));
    // The text has no decimal separator, so the result does not depend on the locale.
    return std::strtod(text, nullptr);
}

TEST(ValueFileFormat, EveryTypedValueComesBackExactly)
{
    // A fixed seed, so a failing round comes up again in the next run.
    std::mt19937_64 random(20240611);
    std::uniform_int_distribution<std::int32_t> integer(std::numeric_limits<std::int32_t>::min(),
                                                        std::numeric_limits<std::int32_t>::max());
    // The full 32 bits, so the values are not limited to colours with a zero top byte.
    std::uniform_int_distribution<Color> color(0, 0xFFFFFFFF);
    for (int round = 0; round < 3000; ++round) {
        ValueFileContent content = lissajouStart();
        CurveParameters &p = content.parameters;
        for (double *value :
             {&p.Steps, &p.Frequency1, &p.Frequency2, &p.Phase1, &p.Phase2, &p.Fade1, &p.Fade2})
            *value = randomTypedValue(random);
        for (std::int32_t *value : {&p.Loops, &p.Amplitude1, &p.Amplitude2, &p.PenWidth})
            *value = integer(random);
        p.PenColor = color(random);
        // The two remainders give all four combinations of the flags within the first four rounds.
        p.Antialias = round % 2 == 0;
        p.FadeOn = round % 3 == 0;
        for (const char *separator : {",", "."}) {
            const std::string bytes = formatValueFile(content, separator);
            const ValueFileContent back = parseValueFile(bytes);
            if (back != content) {
                // Prints the whole file of the failing round, then leaves the test, since
                // thousands of further rounds could fail in the same way and bury this one.
                ADD_FAILURE() << "round " << round << " with " << separator << ":\n" << bytes;
                return;
            }
        }
    }
}

TEST(ValueFileFormat, EdgeValuesComeBackExactly)
{
    // The values sit at limits: zero with both signs, both sides of the change to exponent form,
    // fifteen digits and one more before the separator, and the ends of the double range.
    // 1.79769313486231e308 ends in 1 because the largest double rounded to fifteen digits would
    // end in 2 and exceed the range. 4.94065645841247e-324 is the smallest value above zero.
    const double values[] = {0.0,
                             -0.0,
                             1e-5,
                             0.0001,
                             999999999999999.0,
                             1e15,
                             0.333333333333333,
                             -1.5e20,
                             1.79769313486231e308,
                             2.2250738585072e-308,
                             4.94065645841247e-324,
                             123456.789012345};
    // Besides ordinary colours there are values with the top bit set, such as 0x80000000 and
    // 0xFFFFFFFF, which do not fit a signed 32-bit number.
    const Color colors[] = {ColorBlack,   0x000000FF, 0x00FF8000, 0x00123456, ColorNone,
                            ColorDefault, 0xFF00000F, 0xFFFFFFFF, 0x80000000};
    for (const double value : values) {
        for (const Color color : colors) {
            // to_string prints six decimals, so the tiniest values appear as 0.000000 in the
            // trace.
            SCOPED_TRACE(std::to_string(value) + " / " + std::to_string(color));
            ValueFileContent content = lissajouStart();
            content.parameters.Steps = value;
            // Puts the opposite sign into the last of the number lines, so each value is tried
            // positive and negative in one pass.
            content.parameters.Fade2 = -value;
            content.parameters.PenColor = color;
            EXPECT_EQ(parseValueFile(formatValueFile(content, ",")), content);
        }
    }
}

// The counterpart of the exact round trips: a calculated value with more digits changes when it is
// saved, and this fixes how.
TEST(ValueFileFormat, MoreThanFifteenDigitsComeBackRoundedToFifteen)
{
    ValueFileContent content = lissajouStart();
    content.parameters.Steps = 1.0 / 3.0;
    // The first fifteen digits end in 345 and the next is a 6, so the last one is rounded up to
    // 346 and not cut off.
    content.parameters.Phase1 = 0.1234567890123456789;
    const ValueFileContent back = parseValueFile(formatValueFile(content, ","));
    EXPECT_EQ(back.parameters.Steps, 0.333333333333333);
    EXPECT_EQ(back.parameters.Phase1, 0.123456789012346);
}

TEST(ValueFileFormat, KindsAndCommentsComeBack)
{
    // The kind is free text for the format, so typed words, the empty text and blanks at the ends
    // must survive as well. "true" makes sure that a text line is not taken for a flag.
    const std::string texts[] = {"Lissajou",
                                 "Sinus",
                                 "modulierter Sinus",
                                 "Anleitung",
                                 "Bitte auswählen:",
                                 "",
                                 "selbst getippt",
                                 "  Blanks  ",
                                 "Größe: 5 € ‚Zitat‘ „Zitat“ … ™ Œuvre",
                                 "true"};
    for (const auto &text : texts) {
        SCOPED_TRACE(text);
        ValueFileContent content = lissajouStart();
        content.kindText = text;
        // The three comments end in different letters, so two swapped lines would be noticed.
        content.sinusComment = text + " S";
        content.lissajouComment = text + " L";
        content.modulierterSinusComment = text + " M";
        EXPECT_EQ(parseValueFile(formatValueFile(content, ".")), content);
    }
}

TEST(ValueFileFormat, LoadedParametersReplaceTheSetButNotTheRunningValues)
{
    // The numbers are all different, so a field that is forgotten or filled from its neighbour
    // shows in the comparison.
    CurveParameters loaded;
    loaded.Counter = 1;
    loaded.X = 2;
    loaded.Y = 3;
    loaded.Loops = 4;
    loaded.Amplitude1 = 5;
    loaded.Amplitude2 = 6;
    loaded.PenWidth = 7;
    loaded.Steps = 8.5;
    loaded.Frequency1 = 9.5;
    loaded.Frequency2 = 10.5;
    loaded.Phase1 = 11.5;
    loaded.Phase2 = 12.5;
    loaded.Fade1 = 13.5;
    loaded.Fade2 = 14.5;
    loaded.FadeOn = true;
    loaded.Antialias = true;
    loaded.KindChanged = false;
    loaded.PenColor = 0x00FF8000;

    CurveParameters target;
    // Counter, X, Y and KindChanged differ from those in loaded, so it can be seen whose values
    // survive.
    target.Counter = -100;
    target.X = -200;
    target.Y = -300;
    target.KindChanged = true;

    // Starts from loaded and takes four fields from target. A field added to CurveParameters is
    // thereby expected to be loaded, unless it is listed here as one that stays.
    CurveParameters expected = loaded;
    expected.Counter = target.Counter;
    expected.X = target.X;
    expected.Y = target.Y;
    expected.KindChanged = target.KindChanged;

    applyLoadedParameters(target, loaded);
    EXPECT_EQ(target, expected);
}

} // namespace
} // namespace oszibel
