/*
 * Stands between a process and the C library's file calls. The exported functions carry the
 * library's own names, ask the environment whether to disturb the call, and otherwise hand it to
 * the real function. The environment is read anew at each call, so faults can come and go while
 * the process runs. Progress towards the Nth call is kept in process-wide atomics, which FileFault
 * sets to zero before it sets its variable.
 */
#include "tests/support/FileFaults.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

template<class Function>
Function realFunction(const char *name)
{
    // RTLD_NEXT searches the libraries after the one that holds this code; a default lookup could
    // find the wrapper again, which would then call itself without end.
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

bool endsInFileName(std::string_view path, std::string_view name)
{
    const auto slash = path.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return last == name;
}

// Counted since the process started or a fault was last armed in it.
std::atomic<int> fsyncCalls {0};
// Each fsync() fault has its own counter, which advances only while its variable is set, so faults
// armed together do not use up one another's calls. namingCalls advances even with no fault armed.
std::atomic<int> raiseFsyncCalls {0};
std::atomic<int> replaceFsyncCalls {0};
std::atomic<int> namingCalls {0};
std::atomic<bool> renameFailed {false};
std::atomic<bool> namingRaised {false};

// "NAME:SIGNAL": the part before the last colon and the signal number after it.
bool splitAtSignal(const char *setting, std::string_view &before, int &signalNumber)
{
    if (setting == nullptr)
        return false;
    const std::string_view text(setting);
    // The last colon splits, so the name may hold colons itself: "a:b:2" gives "a:b" and 2.
    // `before` points into the environment's own string and must not outlast a change of that
    // variable.
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos)
        return false;
    before = text.substr(0, colon);
    signalNumber = std::atoi(setting + colon + 1);
    return signalNumber > 0;
}

// Whether this call of rename(), link() or linkat() is one of those that are to fail.
bool countedCallFails()
{
    // Counted before the list is looked at, so that a run without this fault still shows
    // namingCallsSoFar() how many calls there are.
    const int call = ++namingCalls;
    const char *failing = std::getenv("OSZIBEL_FAIL_NAMING_CALLS");
    if (failing == nullptr)
        return false;
    const std::string_view list(failing);
    std::size_t at = 0;
    while (at < list.size()) {
        const auto comma = list.find(',', at);
        const std::string item(
            list.substr(at, comma == std::string_view::npos ? list.npos : comma - at));
        // Calls count from 1, so an empty item, read as 0, matches none. With "2,5" the fifth call
        // compares 2, goes on at index 2, finds no further comma and matches 5.
        if (std::atoi(item.c_str()) == call)
            return true;
        if (comma == std::string_view::npos)
            break;
        at = comma + 1;
    }
    return false;
}

// Whether a rename or link into `to` fails, after raising the signal asked for.
bool namingFails(const char *to)
{
    if (countedCallFails())
        return true;
    std::string_view name;
    int signalNumber = 0;
    // The exchange stands last in the condition, since a call with another name must not use up
    // the single signal. After the signal the same call can still fail below.
    if (splitAtSignal(std::getenv("OSZIBEL_RAISE_AT_NAMING"), name, signalNumber)
        && endsInFileName(to, name) && !namingRaised.exchange(true))
        ::raise(signalNumber);
    const char *failing = std::getenv("OSZIBEL_FAIL_RENAME_TO");
    return failing != nullptr && *failing != '\0' && endsInFileName(to, failing)
        && !renameFailed.exchange(true);
}

// "N:KIND:PATH": before the Nth fsync(), PATH becomes an empty folder or a FIFO, or is gone.
void replaceAtFsync()
{
    const char *setting = std::getenv("OSZIBEL_REPLACE_AT_FSYNC");
    if (setting == nullptr)
        return;
    const std::string_view text(setting);
    const auto first = text.find(':');
    const auto second = first == std::string_view::npos ? first : text.find(':', first + 1);
    if (second == std::string_view::npos
        || ++replaceFsyncCalls != std::atoi(std::string(text.substr(0, first)).c_str()))
        return;
    const std::string kind(text.substr(first + 1, second - first - 1));
    const std::string path(text.substr(second + 1));
    // unlink() refuses a folder, so rmdir() is tried next, which removes only an empty one. For a
    // kind other than the two below, nothing is made in its place.
    if (::unlink(path.c_str()) != 0)
        ::rmdir(path.c_str());
    if (kind == "folder")
        ::mkdir(path.c_str(), 0755);
    else if (kind == "fifo")
        ::mkfifo(path.c_str(), 0644);
}

