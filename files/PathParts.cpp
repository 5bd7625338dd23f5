/*
 * Splits a path by its text alone, without asking the file system.
 */
#include "files/PathParts.h"

namespace oszibel {

PathParts PathParts::of(const std::string &path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    // Skips repeated slashes: "a//b" gives "a", "//b" gives "/".
    const auto folderEnd = path.find_last_not_of('/', slash);
    const std::string folder = folderEnd == std::string::npos ? "/" : path.substr(0, folderEnd + 1);
    return {folder, path.substr(slash + 1)};
}

} // namespace oszibel
