#include "files/FileIdentity.h"

#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace oszibel {

FileIdentity FileIdentity::of(const std::string &path)
{
    FileIdentity identity;
    struct stat status
    { };
    if (::stat(path.c_str(), &status) == 0) {
        identity.m_exists = true;
        identity.m_device = status.st_dev;
        identity.m_inode = status.st_ino;
        return identity;
    }
    // A link to a file that does not exist resolves to the link itself, which is what a
    // writer then replaces. Where even the folder is missing, the spelling is all there is.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    std::filesystem::path place = std::filesystem::weakly_canonical(absolute, error);
    if (error)
        place = absolute.lexically_normal();
    identity.m_place = place.string();
    return identity;
}

} // namespace oszibel
