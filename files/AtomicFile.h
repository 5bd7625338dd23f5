#pragma once

#include "curve/Errors.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace oszibel {

// An output of a failed commit that could not be brought back to what it was. Only a second
// fault while the first is being undone leaves one: a disk that fails twice in a row.
struct LeftChanged
{
    enum class State {
        Replaced, // holds its new bytes; the old file could not take its name again and is gone
        Created, // a new file that could not be removed again
        Missing, // neither file could take the name; the old one waits under keptAs
    };
    std::string path; // as the caller named it
    State state = State::Replaced;
    std::string keptAs;

    // What the output holds now, in a sentence without its full stop.
    std::string message() const;
};

// A file that could not be written. The message is the classic file-creation error,
// "Cannot create file "<name>". <reason>", with the system's reason (systemReason()), or where
// the file was made but its bytes could not be written (a full disk, a late error of the disk),
// "Cannot write file "<name>". <reason>"; errnoValue lets callers that report files by number
// (value files) map it to their own message, path tells a caller that wrote several files which
// one failed, and leftChanged which others are no longer what they were.
class FileCreateError : public ProgramError
{
public:
    enum class Step { Create, Write };

    FileCreateError(const std::string &path, int errnoValue, Step step = Step::Create,
                    std::vector<LeftChanged> leftChanged = {});
    int errnoValue() const { return m_errno; }
    const std::string &path() const { return m_path; }
    const std::vector<LeftChanged> &leftChanged() const { return m_leftChanged; }

private:
    int m_errno;
    std::string m_path;
    std::vector<LeftChanged> m_leftChanged;
};

// Writes bytes to path so that the file appears whole or not at all: a failure never leaves a
// damaged file behind and keeps an old file whole. A write-protected target is refused
// (EACCES), as a direct write would be. A new file gets the usual permissions (0666 less the
// umask), a replaced one keeps its own.
void writeFileAtomically(const std::string &path, std::string_view bytes);

// The same, in two steps, for a command that writes several files all or nothing: each
// output is written completely first, and only when all are complete do they take their
// names. Destroyed uncommitted, a pending file leaves nothing.
//
// Where the file system allows it, the bytes wait in a file without a name in the target's
// folder (O_TMPFILE), which not even a killed process can leave behind. Elsewhere they wait
// under a hidden name beside the target that says whose it is (HiddenName), which every signal
// that ends the program removes (InterruptCleanup), and which the next save into the folder
// removes after a SIGKILL.
class PendingFile
{
public:
    enum class Waiting {
        UnnamedWherePossible,
        // Always the hidden named file, as on a file system without unnamed files; lets the
        // tests reach that way on any file system.
        Named,
    };

    // Examines the target as writeFileAtomically does and creates the file the bytes wait in.
    explicit PendingFile(const std::string &path, Waiting waiting = Waiting::UnnamedWherePossible);
    ~PendingFile();
    PendingFile(const PendingFile &) = delete;
    PendingFile &operator=(const PendingFile &) = delete;

    // The waiting file, open for reading and writing, for writers that seek or write on their
    // own; what they leave there is what commit() puts in place. It stays owned by this object.
    int descriptor() const;

    // Whether the bytes wait without a name, so that even a killed run leaves nothing.
    bool isUnnamed() const;

    void write(std::string_view bytes);

    // Makes sure before the work that the file system has room for at least `bytes`: allocated
    // where the file system can (the bytes written later use that room rather than add to it),
    // elsewhere by asking for the free space; 0 only asks that there is any room at all. A full
    // disk, an exhausted quota and a file-size limit (ulimit -f) below `bytes` are refused with
    // the FileCreateError a write would have given, at once rather than after the work.
    void reserve(std::uint64_t bytes);

    // Gives the file its permissions, makes it durable and puts it in place of the target.
    void commit();

    // Commits several files as one: every file is complete and on the disk before the first
    // one takes its name, and when a later one cannot take its name, those already named are
    // put back as they were (an old file is kept under a hidden link until all are named, a
    // file that did not exist is removed again). A folder or anything else but a plain file
    // that has appeared under a target's name meanwhile is refused (EISDIR, EACCES), never
    // moved. Throws the FileCreateError of the file that failed; no target has then changed and
    // no hidden name is left, unless undoing failed as well: such a target keeps its new bytes
    // (its old file is then gone) and is listed in the error's leftChanged.
    //
    // A signal that ends the program ends it at once until the first file takes its name, which
    // then changes nothing. From then on it waits until every file has its name (or all are put
    // back), so that the program never ends with some files new and some old; only a SIGKILL
    // in that short time can leave that, and old or new bytes under a hidden name beside their
    // target. A signal that waited ends the program once all are named, after writing doneNote
    // (when not empty) to standard error, and so does one that comes later: whoever sees the
    // program die of it learns that the files were written.
    static void commitTogether(std::span<PendingFile *const> files,
                               const std::string &doneNote = {});

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace oszibel
