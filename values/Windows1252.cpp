#include "values/Windows1252.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iconv.h>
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

} // namespace oszibel
