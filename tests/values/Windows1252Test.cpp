/*
 * Checks the conversion between Windows-1252 and UTF-8 in both directions, and the list of
 * characters lost on the way to Windows-1252. For single bytes the expected UTF-8 is computed
 * here, from byte to character and then from character to UTF-8, so the converter is compared with
 * an independent result. The other expectations are written out in tables.
 */
#include "values/Windows1252.h"

#include <array>
#include <gtest/gtest.h>
#include <string>

namespace oszibel {
namespace {

// The code page's upper half as published, written out here so that the test does not ask
// the library it checks. 0xA0 to 0xFF are the Latin-1 characters of the same number; the
// five unassigned bytes stand for the control characters of their own number.
constexpr std::array<char32_t, 32> Row80To9F = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t characterOf(unsigned byte)
{
    // 0x80 takes entry 0, U+20AC, and 0x9F takes entry 31, U+0178; 0xE4 lies outside the row and
    // stays U+00E4.
    return byte >= 0x80 && byte <= 0x9F ? Row80To9F[byte - 0x80] : char32_t(byte);
}

std::string utf8Of(char32_t c)
{
    // Cuts out one group of bits and adds the UTF-8 marker. U+20AC gives 2 | 0xE0, 2 | 0x80 and
    // 0x2C | 0x80, which is E2 82 AC.
    const auto bits = [c](unsigned shift, unsigned mask, unsigned marker) {
        return static_cast<char>(((static_cast<unsigned>(c) >> shift) & mask) | marker);
    };
    if (c < 0x80)
        return std::string(1, static_cast<char>(c));
    if (c < 0x800)
        return {bits(6, 0x1F, 0xC0), bits(0, 0x3F, 0x80)};
    // Three bytes reach up to U+FFFF, enough for the table above, whose largest entry is U+2122; a
    // larger character would lose its top bits.
    return {bits(12, 0x0F, 0xE0), bits(6, 0x3F, 0x80), bits(0, 0x3F, 0x80)};
}

TEST(Windows1252, EveryByteIsOneCharacterAndComesBack)
{
    for (unsigned byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        const std::string raw(1, static_cast<char>(byte));
        const std::string text = utf8Of(characterOf(byte));
        EXPECT_EQ(Windows1252::toUtf8(raw), text);
        EXPECT_EQ(Windows1252::fromUtf8(text), raw);
    }
}

TEST(Windows1252, TextsBothWays)
{
    struct Case
    {
        const char *name;
        std::string text;
        std::string bytes;
    };
    const Case cases[] = {
        {"ASCII", "Lissajou", "Lissajou"},
        {"empty", "", ""},
        {"prompt", "Bitte auswählen:", "Bitte ausw\xE4hlen:"},
        {"umlauts and sharp s", "ÄÖÜäöüß", "\xC4\xD6\xDC\xE4\xF6\xFC\xDF"},
        {"euro sign", "5 €", "5 \x80"},
        {"blanks kept", "  a  ", "  a  "},
        {"NUL inside", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Windows1252::fromUtf8(c.text), c.bytes);
        EXPECT_EQ(Windows1252::toUtf8(c.bytes), c.text);
    }
}

TEST(Windows1252, WhatTheCodePageLacksBecomesAQuestionMark)
{
    struct Case
    {
        const char *name;
        std::string text;
        std::string bytes;
    };
    // The number of question marks follows how the bytes are cut. E2 announces three bytes but
    // only two are left, so E2 and 82 are replaced one by one, while ED A0 80 has the shape of a
    // whole sequence and gives a single "?".
    const Case cases[] = {
        {"Chinese", "中文", "??"},
        {"outside the basic plane", "a😀b", "a?b"},
        {"between known ones", "ä中€", "\xE4?\x80"},
        {"Greek", "π", "?"},
        {"byte that starts nothing",
         "a\xFF"
         "b",
         "a?b"},
        {"stray continuation byte",
         "a\x80"
         "b",
         "a?b"},
        {"sequence cut off at the end", "a\xE2\x82", "a??"},
        {"encoded surrogate", "\xED\xA0\x80", "?"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Windows1252::fromUtf8(c.text), c.bytes);
    }
}

// What is lost is named before a file is written: exactly the characters that become "?",
// each once, in the order of the text.
TEST(Windows1252, NamesWhatWouldBecomeAQuestionMark)
{
    struct Case
    {
        const char *name;
        std::string text;
        std::u32string lost;
    };
    // U+FFFD stands for pieces that are no character: E0 80 AF would decode to 0x2F, too small a
    // number for three bytes.
    const Case cases[] = {
        {"all in the code page", "Bitte auswählen: 5 € „ok“", U""},
        {"Japanese, arrow, Greek", "日 → Ω", U"日→Ω"},
        {"each once, in the order of the text", "Ω日Ω→日a→", U"Ω日→"},
        {"a question mark of the text itself", "Was? 日?", U"日"},
        {"outside the basic plane", "a😀b", U"😀"},
        {"control characters of the unassigned bytes", "\xC2\x81\xC2\x9D", U""},
        {"byte that starts nothing",
         "a\xFF"
         "b",
         U"\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", U"\uFFFD"},
        {"overlong form", "\xE0\x80\xAF", U"\uFFFD"},
        {"empty", "", U""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Windows1252::unstorable(c.text), c.lost);
    }
    // Includes 0x3F, the question mark itself, which must not be taken for a replacement.
    for (unsigned byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        EXPECT_EQ(Windows1252::unstorable(utf8Of(characterOf(byte))), U"");
    }
}

} // namespace
} // namespace oszibel
