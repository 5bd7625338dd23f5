#pragma once

#include "curve/Errors.h"

#include <memory>
#include <string>
#include <string_view>

namespace oszibel {

// A file that could not be written. The message is the classic file-creation error,
// "Cannot create file "<name>". <reason>", with the system's reason; errnoValue lets callers
// that report files by number (value files) map it to their own message.
class FileCreateError : public ProgramError
{
public:
    FileCreateError(const std::string &path, int errnoValue);
    int errnoValue() const { return m_errno; }

private:
    int m_errno;
};

// Writes bytes to path through a temporary file in the same folder that is renamed over the
// target only when it is complete, so a failure never leaves a damaged file behind and keeps
// an old file whole. A write-protected target is refused (EACCES), as a direct write would be.
// A new file gets the usual permissions (0666 less the umask), a replaced one keeps its own.
void writeFileAtomically(const std::string &path, std::string_view bytes);

// The same, in two steps, for a command that writes several files all or nothing: each
// output is written completely beside its target first, and only when all are complete are
// they committed one after another. Destroyed uncommitted, a pending file leaves nothing.
class PendingFile
{
public:
    // Examines the target as writeFileAtomically does and creates the temporary file.
    explicit PendingFile(const std::string &path);
    ~PendingFile();
    PendingFile(const PendingFile &) = delete;
    PendingFile &operator=(const PendingFile &) = delete;

    // The temporary file's name, for writers that open the file themselves; what they write
    // there is what commit() puts in place.
    const std::string &temporaryPath() const;
    // The open file, readable and writable, for writers that write it themselves (positioned,
    // as a muxer does when it goes back to fill in sizes).
    int descriptor() const;

    void write(std::string_view bytes);

    // Gives the file its permissions, makes it durable and renames it over the target.
    void commit();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace oszibel
