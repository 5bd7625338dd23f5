#include "files/AtomicFile.h"

#include "files/PathParts.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace oszibel {

namespace {

std::string createMessage(const std::string &path, int errnoValue)
{
    return "Cannot create file \"" + path + "\". " + std::generic_category().message(errnoValue);
}

[[noreturn]] void fail(const std::string &path, int errnoValue)
{
    throw FileCreateError(path, errnoValue);
}

// The umask without changing it: the kernel reports it since Linux 4.7. Reading it through
// umask() itself would set it for a moment under the feet of any other thread.
mode_t currentUmask()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "Umask:") {
            unsigned long value = 0;
            status >> std::oct >> value;
            if (status)
                return static_cast<mode_t>(value & 0777u);
            break;
        }
        status.ignore(LONG_MAX, '\n');
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// What the target is before we replace it.
struct Target
{
    std::string path; // where the temporary file goes beside and is renamed to
    bool exists = false;
    struct stat status
    { };
};

// A link is followed so that the file it names is replaced and the link itself stays.
std::string resolvedPath(const std::string &path)
{
    struct stat linkStatus
    { };
    if (::lstat(path.c_str(), &linkStatus) != 0 || !S_ISLNK(linkStatus.st_mode))
        return path;
    char *real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr)
        return path;
    std::string result(real);
    std::free(real);
    return result;
}

// Refuses what a direct write would refuse (a write-protected file, a folder) and what a
// rename must never replace: a device or a pipe would be swapped for a plain file.
Target examineTarget(const std::string &givenPath)
{
    if (givenPath.empty())
        fail(givenPath, ENOENT);
    Target target;
    target.path = resolvedPath(givenPath);
    if (PathParts::of(target.path).name.empty())
        fail(givenPath, EISDIR);
    if (::stat(target.path.c_str(), &target.status) != 0) {
        if (errno != ENOENT)
            fail(givenPath, errno);
        return target;
    }
    target.exists = true;
    if (S_ISDIR(target.status.st_mode))
        fail(givenPath, EISDIR);
    if (!S_ISREG(target.status.st_mode))
        fail(givenPath, EACCES);
    if (::access(target.path.c_str(), W_OK) != 0)
        fail(givenPath, errno);
    return target;
}

// The temporary file, removed again unless it was renamed over the target.
class TemporaryFile
{
public:
    explicit TemporaryFile(const std::string &folder)
        : m_path(folder + "/.oszibel-XXXXXX")
        , m_fd(::mkostemp(m_path.data(), O_CLOEXEC))
    { }
    ~TemporaryFile()
    {
        closeQuietly();
        if (!m_renamed)
            ::unlink(m_path.c_str());
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    const std::string &path() const { return m_path; }

    // close() reports late write errors of some file systems, so it is checked.
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }
    void markRenamed() { m_renamed = true; }

private:
    void closeQuietly()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    std::string m_path;
    int m_fd;
    bool m_renamed = false;
};

// 0 on success, else the errno of the failing write.
int writeAll(int fd, std::string_view bytes)
{
    // Large writes are split so that no single call has to be taken whole.
    constexpr std::size_t MaxChunk = std::size_t {1} << 30;
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), std::min(bytes.size(), MaxChunk));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return EIO;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// Keeps a replaced file's owner and mode; a new file gets what open() would have given it.
int applyPermissions(int fd, const Target &target)
{
    if (!target.exists)
        return ::fchmod(fd, 0666 & ~currentUmask()) == 0 ? 0 : errno;
    // Only root may give a file away; for everyone else the owner is already right.
    if (::fchown(fd, target.status.st_uid, target.status.st_gid) != 0) {
        // Not being allowed to is no reason to refuse the save.
    }
    return ::fchmod(fd, target.status.st_mode & 07777) == 0 ? 0 : errno;
}

// Makes the rename itself durable; a folder that cannot be synced does not undo the save.
void syncFolder(const std::string &folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

FileCreateError::FileCreateError(const std::string &path, int errnoValue)
    : ProgramError(createMessage(path, errnoValue))
    , m_errno(errnoValue)
{ }

struct PendingFile::State
{
    State(const std::string &path, Target examined)
        : givenPath(path)
        , target(std::move(examined))
        , folder(PathParts::of(target.path).folder)
        , temporary(folder)
    { }

    std::string givenPath;
    Target target;
    std::string folder;
    TemporaryFile temporary;
};

PendingFile::PendingFile(const std::string &path)
    : m_state(std::make_unique<State>(path, examineTarget(path)))
{
    if (!m_state->temporary.isOpen())
        fail(path, errno);
}

PendingFile::~PendingFile() = default;

const std::string &PendingFile::temporaryPath() const
{
    return m_state->temporary.path();
}

int PendingFile::descriptor() const
{
    return m_state->temporary.fd();
}

void PendingFile::write(std::string_view bytes)
{
    if (const int error = writeAll(m_state->temporary.fd(), bytes))
        fail(m_state->givenPath, error);
}

void PendingFile::commit()
{
    State &state = *m_state;
    if (const int error = applyPermissions(state.temporary.fd(), state.target))
        fail(state.givenPath, error);
    if (::fsync(state.temporary.fd()) != 0)
        fail(state.givenPath, errno);
    if (!state.temporary.close())
        fail(state.givenPath, errno);
    if (::rename(state.temporary.path().c_str(), state.target.path.c_str()) != 0)
        fail(state.givenPath, errno);
    state.temporary.markRenamed();
    syncFolder(state.folder);
}

void writeFileAtomically(const std::string &path, std::string_view bytes)
{
    PendingFile file(path);
    file.write(bytes);
    file.commit();
}

} // namespace oszibel
