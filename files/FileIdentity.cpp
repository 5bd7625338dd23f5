#include "files/FileIdentity.h"

#include "files/OutputPath.h"
#include "files/PathParts.h"

#include <filesystem>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <system_error>

namespace oszibel {

namespace {

// The kernel's memory devices that take every write and keep nothing: /dev/null and /dev/zero.
bool isDiscardingDevice(const struct stat &status)
{
    return S_ISCHR(status.st_mode)
        && (status.st_rdev == ::makedev(1, 3) || status.st_rdev == ::makedev(1, 5));
}

} // namespace

FileIdentity FileIdentity::ofDescriptor(int descriptor)
{
    FileIdentity identity;
    struct stat status
    { };
    if (::fstat(descriptor, &status) == 0) {
        identity.m_exists = true;
        identity.m_device = status.st_dev;
        identity.m_inode = status.st_ino;
        identity.m_discards = isDiscardingDevice(status);
        return identity;
    }
    // A descriptor that is not open: writing to it fails anyway, but two names of it are
    // still one.
    identity.m_place = "/dev/fd/" + std::to_string(descriptor);
    return identity;
}

FileIdentity FileIdentity::of(const std::string &path)
{
    const OutputPath output = OutputPath::of(path);
    if (output.descriptor >= 0)
        return ofDescriptor(output.descriptor);
    FileIdentity identity;
    struct stat status
    { };
    if (::stat(output.path.c_str(), &status) == 0) {
        identity.m_exists = true;
        identity.m_device = status.st_dev;
        identity.m_inode = status.st_ino;
        identity.m_discards = isDiscardingDevice(status);
        return identity;
    }
    const PathParts parts = PathParts::of(output.path);
    struct stat folder
    { };
    if (!parts.name.empty() && ::stat(parts.folder.c_str(), &folder) == 0
        && S_ISDIR(folder.st_mode)) {
        identity.m_device = folder.st_dev;
        identity.m_inode = folder.st_ino;
        identity.m_place = parts.name;
        return identity;
    }
    // Where even the folder is missing, the spelling is all there is.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(output.path, error);
    identity.m_place
        = (error ? std::filesystem::path(output.path) : absolute).lexically_normal().string();
    return identity;
}

} // namespace oszibel
