#include "files/AtomicFile.h"

#include "files/HiddenName.h"
#include "files/InterruptCleanup.h"
#include "files/OutputPath.h"
#include "files/PathParts.h"
#include "files/SystemReason.h"
#include "files/WriteAll.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace oszibel {

namespace {

std::string createMessage(const std::string &path, int errnoValue, FileCreateError::Step step)
{
    const char *verb = step == FileCreateError::Step::Write ? "write" : "create";
    return std::string("Cannot ") + verb + " file \"" + path + "\". " + systemReason(errnoValue);
}

[[noreturn]] void fail(const std::string &path, int errnoValue,
                       FileCreateError::Step step = FileCreateError::Step::Create)
{
    throw FileCreateError(path, errnoValue, step);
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

// Refuses what a direct write would refuse (a write-protected file, a folder) and what a
// rename must never replace: a device or a pipe would be swapped for a plain file, and so
// would the file behind one of the process's own descriptors. A link is followed, also one to a
// file that does not exist yet, so that the file it names is written and the link itself stays.
Target examineTarget(const std::string &givenPath)
{
    if (givenPath.empty())
        fail(givenPath, ENOENT);
    const OutputPath output = OutputPath::of(givenPath);
    if (output.descriptor >= 0)
        fail(givenPath, EACCES);
    Target target;
    target.path = output.path;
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

// Makes a new hidden name with fresh() and make(name), trying other names while one exists.
// 0 on success, else the errno of the last attempt.
template<class Fresh, class Make>
int makeHiddenName(std::string &name, Fresh &&fresh, Make &&make)
{
    constexpr int Attempts = 100;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        name = fresh();
        if (make(name.c_str()))
            return 0;
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

// What may stand under a target's name when a file takes it: nothing, or a plain file. Anything
// else appeared there while the work went on (the examination refused it before) and is never
// moved or replaced: a folder is refused as a direct write refuses it, anything else as a
// device is. 0 or that errno; exists tells whether there is a file to replace.
int replaceable(const std::string &path, bool &exists)
{
    struct stat status
    { };
    exists = ::lstat(path.c_str(), &status) == 0;
    if (!exists)
        return errno == ENOENT ? 0 : errno;
    if (S_ISDIR(status.st_mode))
        return EISDIR;
    return S_ISREG(status.st_mode) ? 0 : EACCES;
}

// The name under which the kernel lets anyone reach an open file, also one without a name.
std::string descriptorPath(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

// The file the bytes wait in until they take the target's name: unnamed in the target's
// folder where the file system allows it, else a hidden named file that is watched so that
// an interrupt removes it. Removed again unless it was renamed over the target.
class TemporaryFile
{
public:
    TemporaryFile(const std::string &folder, PendingFile::Waiting waiting)
        : m_folder(folder)
    {
        if (waiting == PendingFile::Waiting::UnnamedWherePossible && openUnnamed())
            return;
        std::string pattern = HiddenName::pattern(folder);
        // No interrupt may come between creating the name and watching it.
        const InterruptCleanup::Hold hold;
        m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (m_fd < 0) {
            m_openError = errno;
            return;
        }
        m_path = pattern;
        m_watch = InterruptCleanup::watch(m_path);
    }
    ~TemporaryFile() { discard(); }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // Why the file could not be made.
    int openError() const { return m_openError; }
    bool isUnnamed() const { return m_unnamed; }
    int fd() const { return m_fd; }
    // The hidden name, once the file has one.
    const std::string &path() const { return m_path; }

    // Gives an unnamed file its hidden name beside the target and closes the file; close()
    // reports late write errors of some file systems, so it is checked. 0 or the errno.
    int nameAndClose()
    {
        if (m_unnamed) {
            const std::string self = descriptorPath(m_fd);
            const InterruptCleanup::Hold hold;
            const int error = makeHiddenName(
                m_path, [this] { return HiddenName::fresh(m_folder); },
                [&self](const char *name) {
                    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name, AT_SYMLINK_FOLLOW) == 0;
                });
            if (error != 0) {
                m_path.clear();
                return error;
            }
            m_watch = InterruptCleanup::watch(m_path);
        }
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

    // Gives an unnamed file the target's name itself, which must not exist yet, and closes
    // it: a new file never has a hidden name that a killed run could leave. 0 or the errno
    // (EEXIST when the target has appeared meanwhile; the file is then still open).
    int linkAs(const std::string &target)
    {
        const std::string self = descriptorPath(m_fd);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) != 0)
            return errno;
        const int fd = m_fd;
        m_fd = -1;
        // The bytes are on the disk already: a failing close cannot lose them any more.
        ::close(fd);
        return 0;
    }

    // Gives the bytes up: the file is closed, a hidden name removed.
    void discard()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        removeName();
    }

    // The name now belongs to the target.
    void markRenamed()
    {
        InterruptCleanup::forget(m_watch);
        m_watch = -1;
        m_path.clear();
    }

private:
    // An unnamed file is only of use when it can be given a name in the end: linking it needs
    // its /proc name (AT_EMPTY_PATH would need a privilege).
    bool openUnnamed()
    {
        const int fd = ::open(m_folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        struct stat status
        { };
        if (::stat(descriptorPath(fd).c_str(), &status) != 0) {
            ::close(fd);
            return false;
        }
        m_fd = fd;
        m_unnamed = true;
        return true;
    }

    // The name goes first and the watch after it, so that an interrupt between the two can
    // at worst try to remove a name that is already gone.
    void removeName()
    {
        if (m_path.empty())
            return;
        ::unlink(m_path.c_str());
        InterruptCleanup::forget(m_watch);
        m_watch = -1;
        m_path.clear();
    }

    std::string m_folder;
    std::string m_path;
    int m_fd = -1;
    bool m_unnamed = false;
    int m_watch = -1;
    int m_openError = 0;
};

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

// Room for the bytes before they are written. 0 or the errno a write would have failed with.
int reserveSpace(int fd, std::uint64_t bytes)
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
        && bytes > limit.rlim_cur)
        return EFBIG;
    if (bytes > 0) {
        // Past the file's end, without making it longer: the writes fill the room in.
        if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes)) == 0)
            return 0;
        if (errno != EOPNOTSUPP && errno != ENOSYS && errno != EINVAL)
            return errno;
    }
    struct statvfs space
    { };
    // Some network file systems do not count their blocks: nothing is known there.
    if (::fstatvfs(fd, &space) != 0 || space.f_blocks == 0)
        return 0;
    // Root may use the blocks kept back for it.
    const auto freeBlocks = ::geteuid() == 0 ? space.f_bfree : space.f_bavail;
    const auto room = static_cast<std::uint64_t>(freeBlocks) * space.f_frsize;
    return room == 0 || room < bytes ? ENOSPC : 0;
}

} // namespace

