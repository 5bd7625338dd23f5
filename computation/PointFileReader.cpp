#include "computation/PointFileReader.h"

#include "files/InOutError.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace oszibel {

namespace {

constexpr std::size_t BufferSize = std::size_t {1} << 16;
// Enough for any 32-bit value with room to spare; a longer run of digits is no such value.
constexpr std::size_t LongestNumber = 64;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

[[noreturn]] void invalidNumber()
{
    throw InOutError(InOutError::InvalidNumericInput);
}

} // namespace

PointFileReader::PointFileReader(const std::string &path)
    : m_buffer(std::make_unique<char[]>(BufferSize))
{
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        throw InOutError::fromErrno(errno);
}

PointFileReader::~PointFileReader()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void PointFileReader::close()
{
    if (m_fd < 0)
        return;
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        throw InOutError::fromErrno(errno);
}

// Reads until `wanted` bytes are buffered or the file ends; false when none is buffered.
bool PointFileReader::fill(std::size_t wanted)
{
    while (m_end - m_begin < wanted && !m_atEnd) {
        if (m_begin > 0) {
            std::memmove(m_buffer.get(), m_buffer.get() + m_begin, m_end - m_begin);
            m_end -= m_begin;
            m_begin = 0;
        }
        const ssize_t n = ::read(m_fd, m_buffer.get() + m_end, BufferSize - m_end);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw InOutError::fromErrno(errno);
        }
        if (n == 0)
            m_atEnd = true;
        m_end += static_cast<std::size_t>(n);
    }
    return m_end > m_begin;
}

void PointFileReader::skipBlanks()
{
    do {
        while (m_begin < m_end && isBlank(m_buffer[m_begin]))
            ++m_begin;
    } while (m_begin == m_end && fill(1));
}

void PointFileReader::skipRestOfLine()
{
    // The usual case: the number's line ends right after it.
    if (m_end - m_begin >= 2 && m_buffer[m_begin] == '\r' && m_buffer[m_begin + 1] == '\n') {
        m_begin += 2;
        return;
    }
    while (fill(1)) {
        const char *start = m_buffer.get() + m_begin;
        const void *lineEnd = std::memchr(start, '\n', m_end - m_begin);
        if (lineEnd) {
            m_begin += static_cast<std::size_t>(static_cast<const char *>(lineEnd) - start) + 1;
            return;
        }
        m_begin = m_end;
    }
}

std::int32_t PointFileReader::readLine()
{
    skipBlanks();
    if (m_end - m_begin < LongestNumber && !fill(LongestNumber))
        throw InOutError(InOutError::ReadBeyondEndOfFile);
    const char *first = m_buffer.get() + m_begin;
    const char *last = m_buffer.get() + m_end;
    // from_chars takes a minus but no plus.
    if (*first == '+' && last - first > 1 && first[1] != '-')
        ++first;
    std::int32_t value = 0;
    const auto [next, error] = std::from_chars(first, last, value);
    if (error != std::errc {})
        invalidNumber();
    // The number must end at a blank or at the end of the file, not inside a longer word.
    if (next == last ? !m_atEnd : !isBlank(*next))
        invalidNumber();
    m_begin = static_cast<std::size_t>(next - m_buffer.get());
    skipRestOfLine();
    return value;
}

} // namespace oszibel
