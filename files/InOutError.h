#pragma once

#include "curve/Errors.h"

#include <string>

namespace oszibel {

// A failure of a text file (point file, value file), numbered like the classic run-time
// library's input/output errors: 2 "File not found", 3 "Invalid filename", 5 "File access
// denied", 100 "Read beyond end of file", 101 "Disk full", 106 "Invalid numeric input", and
// "I/O error <n>" for any other number.
class InOutError : public ProgramError
{
public:
    explicit InOutError(int code);
    int code() const { return m_code; }
    // The system's reason the number was made from, or 0: a caller that reports the failure in
    // its own words (the command line names the output and the cause) takes it from here.
    int errnoValue() const { return m_errno; }

    static constexpr int FileNotFound = 2;
    static constexpr int InvalidFilename = 3;
    static constexpr int TooManyOpenFiles = 4;
    static constexpr int FileAccessDenied = 5;
    static constexpr int ReadBeyondEndOfFile = 100;
    static constexpr int DiskFull = 101;
    static constexpr int InvalidNumericInput = 106;
    // A failing device ("I/O error 1117"), the classic number for what EIO reports.
    static constexpr int DeviceError = 1117;

    // The number for a system errno value. A system number that happens to equal one of the
    // named numbers above but means something else never borrows that number's message.
    static int codeForErrno(int errnoValue);
    static InOutError fromErrno(int errnoValue);

    // As fromErrno, but tells a missing file (2) from a name whose folder does not exist (3),
    // which the system reports alike as ENOENT.
    static InOutError forPath(int errnoValue, const std::string &path);

private:
    int m_code;
    int m_errno = 0;
};

} // namespace oszibel
