#pragma once

#include <string>
#include <string_view>

namespace oszibel {

// Value files hold their texts as single Windows-1252 bytes ("ä" is 0xE4, "€" 0x80), so
// files move between this program and older ones unchanged. The program's own texts are UTF-8.
class Windows1252
{
public:
    // Every byte has a character: the five bytes the code page leaves unassigned (0x81, 0x8D,
    // 0x8F, 0x90, 0x9D) become the control characters of the same number, as on Windows.
    static std::string toUtf8(std::string_view bytes);

    // A character the code page lacks, or a byte that is no valid UTF-8, is written as "?".
    // The five control characters above go back to their bytes, so any file reads and
    // writes back byte for byte.
    static std::string fromUtf8(std::string_view text);

    // The characters that fromUtf8 writes as "?" (not a "?" of the text itself), each once,
    // in the order they first appear; a byte that is no valid UTF-8 counts as U+FFFD.
    static std::u32string unstorable(std::string_view text);
};

} // namespace oszibel
