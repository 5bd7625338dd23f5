/*
 * Feeds byte strings to the line splitter of value files and checks which text it keeps, when it
 * stops asking for input and how it limits long lines. The tests walk tables of cases and build a
 * fresh splitter per case, since the object accumulates what it is fed. Lines are read back by
 * index after the last feed().
 */
#include "values/ValueFileLines.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace oszibel {
namespace {

// Reads back all 18 slots, also those the input never reached, so text that strays into a later
// line fails the comparison.
std::vector<std::string> linesOf(const ValueFileLines &lines)
{
    std::vector<std::string> result;
    for (std::size_t i = 0; i < ValueFileLines::LineCount; ++i)
        result.push_back(lines.line(i));
    return result;
}

// The expected first lines, padded with the empty lines a short file reads as.
std::vector<std::string> padded(std::vector<std::string> lines)
{
    lines.resize(ValueFileLines::LineCount);
    return lines;
}

// Ends the last line too, so a count of 17 leaves the splitter at the start of the 18th line.
std::string numberedLines(int count, std::string_view lineEnd)
{
    std::string bytes;
    for (int i = 1; i <= count; ++i)
        bytes += std::to_string(i) + std::string(lineEnd);
    return bytes;
}

TEST(ValueFileLines, SplitsLikeTheReaderAlwaysHas)
{
    struct Case
    {
        const char *name;
        std::string bytes;
        std::vector<std::string> lines;
    };
    // Some literals are split because a hex escape swallows every hex digit after it: "\x1Aa"
    // would be one escape, not the end mark and an a. The text with a NUL passes its length, 5, as
    // a plain literal would stop at the NUL.
    const Case cases[] = {
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"LF alone", "a\nb\n", {"a", "b"}},
        {"no line end after the last line", "a\r\nb", {"a", "b"}},
        {"lone CR is dropped", "a\rb\r\nc", {"ab", "c"}},
        {"CR at the very end", "a\r", {"a"}},
        {"CR CR LF", "a\r\r\nb", {"a", "b"}},
        {"LF CR", "a\n\rb", {"a", "b"}},
        {"end mark ends the file", "a\r\nb\x1A\r\nc\r\n", {"a", "b"}},
        {"end mark first",
         "\x1A"
         "a\r\n",
         {}},
        {"empty file", "", {}},
        {"blank and empty lines kept", "\r\n \r\n\r\n  x  \r\n", {"", " ", "", "  x  "}},
        {"NUL is a character", std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}},
        {"high bytes untouched", "\xE4\x80\r\n", {"\xE4\x80"}},
        {"only 18 lines are read",
         numberedLines(25, "\r\n"),
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16",
          "17", "18"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ValueFileLines whole;
        whole.feed(c.bytes);
        EXPECT_EQ(linesOf(whole), padded(c.lines));

        // The file arrives in pieces of any size; a CR LF split between two is still one end.
        ValueFileLines byByte;
        for (const char byte : c.bytes)
            byByte.feed(std::string_view(&byte, 1));
        EXPECT_EQ(linesOf(byByte), padded(c.lines));
    }
}

TEST(ValueFileLines, WantsMoreOnlyUntilTheLastLineOrTheEndMark)
{
    struct Case
    {
        const char *name;
        std::string bytes;
        bool wantsMore;
    };
    const Case cases[] = {
        {"17 lines", numberedLines(17, "\r\n"), true},
        {"18th line without its end", numberedLines(17, "\r\n") + "18", true},
        {"18 lines", numberedLines(18, "\n"), false},
        {"millions of lines", numberedLines(2'000'000, "\r\n"), false},
        {"end mark", "a\x1A", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ValueFileLines lines;
        EXPECT_EQ(lines.feed(c.bytes), c.wantsMore);
        EXPECT_EQ(lines.feed("more"), c.wantsMore);
    }
}

TEST(ValueFileLines, KeepsAtMostWhatAFieldHoldsAndSaysSo)
{
    constexpr std::size_t Max = ValueFileLines::MaxLineLength;
    struct Case
    {
        const char *name;
        std::size_t length;
        bool cut;
    };
    const Case cases[] = {
        {"one short of the limit", Max - 1, false},
        {"exactly the limit", Max, false},
        {"one more", Max + 1, true},
        {"a million", 1'000'000, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ValueFileLines lines;
        // With Max + 1 characters, 32 pieces fill the line to 32000 and leave room for 767; the
        // next piece brings 768 before its CR, so one is dropped and the line is marked as cut.
        const std::string bytes = std::string(c.length, 'x') + "\r\nnext\r\n";
        // Fed in pieces, so the limit must hold across them.
        for (std::size_t at = 0; at < bytes.size(); at += 1000)
            lines.feed(std::string_view(bytes).substr(at, 1000));
        EXPECT_EQ(lines.line(0), std::string(std::min(c.length, Max), 'x'));
        EXPECT_EQ(lines.isCut(0), c.cut);
        // The LF after an overlong line still counts, so the text behind it gets its own line and
        // its own cut flag.
        EXPECT_EQ(lines.line(1), "next");
        EXPECT_FALSE(lines.isCut(1));
    }
}

} // namespace
} // namespace oszibel
