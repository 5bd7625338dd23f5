#pragma once

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace oszibel::testing {

// A fresh folder per test, removed with everything in it afterwards.
class TestFolder
{
public:
    TestFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "oszibel-test-XXXXXX");
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        m_path = pattern;
    }
    ~TestFolder()
    {
        std::error_code ignored;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    TestFolder(const TestFolder &) = delete;
    TestFolder &operator=(const TestFolder &) = delete;

    std::string path(std::string_view name) const { return (m_path / name).string(); }
    const std::filesystem::path &path() const { return m_path; }

    // The names in the folder, to see that nothing was left behind.
    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (const auto &entry : std::filesystem::directory_iterator(m_path))
            result.push_back(entry.path().filename().string());
        std::sort(result.begin(), result.end());
        return result;
    }

private:
    std::filesystem::path m_path;
};

// Works in another folder for as long as it lives: a row that might make something under a
// relative name makes it in a folder of the test's own.
class ScopedCurrentFolder
{
public:
    explicit ScopedCurrentFolder(const std::filesystem::path &folder)
        : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~ScopedCurrentFolder()
    {
        std::error_code ignored;
        std::filesystem::current_path(m_previous, ignored);
    }
    ScopedCurrentFolder(const ScopedCurrentFolder &) = delete;
    ScopedCurrentFolder &operator=(const ScopedCurrentFolder &) = delete;

private:
    std::filesystem::path m_previous;
};

inline void writeBytes(const std::string &path, std::string_view bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readBytes(const std::string &path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error)
        return {};
    std::string bytes(size, '\0');
    std::ifstream file(path, std::ios::binary);
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    return bytes;
}

// A device node of our own in folder, so that a faulty writer can only ever replace that
// one and never the system's. Empty when the system does not let us make one (not root).
inline std::string ownDevice(const TestFolder &folder, const char *name, unsigned major,
                             unsigned minor)
{
    const std::string path = folder.path(name);
    if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(major, minor)) != 0)
        return {};
    return path;
}

// Like /dev/null and /dev/zero.
inline std::string ownNullDevice(const TestFolder &folder)
{
    return ownDevice(folder, "null", 1, 3);
}
inline std::string ownZeroDevice(const TestFolder &folder)
{
    return ownDevice(folder, "zero", 1, 5);
}

// Tests run as root, who may write nearly everywhere; /sys refuses new files even so, which
// makes it the folder for a test of a refused file. Asked of the system directly: where /sys
// takes a file after all, the probe's file goes again and the caller skips its case.
inline bool systemFolderRefusesNewFiles()
{
    const char *const probe = "/sys/oszibel-probe";
    const int fd = ::open(probe, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return true;
    ::close(fd);
    ::unlink(probe);
    return false;
}

// For death-test children only: tests run as root, and root passes every permission check,
// so a test of a write-protected or unreadable file first becomes the unprivileged user.
inline void becomeUnprivileged()
{
    constexpr uid_t Nobody = 65534;
    if (::geteuid() != 0)
        return;
    if (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
        std::_Exit(99);
}

// The folder must let the unprivileged user reach the files in it, and for a test of a
// write-protected file also create files beside it, so that only the file's own protection
// can stop a write.
inline void openToEveryone(const std::filesystem::path &folder)
{
    std::filesystem::permissions(folder, std::filesystem::perms::all);
}

// Whether folder's file system can hold a file without a name (O_TMPFILE), asked of the
// system directly rather than of the code under test.
inline bool hasUnnamedFiles(const std::filesystem::path &folder)
{
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace oszibel::testing
