#include "files/CacheFolder.h"

#include "files/InOutError.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace oszibel {

namespace {

constexpr char ProgramFolderName[] = "oszibel";

std::string homeFolder()
{
    if (const char *home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
        return home;
    // A session without HOME (a service, a bare sudo) still has an entry in the user database.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry {};
    passwd *found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0
        || found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] == '\0')
        throw InOutError::fromErrno(ENOENT);
    return found->pw_dir;
}

// Each missing folder on the way is made for the user alone; folders that exist are taken as
// they are, whoever made them.
void makeFolders(const std::string &path)
{
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string folder = path.substr(0, end);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            throw InOutError::forPath(errno, folder);
        if (end == std::string::npos)
            break;
    }
    struct stat status
    { };
    if (::stat(path.c_str(), &status) != 0)
        throw InOutError::forPath(errno, path);
    if (!S_ISDIR(status.st_mode))
        throw InOutError::fromErrno(ENOTDIR);
}

} // namespace

std::string cacheFolder()
{
    const char *cacheHome = std::getenv("XDG_CACHE_HOME");
    const std::string base = cacheHome != nullptr && cacheHome[0] == '/' ? std::string(cacheHome)
                                                                         : homeFolder() + "/.cache";
    std::string folder = base;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    folder += '/';
    folder += ProgramFolderName;
    makeFolders(folder);
    return folder;
}

} // namespace oszibel
