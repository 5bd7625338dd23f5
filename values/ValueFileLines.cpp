#include "values/ValueFileLines.h"

namespace oszibel {

namespace {

constexpr char LineFeed = '\n';
constexpr char CarriageReturn = '\r';
constexpr char EndOfFileMark = '\x1A';

// The first LF, CR or end mark. A plain loop: find_first_of compares every byte with
// every mark one by one, which makes a 100 MB line take seconds.
std::size_t findMark(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == LineFeed || c == CarriageReturn || c == EndOfFileMark)
            return i;
    }
    return std::string_view::npos;
}

} // namespace

bool ValueFileLines::feed(std::string_view bytes)
{
    while (!m_complete) {
        const auto special = findMark(bytes);
        append(bytes.substr(0, special));
        if (special == std::string_view::npos)
            break;
        const char mark = bytes[special];
        bytes.remove_prefix(special + 1);
        if (mark == LineFeed)
            endLine();
        else if (mark == EndOfFileMark)
            m_complete = true;
        // A CR is dropped: before an LF it belongs to the line end, alone it is noise.
    }
    return !m_complete;
}

void ValueFileLines::append(std::string_view run)
{
    std::string &line = m_lines[m_current];
    const std::size_t room = MaxLineLength - line.size();
    if (run.size() > room) {
        m_cut[m_current] = true;
        run = run.substr(0, room);
    }
    line.append(run);
}

void ValueFileLines::endLine()
{
    ++m_current;
    m_complete = m_current == LineCount;
}

} // namespace oszibel
