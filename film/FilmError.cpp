/*
 * Builds the German message of a film error from one shared opening, the failed step in brackets
 * and, where a code exists, FFmpeg's reason.
 */
#include "film/FilmError.h"

extern "C" {
#include <libavutil/error.h>
}

namespace oszibel {

namespace {

constexpr char Prefix[] = "Der Film konnte nicht geschrieben werden (";

std::string libraryMessage(int libraryError)
{
    // For a code it doesn't know, av_strerror still writes a generic text, so its result can be
    // ignored.
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(libraryError, text, sizeof text);
    return text;
}

} // namespace

FilmError::FilmError(const std::string &step, int libraryError)
    : ProgramError(Prefix + step + "): " + libraryMessage(libraryError))
{ }

FilmError::FilmError(const std::string &step)
    : ProgramError(Prefix + step + ")")
{ }

} // namespace oszibel
