#pragma once

#include <string>
#include <sys/types.h>

namespace oszibel {

// What a name stands for when a file is written to it, so that two names of one file are
// found out however they are spelled (coreutils' cp compares files the same way). An existing
// file is its device and inode, whatever the way to it: a symbolic link, a hard link, "./",
// a folder named twice. A file that does not exist yet is the place it would appear at: the
// name in its folder, the folder resolved with every symbolic link followed.
class FileIdentity
{
public:
    static FileIdentity of(const std::string &path);

    bool operator==(const FileIdentity &) const = default;

private:
    bool m_exists = false;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    std::string m_place;
};

} // namespace oszibel
