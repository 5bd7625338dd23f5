#include "files/InOutError.h"

#include "files/PathParts.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>
#include <sys/stat.h>

namespace oszibel {

namespace {

struct NumberedMessage
{
    int code;
    const char *message;
};

constexpr std::array Messages = {
    NumberedMessage {InOutError::FileNotFound, "File not found"},
    NumberedMessage {InOutError::InvalidFilename, "Invalid filename"},
    NumberedMessage {InOutError::TooManyOpenFiles, "Too many open files"},
    NumberedMessage {InOutError::FileAccessDenied, "File access denied"},
    NumberedMessage {InOutError::ReadBeyondEndOfFile, "Read beyond end of file"},
    NumberedMessage {InOutError::DiskFull, "Disk full"},
    NumberedMessage {InOutError::InvalidNumericInput, "Invalid numeric input"},
};

bool isNamedCode(int code)
{
    return std::any_of(Messages.begin(), Messages.end(),
                       [code](const NumberedMessage &entry) { return entry.code == code; });
}

std::string messageFor(int code)
{
    for (const auto &entry : Messages) {
        if (entry.code == code)
            return entry.message;
    }
    return "I/O error " + std::to_string(code);
}

struct ErrnoCode
{
    int errnoValue;
    int code;
};

// The system's reasons, sorted into the numbers users know from the classic messages. A name
// in a folder that does not exist is an invalid file name; a folder or a device where a file
// was expected cannot be accessed as one.
constexpr std::array ErrnoCodes = {
    ErrnoCode {ENOENT, InOutError::FileNotFound},
    ErrnoCode {ENOTDIR, InOutError::InvalidFilename},
    ErrnoCode {ENAMETOOLONG, InOutError::InvalidFilename},
    ErrnoCode {EINVAL, InOutError::InvalidFilename},
    ErrnoCode {ELOOP, InOutError::InvalidFilename},
    ErrnoCode {EMFILE, InOutError::TooManyOpenFiles},
    ErrnoCode {ENFILE, InOutError::TooManyOpenFiles},
    ErrnoCode {EACCES, InOutError::FileAccessDenied},
    ErrnoCode {EPERM, InOutError::FileAccessDenied},
    ErrnoCode {EROFS, InOutError::FileAccessDenied},
    ErrnoCode {EISDIR, InOutError::FileAccessDenied},
    ErrnoCode {ETXTBSY, InOutError::FileAccessDenied},
    ErrnoCode {ENOSPC, InOutError::DiskFull},
    ErrnoCode {EDQUOT, InOutError::DiskFull},
    ErrnoCode {EFBIG, InOutError::DiskFull},
};

bool isFolder(const std::string &path)
{
    struct stat status
    { };
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

InOutError::InOutError(int code)
    : ProgramError(messageFor(code))
    , m_code(code)
{ }

int InOutError::codeForErrno(int errnoValue)
{
    for (const auto &entry : ErrnoCodes) {
        if (entry.errnoValue == errnoValue)
            return entry.code;
    }
    // Anything else keeps the system's own number, unless Linux numbers it like one of the
    // named causes (EIO is 5, ENETDOWN 100): "File access denied" for a failing disk would
    // send the user looking in the wrong place.
    if (isNamedCode(errnoValue))
        return DeviceError;
    return errnoValue;
}

InOutError InOutError::fromErrno(int errnoValue)
{
    InOutError error(codeForErrno(errnoValue));
    error.m_errno = errnoValue;
    return error;
}

InOutError InOutError::forPath(int errnoValue, const std::string &path)
{
    if (errnoValue == ENOENT) {
        const auto parts = PathParts::of(path);
        if (parts.name.empty() || !isFolder(parts.folder)) {
            InOutError error(InvalidFilename);
            error.m_errno = errnoValue;
            return error;
        }
    }
    return fromErrno(errnoValue);
}

} // namespace oszibel