std::string LeftChanged::message() const
{
    switch (state) {
    case State::Replaced:
        return "Enthält schon die neuen Daten; die alte Datei ließ sich nicht zurückholen";
    case State::Created:
        return "Schon neu angelegt; die Datei ließ sich nicht wieder entfernen";
    case State::Missing:
        break;
    }
    return "Fehlt jetzt; die alte Datei liegt noch unter \"" + keptAs + "\"";
}

FileCreateError::FileCreateError(const std::string &path, int errnoValue, Step step,
                                 std::vector<LeftChanged> leftChanged)
    : ProgramError(createMessage(path, errnoValue, step))
    , m_errno(errnoValue)
    , m_path(path)
    , m_leftChanged(std::move(leftChanged))
{ }

struct PendingFile::State
{
    State(const std::string &path, Target examined, Waiting waiting)
        : givenPath(path)
        , target(std::move(examined))
        , folder(PathParts::of(target.path).folder)
        , temporary(folder, waiting)
    { }
    ~State()
    {
        // A second link of an old file that is still in place is never worth keeping.
        if (!keptOld.empty() && !named && !oldMovedAside)
            dropOld();
    }
    State(const State &) = delete;
    State &operator=(const State &) = delete;

    // Everything that can be done before the target changes, while a signal still only
    // removes hidden names: the file gets its hidden name, and an old target that a later file's
    // failure would have to bring back gets a second, hidden link. A new target needs neither:
    // an unnamed file takes its name directly. 0 or the errno.
    int prepare(bool keepOld)
    {
        bool exists = false;
        if (const int error = replaceable(target.path, exists))
            return error;
        if (temporary.isUnnamed() && temporary.isOpen() && !exists) {
            direct = true;
            return 0;
        }
        if (const int error = temporary.nameAndClose())
            return error;
        if (keepOld && exists)
            return linkOldFile();
        return 0;
    }

