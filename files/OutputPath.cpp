/*
 * Follows a name link by link until it reaches one of the process's own descriptors or something
 * that is not a link. Each round tests for a descriptor before it looks at the link, because the
 * entries of a descriptor folder are links themselves and following one would lose the number.
 */
#include "files/OutputPath.h"

#include "files/PathParts.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace oszibel {

namespace {

// As many links as the kernel follows before it gives up (ELOOP).
constexpr int MaxLinks = 40;

bool isNumber(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isdigit(c) != 0;
    });
}

// "/proc/<our pid>/fd" or "/proc/<our pid>/task/<a thread>/fd", which /dev/fd, /proc/self/fd
// and /proc/thread-self/fd all resolve to.
bool isOwnDescriptorFolder(const std::string &folder)
{
    char *resolved = ::realpath(folder.c_str(), nullptr);
    if (resolved == nullptr)
        return false;
    // Copied before the free, since realpath allocates its result when given no buffer.
    const std::string real(resolved);
    std::free(resolved);
    const std::string own = "/proc/" + std::to_string(::getpid());
    // The slash after the pid keeps process 12 from matching /proc/123/fd.
    if (!real.starts_with(own + "/") || !real.ends_with("/fd"))
        return false;
    // For pid 1234, "/proc/1234/task/1240/fd" leaves "/task/1240" and "/proc/1234/fd" leaves
    // nothing; the 3 is the length of "/fd".
    const std::string_view between
        = std::string_view(real).substr(own.size(), real.size() - own.size() - 3);
    if (between.empty())
        return true;
    return between.starts_with("/task/") && isNumber(between.substr(6));
}

std::string linkTarget(const std::string &link)
{
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(link.c_str(), target.data(), target.size());
    if (length < 0)
        return {};
    // readlink adds no terminating null, so only its return value tells where the target ends.
    target.resize(static_cast<std::size_t>(length));
    return target;
}

} // namespace

OutputPath OutputPath::of(const std::string &path)
{
    std::string current = path;
    for (int link = 0; link < MaxLinks; ++link) {
        const PathParts parts = PathParts::of(current);
        if (isNumber(parts.name) && isOwnDescriptorFolder(parts.folder)) {
            int descriptor = -1;
            const auto [end, error] = std::from_chars(
                parts.name.data(), parts.name.data() + parts.name.size(), descriptor);
            // Digits that overflow an int fail here, and the name goes on as an ordinary path.
            if (error == std::errc() && end == parts.name.data() + parts.name.size())
                return {descriptor, {}};
        }
        struct stat status
        { };
        // A missing name ends the walk too, so a dangling link yields the target still to be made.
        if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return {-1, current};
        const std::string target = linkTarget(current);
        if (target.empty())
            return {-1, current};
        if (target.front() == '/') {
            current = target;
        } else if (current.find('/') == std::string::npos) {
            current = target;
        } else {
            // A relative target counts from the link's folder: "a/link" pointing to "b.osz"
            // becomes "a/b.osz".
            current = parts.folder + (parts.folder.ends_with('/') ? "" : "/") + target;
        }
    }
    // A loop of links: whatever is done with the name fails as the system says (ELOOP).
    return {-1, path};
}

} // namespace oszibel
