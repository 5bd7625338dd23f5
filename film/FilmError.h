#pragma once

#include "curve/Errors.h"

#include <string>

namespace oszibel {

// A film that FFmpeg's libraries could not make: what was being done and the library's own
// reason, "Der Film konnte nicht geschrieben werden (H.264-Encoder öffnen): ...".
class FilmError : public ProgramError
{
public:
    FilmError(const std::string &step, int libraryError);
    // A failure without a library error code, such as a missing encoder.
    explicit FilmError(const std::string &step);
};

} // namespace oszibel
