#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace oszibel {

// The lines of a value file as the reader sees them, taken from the file's bytes in pieces
// of any size. LF or CR LF ends a line, a lone CR is dropped, the byte 0x1A ends the file,
// and lines the file does not have stay empty. Whatever the file holds, only the 18 lines
// are kept, each with at most 32767 characters (a field holds no more), so a huge or
// endless file costs time to scan but never memory.
class ValueFileLines
{
public:
    static constexpr std::size_t LineCount = 18;
    static constexpr std::size_t MaxLineLength = 32767;

    // Takes the next bytes of the file. Returns false once no more are wanted: the 18th line
    // has ended or the end mark was seen.
    bool feed(std::string_view bytes);

    // Line number (0-based) as raw bytes, at most MaxLineLength of them.
    const std::string &line(std::size_t index) const { return m_lines[index]; }
    // Whether the file's line was longer than what line() keeps.
    bool isCut(std::size_t index) const { return m_cut[index]; }

private:
    void append(std::string_view run);
    void endLine();

    std::array<std::string, LineCount> m_lines;
    std::array<bool, LineCount> m_cut {};
    std::size_t m_current = 0;
    bool m_complete = false;
};

} // namespace oszibel
