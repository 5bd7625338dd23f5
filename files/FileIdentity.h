#pragma once

#include <string>
#include <sys/types.h>

namespace oszibel {

// What a name stands for when a file is written to it, so that two names of one file are
// found out however they are spelled (coreutils' cp compares files the same way). An existing
// file is its device and inode, whatever the way to it: a symbolic link, a hard link, "./",
// a folder named twice, a bind mount, one of the process's own descriptors (/dev/stdout). A
// file that does not exist yet is the place it would appear at: its folder's device and inode
// and its name in it, so that every spelling that reaches that folder is one place. A link to
// a missing file is that file, which a writer creates through the link.
class FileIdentity
{
public:
    static FileIdentity of(const std::string &path);
    // An open descriptor of the process, as standard output stands for "-".
    static FileIdentity ofDescriptor(int descriptor);

    bool operator==(const FileIdentity &) const = default;

    // Whether whatever is written there is thrown away (/dev/null), so that two outputs into it
    // lose nothing either.
    bool discardsWrites() const { return m_discards; }

private:
    bool m_exists = false;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    bool m_discards = false;
    std::string m_place; // the name in its folder, or where even the folder is missing, the
                         // whole spelling
};

} // namespace oszibel