    // Puts the file in place of the target, the one step that changes it. 0 or the errno;
    // undo() then brings the target back.
    int takeName(bool keepOld)
    {
        if (direct) {
            const int error = temporary.linkAs(target.path);
            if (error == 0) {
                named = true;
                return 0;
            }
            // Someone made the target meanwhile: a plain file is replaced as any old one is.
            if (error != EEXIST)
                return error;
            bool exists = false;
            if (const int refused = replaceable(target.path, exists))
                return refused;
            if (const int hidden = temporary.nameAndClose())
                return hidden;
            if (keepOld && exists) {
                if (const int kept = linkOldFile())
                    return kept;
            }
        }
        // Without hard links the old file steps aside now, not before: until this moment the
        // target is untouched.
        if (moveOldAside) {
            if (const int error = stepOldAside())
                return error;
        }
        if (::rename(temporary.path().c_str(), target.path.c_str()) != 0)
            return errno;
        temporary.markRenamed();
        named = true;
        return 0;
    }

    // After a failed commit: brings the target back to what it was and removes every hidden
    // name this file made. What could not be brought back is returned.
    std::optional<LeftChanged> undo()
    {
        std::optional<LeftChanged> left;
        if (!keptOld.empty()) {
            if (!named && !oldMovedAside) {
                // A second link; the target itself was never touched.
                dropOld();
            } else if (::rename(keptOld.c_str(), target.path.c_str()) == 0) {
                // Over the new file, if that is there.
                forgetOld();
                named = false;
                oldMovedAside = false;
            } else {
                // The old file cannot come back. An empty name at least gets the new file,
                // and a hidden old copy goes unless it is the only file left.
                if (!named && !temporary.path().empty()
                    && ::rename(temporary.path().c_str(), target.path.c_str()) == 0) {
                    temporary.markRenamed();
                    named = true;
                }
                if (named) {
                    dropOld();
                    left = LeftChanged {givenPath, LeftChanged::State::Replaced, {}};
                } else {
                    // The user's only copy: no signal may remove it any more.
                    InterruptCleanup::forget(keptOldWatch);
                    keptOldWatch = -1;
                    left = LeftChanged {givenPath, LeftChanged::State::Missing, keptOld};
                }
            }
        } else if (named) {
            if (::unlink(target.path.c_str()) == 0)
                named = false;
            else
                left = LeftChanged {givenPath, LeftChanged::State::Created, {}};
        }
        temporary.discard();
        return left;
    }

    // Every file is named: the old one is no longer needed. The name goes first and the watch
    // after it, so that a signal between the two can at worst try to remove a name that is
    // already gone.
    void dropOld()
    {
        if (keptOld.empty())
            return;
        ::unlink(keptOld.c_str());
        forgetOld();
    }

    std::string givenPath;
    Target target;
    std::string folder;
    TemporaryFile temporary;
    bool direct = false; // a new target that the unnamed file is linked to
    bool named = false; // the target holds the new bytes
    std::string keptOld; // the old target's hidden name while a group is being named
    int keptOldWatch = -1;
    bool moveOldAside = false; // no hard links here: the old file steps aside when renamed
    bool oldMovedAside = false; // the old file is under keptOld alone

private:
    // A second, hidden link to the old target, which a signal may remove: the target keeps
    // its own. FAT and some network file systems have no hard links: there the old file is to
    // step aside under a hidden name when the new one takes its place.
    int linkOldFile()
    {
        const InterruptCleanup::Hold hold;
        const int error = makeHiddenName(
            keptOld, [this] { return HiddenName::fresh(folder); },
            [this](const char *name) { return ::link(target.path.c_str(), name) == 0; });
        if (error == 0) {
            keptOldWatch = InterruptCleanup::watch(keptOld);
            return 0;
        }
        keptOld.clear();
        if (error == EPERM || error == EOPNOTSUPP || error == EMLINK) {
            // A folder cannot be linked either: what appeared since prepare() is looked at once
            // more, so that only a plain file ever steps aside.
            bool exists = false;
            if (const int refused = replaceable(target.path, exists))
                return refused;
            moveOldAside = true;
            return 0;
        }
        return error;
    }

