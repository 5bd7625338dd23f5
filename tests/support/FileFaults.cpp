#include "tests/support/FileFaults.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <string_view>

namespace {

template<class Function>
Function realFunction(const char *name)
{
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
std::atomic<int> raiseFsyncCalls {0};
std::atomic<bool> renameFailed {false};
std::atomic<bool> namingRaised {false};

// "NAME:SIGNAL": the part before the last colon and the signal number after it.
bool splitAtSignal(const char *setting, std::string_view &before, int &signalNumber)
{
    if (setting == nullptr)
        return false;
    const std::string_view text(setting);
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos)
        return false;
    before = text.substr(0, colon);
    signalNumber = std::atoi(setting + colon + 1);
    return signalNumber > 0;
}

// Whether a rename or link into `to` fails, after raising the signal asked for.
bool namingFails(const char *to)
{
    std::string_view name;
    int signalNumber = 0;
    if (splitAtSignal(std::getenv("OSZIBEL_RAISE_AT_NAMING"), name, signalNumber)
        && endsInFileName(to, name) && !namingRaised.exchange(true))
        ::raise(signalNumber);
    const char *failing = std::getenv("OSZIBEL_FAIL_RENAME_TO");
    return failing != nullptr && *failing != '\0' && endsInFileName(to, failing)
        && !renameFailed.exchange(true);
}

} // namespace

extern "C" {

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
    if (failing != nullptr && std::strcmp(failing, "1") == 0) {
        errno = EPERM;
        return -1;
    }
    return real(from, to);
}

int fsync(int fd)
{
    static const auto real = realFunction<int (*)(int)>("fsync");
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
    fsyncCalls = 0;
    raiseFsyncCalls = 0;
    renameFailed = false;
    namingRaised = false;
    ::setenv(variable, value.c_str(), 1);
}

FileFault::~FileFault()
{
    ::unsetenv(m_variable);
}

} // namespace oszibel::testing
