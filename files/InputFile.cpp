#include "files/InputFile.h"

#include "files/InOutError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace oszibel {

InputFile::InputFile(const std::string &path)
    : m_path(path)
{
    // Looking before opening keeps devices whose open() alone does something from being
    // opened at all; looking again at the open file closes the gap in between.
    struct stat status
    { };
    if (::stat(path.c_str(), &status) != 0)
        throw InOutError::forPath(errno, path);
    if (!S_ISREG(status.st_mode))
        throw InOutError(InOutError::FileAccessDenied);

    m_fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (m_fd < 0)
        throw InOutError::forPath(errno, path);
    const bool examined = ::fstat(m_fd, &status) == 0;
    const int error = errno;
    if (!examined || !S_ISREG(status.st_mode)) {
        ::close(m_fd);
        throw examined ? InOutError(InOutError::FileAccessDenied)
                       : InOutError::forPath(error, path);
    }
}

InputFile::~InputFile()
{
    // Nothing was written, so closing cannot lose anything worth reporting.
    ::close(m_fd);
}

std::size_t InputFile::read(char *buffer, std::size_t size)
{
    for (;;) {
        const ssize_t count = ::read(m_fd, buffer, size);
        if (count >= 0)
            return static_cast<std::size_t>(count);
        if (errno != EINTR)
            throw InOutError::forPath(errno, m_path);
    }
}

} // namespace oszibel