    // Only while signals wait: one now would leave the target missing. The name ends in "-alt"
    // so that a later run, which cannot tell whether the target is missing, never removes it.
    int stepOldAside()
    {
        bool exists = false;
        if (const int refused = replaceable(target.path, exists))
            return refused;
        if (!exists)
            return 0;
        const int error = makeHiddenName(
            keptOld, [this] { return HiddenName::freshSteppedAside(folder); },
            [this](const char *name) {
                struct stat existing
                { };
                if (::lstat(name, &existing) == 0) {
                    errno = EEXIST;
                    return false;
                }
                return ::rename(target.path.c_str(), name) == 0;
            });
        if (error != 0) {
            keptOld.clear();
            return error;
        }
        keptOldWatch = InterruptCleanup::watch(keptOld);
        oldMovedAside = true;
        return 0;
    }

    void forgetOld()
    {
        keptOld.clear();
        InterruptCleanup::forget(keptOldWatch);
        keptOldWatch = -1;
    }
};

PendingFile::PendingFile(const std::string &path, Waiting waiting)
    : m_state(std::make_unique<State>(path, examineTarget(path), waiting))
{
    if (!m_state->temporary.isOpen())
        fail(path, m_state->temporary.openError());
    InterruptCleanup::install();
    // What a killed run left beside its targets goes before this one adds its own.
    HiddenName::removeLeftovers(m_state->folder);
}

PendingFile::~PendingFile() = default;

int PendingFile::descriptor() const
{
    return m_state->temporary.fd();
}

bool PendingFile::isUnnamed() const
{
    return m_state->temporary.isUnnamed();
}

void PendingFile::write(std::string_view bytes)
{
    if (const int error = writeAll(m_state->temporary.fd(), bytes))
        fail(m_state->givenPath, error, FileCreateError::Step::Write);
}

void PendingFile::reserve(std::uint64_t bytes)
{
    if (const int error = reserveSpace(m_state->temporary.fd(), bytes))
        fail(m_state->givenPath, error, FileCreateError::Step::Write);
}

void PendingFile::commit()
{
    PendingFile *const self = this;
    commitTogether({&self, 1});
}

void PendingFile::commitTogether(std::span<PendingFile *const> files, const std::string &doneNote)
{
    // Until the first file takes its name, a signal changes nothing: the files without a
    // name vanish with the process, hidden names are watched and removed.
    for (PendingFile *file : files) {
        State &state = *file->m_state;
        if (const int error = applyPermissions(state.temporary.fd(), state.target))
            fail(state.givenPath, error);
        if (::fsync(state.temporary.fd()) != 0)
            fail(state.givenPath, errno, FileCreateError::Step::Write);
    }
    // Every file is undone, the last first, before the failure is reported.
    const auto failAll = [files](std::size_t failing, int error) {
        std::vector<LeftChanged> left;
        for (std::size_t j = files.size(); j-- > 0;) {
            if (auto changed = files[j]->m_state->undo())
                left.insert(left.begin(), std::move(*changed));
        }
        throw FileCreateError(files[failing]->m_state->givenPath, error,
                              FileCreateError::Step::Create, std::move(left));
    };
    for (std::size_t i = 0; i < files.size(); ++i) {
        State &state = *files[i]->m_state;
        if (const int error = state.prepare(i + 1 < files.size()))
            failAll(i, error);
    }
    {
        // From the first name to the last, signals wait: every file is named or put back.
        const InterruptCleanup::Hold hold;
        for (std::size_t i = 0; i < files.size(); ++i) {
            State &state = *files[i]->m_state;
            if (const int error = state.takeName(i + 1 < files.size()))
                failAll(i, error);
        }
        if (!doneNote.empty())
            InterruptCleanup::noteBeforeDying(doneNote);
    }
    // The old files' hidden links are watched: a signal from here on removes them too.
    for (PendingFile *file : files)
        file->m_state->dropOld();
    // Outputs side by side share their folder, which needs its names made lasting once.
    std::vector<std::string> synced;
    for (PendingFile *file : files) {
        const std::string &folder = file->m_state->folder;
        if (std::find(synced.begin(), synced.end(), folder) == synced.end()) {
            syncFolder(folder);
            synced.push_back(folder);
        }
    }
}

void writeFileAtomically(const std::string &path, std::string_view bytes)
{
    PendingFile file(path);
    file.write(bytes);
    file.commit();
}

} // namespace oszibel
