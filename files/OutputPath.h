#pragma once

#include <string>

namespace oszibel {

// Where bytes written under a name end up, found out before anything is written.
//
// A name of one of the process's own open descriptors (/dev/stdout, /dev/stderr, /dev/fd/N,
// /proc/self/fd/N, or a link to one of them) stands for that descriptor: opening the name again
// would start the file anew at its beginning, and replacing what it resolves to would replace
// the file a shell redirected the output to, losing what `>>` was to keep.
//
// Any other name is followed through every symbolic link of its last part, also a link to a
// file that does not exist yet, so that the file it names is written and the link stays. Links
// are followed one by one, relative to the folder of the link: a resolved name never gets longer
// than the names on the way, so links in folders deeper than PATH_MAX are followed as well.
struct OutputPath
{
    // The descriptor the name stands for, or -1.
    int descriptor = -1;
    // The file to write, when the name stands for no descriptor.
    std::string path;

    static OutputPath of(const std::string &path);
};

} // namespace oszibel
