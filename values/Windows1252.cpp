#include "values/Windows1252.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iconv.h>
#include <set>
#include <stdexcept>
#include <string>

namespace oszibel {

namespace {

constexpr std::array<unsigned char, 5> UnassignedBytes = {0x81, 0x8D, 0x8F, 0x90, 0x9D};

bool isUnassigned(unsigned char byte)
{
    return std::find(UnassignedBytes.begin(), UnassignedBytes.end(), byte) != UnassignedBytes.end();
}

unsigned char byteAt(std::string_view text, std::size_t index)
{
    return static_cast<unsigned char>(text[index]);
}

// The length of the UTF-8 sequence that text starts with, or 1 for a byte that starts none.
std::size_t sequenceLength(std::string_view text)
{
    const unsigned char lead = byteAt(text, 0);
    std::size_t length = 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    if (text.size() < length)
        return 1;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byteAt(text, i) & 0xC0) != 0x80)
            return 1;
    }
    return length;
}

// The character of one piece of text as sequenceLength cuts it, or U+FFFD for a piece that is
// no character: a lone byte, an overlong form, a surrogate, a number beyond Unicode.
char32_t codePoint(std::string_view piece)
{
    constexpr char32_t Unknown = 0xFFFD;
    const unsigned char lead = byteAt(piece, 0);
    if (piece.size() == 1)
        return lead < 0x80 ? lead : Unknown;
    char32_t c = lead & (0x7FU >> piece.size());
    for (std::size_t i = 1; i < piece.size(); ++i)
        c = c << 6 | (byteAt(piece, i) & 0x3FU);
    constexpr std::array<char32_t, 5> Smallest = {0, 0, 0x80, 0x800, 0x10000};
    if (c < Smallest[piece.size()] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return Unknown;
    return c;
}

// What to write for input that iconv refuses, and how much of the input that covers.
struct Replacement
{
    std::string text;
    std::size_t consumed;
};

// One iconv conversion. Opening one costs more than converting a whole file, so each thread
// keeps its two open (see below).
class Converter
{
public:
    Converter(const char *to, const char *from)
        : m_cd(::iconv_open(to, from))
    {
        if (m_cd == reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1)))
            throw std::runtime_error(std::string("No character conversion from ") + from + " to "
                                     + to);
    }
    ~Converter() { ::iconv_close(m_cd); }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    // outputSize must hold the converted input whole. replace(rest) stands in for the input
    // that iconv refuses at the start of rest.
    template<class Replace>
    std::string run(std::string_view input, std::size_t outputSize, Replace &&replace)
    {
        ::iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        std::string output(outputSize, '\0');
        char *in = const_cast<char *>(input.data());
        std::size_t inLeft = input.size();
        char *out = output.data();
        std::size_t outLeft = output.size();
        while (inLeft > 0) {
            if (::iconv(m_cd, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1))
                break;
            // EILSEQ (a byte or character the conversion will not take) and EINVAL (a
            // sequence cut off at the end) are handled alike; E2BIG cannot happen.
            const Replacement replacement = replace(std::string_view(in, inLeft));
            out = std::copy(replacement.text.begin(), replacement.text.end(), out);
            outLeft -= replacement.text.size();
            in += replacement.consumed;
            inLeft -= replacement.consumed;
        }
        output.resize(output.size() - outLeft);
        return output;
    }

private:
    iconv_t m_cd;
};

// Every Windows-1252 character is at most three UTF-8 bytes ("€" is E2 82 AC).
constexpr std::size_t MaxUtf8PerByte = 3;

} // namespace

std::string Windows1252::toUtf8(std::string_view bytes)
{
    thread_local Converter converter("UTF-8", "WINDOWS-1252");
    return converter.run(bytes, bytes.size() * MaxUtf8PerByte, [](std::string_view rest) {
        // Only the unassigned bytes are refused; each is U+0080 + its low bits, C2 xx in UTF-8.
        const char control[] = {'\xC2', rest[0]};
        return Replacement {std::string(control, sizeof control), 1};
    });
}

std::string Windows1252::fromUtf8(std::string_view text)
{
    thread_local Converter converter("WINDOWS-1252", "UTF-8");
    return converter.run(text, text.size(), [](std::string_view rest) {
        const std::size_t length = sequenceLength(rest);
        if (length == 2 && byteAt(rest, 0) == 0xC2 && isUnassigned(byteAt(rest, 1)))
            return Replacement {std::string(1, rest[1]), 2};
        return Replacement {"?", length};
    });
}

std::u32string Windows1252::unstorable(std::string_view text)
{
    // fromUtf8 writes one byte for each piece of the text as sequenceLength cuts it: a
    // character iconv takes is one such piece, and so is whatever it refuses.
    const std::string bytes = fromUtf8(text);
    std::u32string found;
    std::set<char32_t> seen;
    std::size_t at = 0;
    for (const char byte : bytes) {
        if (at >= text.size())
            break;
        const std::string_view piece = text.substr(at, sequenceLength(text.substr(at)));
        at += piece.size();
        if (byte != '?' || piece == "?")
            continue;
        const char32_t c = codePoint(piece);
        if (seen.insert(c).second)
            found += c;
    }
    return found;
}

} // namespace oszibel
