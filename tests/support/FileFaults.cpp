#include "tests/support/FileFaults.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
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
std::atomic<bool> renameFailed {false};

} // namespace

extern "C" {

int rename(const char *from, const char *to)
{
    static const auto real = realFunction<int (*)(const char *, const char *)>("rename");
    const char *failing = std::getenv("OSZIBEL_FAIL_RENAME_TO");
    if (failing != nullptr && *failing != '\0' && endsInFileName(to, failing)
        && !renameFailed.exchange(true)) {
        errno = EIO;
        return -1;
    }
    return real(from, to);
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
    renameFailed = false;
    ::setenv(variable, value.c_str(), 1);
}

FileFault::~FileFault()
{
    ::unsetenv(m_variable);
}

} // namespace oszibel::testing
