#include "computation/PointFileWriter.h"

#include "files/InOutError.h"
#include "files/WriteAll.h"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <unistd.h>

namespace oszibel {

namespace {

constexpr std::size_t BufferSize = std::size_t {1} << 16;
// "-9223372036854775808" and CR LF.
constexpr std::size_t LongestLine = 22;

} // namespace

PointFileWriter::PointFileWriter(const std::string &path)
    : m_path(path)
    , m_buffer(std::make_unique<char[]>(BufferSize))
{
    m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (m_fd < 0)
        throw InOutError::fromErrno(errno);
}

PointFileWriter::PointFileWriter(int descriptor)
    : m_buffer(std::make_unique<char[]>(BufferSize))
{
    m_fd = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (m_fd < 0)
        throw InOutError::fromErrno(errno);
}

PointFileWriter::~PointFileWriter()
{
    if (m_fd < 0)
        return;
    // Left without close(): a pass ended by an error or was stopped. The points computed
    // before stay in the file, as they would with every line written at once; a write that
    // fails here removes the file, and has nobody left to report to.
    try {
        writeBuffer();
    } catch (const InOutError &) { }
    if (m_fd >= 0)
        ::close(m_fd);
}

void PointFileWriter::writeLine(std::int64_t value)
{
    if (BufferSize - m_used < LongestLine)
        writeBuffer();
    char *line = m_buffer.get() + m_used;
    char *end = std::to_chars(line, line + LongestLine, value).ptr;
    *end++ = '\r';
    *end++ = '\n';
    m_used = static_cast<std::size_t>(end - m_buffer.get());
}

void PointFileWriter::writeBuffer()
{
    if (const int reason = writeAll(m_fd, {m_buffer.get(), m_used})) {
        discard();
        throw InOutError::fromErrno(reason);
    }
    m_used = 0;
}

void PointFileWriter::close()
{
    if (m_fd < 0)
        return;
    writeBuffer();
    const int fd = m_fd;
    m_fd = -1;
    // Some file systems only report a full disk when the file is closed.
    if (::close(fd) != 0) {
        const int reason = errno;
        ::unlink(m_path.c_str());
        throw InOutError::fromErrno(reason);
    }
}

void PointFileWriter::discard()
{
    ::close(m_fd);
    m_fd = -1;
    m_used = 0;
    ::unlink(m_path.c_str());
}

} // namespace oszibel
