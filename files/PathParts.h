#pragma once

#include <string>

namespace oszibel {

// A file name split at its last slash, the way the system resolves it: the folder that must
// exist and the name inside it. "a/b.osz" is "a" and "b.osz", "b.osz" is "." and "b.osz",
// "/b.osz" is "/" and "b.osz"; a name ending in a slash has an empty name part.
struct PathParts
{
    std::string folder;
    std::string name;

    static PathParts of(const std::string &path);
};

} // namespace oszibel