// open() and open64() alike: O_TMPFILE fails where unnamed files are switched off.
template<class Open>
int openWithout(Open real, const char *path, int flags, va_list arguments)
{
    mode_t mode = 0;
    // The caller passes a mode only with these flags, and reading one otherwise is undefined.
    // O_TMPFILE includes the bit of O_DIRECTORY, so the whole mask is compared; otherwise opening
    // a plain folder would pass for an unnamed file.
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE)
        mode = static_cast<mode_t>(va_arg(arguments, int));
    const char *noUnnamed = std::getenv("OSZIBEL_NO_UNNAMED_FILES");
    if ((flags & O_TMPFILE) == O_TMPFILE && noUnnamed != nullptr
        && std::strcmp(noUnnamed, "1") == 0) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return real(path, flags, mode);
}

} // namespace

extern "C" {

int open(const char *path, int flags, ...)
{
    static const auto real = realFunction<int (*)(const char *, int, ...)>("open");
    va_list arguments;
    va_start(arguments, flags);
    const int fd = openWithout(real, path, flags, arguments);
    va_end(arguments);
    return fd;
}

int open64(const char *path, int flags, ...)
{
    static const auto real = realFunction<int (*)(const char *, int, ...)>("open64");
    va_list arguments;
    va_start(arguments, flags);
    const int fd = openWithout(real, path, flags, arguments);
    va_end(arguments);
    return fd;
}

int rename(const char *from, const char *to)
{
    static const auto real = realFunction<int (*)(const char *, const char *)>("rename");
    if (namingFails(to)) {
        errno = EIO;
        return -1;
    }
    return real(from, to);
}

int linkat(int fromFolder, const char *from, int toFolder, const char *to, int flags)
{
    static const auto real
        = realFunction<int (*)(int, const char *, int, const char *, int)>("linkat");
    if (namingFails(to)) {
        errno = EIO;
        return -1;
    }
    return real(fromFolder, from, toFolder, to, flags);
}

int link(const char *from, const char *to)
{
    static const auto real = realFunction<int (*)(const char *, const char *)>("link");
    const char *failing = std::getenv("OSZIBEL_FAIL_LINK");
    // Numbered before the switch below is looked at, so a link refused with EPERM still takes a
    // place in the count shared with rename() and linkat().
    if (countedCallFails()) {
        errno = EIO;
        return -1;
    }
    if (failing != nullptr && std::strcmp(failing, "1") == 0) {
        errno = EPERM;
        return -1;
    }
    return real(from, to);
}

int fsync(int fd)
{
    static const auto real = realFunction<int (*)(int)>("fsync");
    replaceAtFsync();
    std::string_view count;
    int signalNumber = 0;
    if (splitAtSignal(std::getenv("OSZIBEL_RAISE_AT_FSYNC"), count, signalNumber)
        && ++raiseFsyncCalls == std::atoi(std::string(count).c_str()))
        ::raise(signalNumber);
    const char *failing = std::getenv("OSZIBEL_FAIL_FSYNC");
    if (failing != nullptr && ++fsyncCalls == std::atoi(failing)) {
        errno = EIO;
        return -1;
    }
    return real(fd);
}
}

namespace oszibel::testing {

FileFault::FileFault(const char *variable, const std::string &value)
    : m_variable(variable)
{
    // Zeroed before the variable is set, so the next call counts as 1. Arming a second fault also
    // restarts the counts of one still armed.
    fsyncCalls = 0;
    raiseFsyncCalls = 0;
    replaceFsyncCalls = 0;
    namingCalls = 0;
    renameFailed = false;
    namingRaised = false;
    ::setenv(variable, value.c_str(), 1);
}

FileFault::~FileFault()
{
    ::unsetenv(m_variable);
}

int namingCallsSoFar()
{
    return namingCalls;
}

} // namespace oszibel::testing
