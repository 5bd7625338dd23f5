/*
 * Loops around write and pwrite until every byte is taken, since either call may accept only part
 * of what it is given. Failures come back as errno values; empty input returns 0 without a system
 * call.
 */
#include "files/WriteAll.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <poll.h>
#include <unistd.h>

namespace oszibel {

int writeAll(int fd, std::string_view bytes)
{
    // No single call has to take a gigabyte whole.
    constexpr std::size_t MaxChunk = std::size_t {1} << 30;
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), std::min(bytes.size(), MaxChunk));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // Sleeps without a time limit until the descriptor is ready or reports an error,
                // instead of spinning; the next write then shows which.
                pollfd ready {fd, POLLOUT, 0};
                ::poll(&ready, 1, -1);
                continue;
            }
            return errno;
        }
        // No progress and no errno: without this the loop could run for ever.
        if (written == 0)
            return EIO;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

int writeAllAt(int fd, std::uint64_t offset, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written
            = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return EIO;
        bytes.remove_prefix(static_cast<std::size_t>(written));
        // Must advance together with the view, or the rest would overwrite the part just written.
        offset += static_cast<std::uint64_t>(written);
    }
    return 0;
}

} // namespace oszibel
