#pragma once

#include "Errors.h"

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

} // namespace oszibel
