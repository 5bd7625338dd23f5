/*
 * Maps a file name's ending to a film format through a small table, and tells which formats carry
 * sound.
 */
#include "film/FilmFormat.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace oszibel {

namespace {

struct FormatName
{
    std::string_view extension;
    FilmFormat format;
};

constexpr std::array FormatNames = {
    FormatName {".gif", FilmFormat::Gif},
    FormatName {".mp4", FilmFormat::Mp4},
    FormatName {".webm", FilmFormat::WebM},
};

} // namespace

std::optional<FilmFormat> filmFormatFor(std::string_view fileName)
{
    std::string lower(fileName);
    // std::tolower is undefined for negative values, which bytes of non-ASCII names can be, hence
    // unsigned char.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const FormatName &name : FormatNames) {
        // Only the end counts: "a.mp4.GIF" is a GIF.
        if (lower.ends_with(name.extension))
            return name.format;
    }
    return std::nullopt;
}

bool hasSoundTrack(FilmFormat format)
{
    return format != FilmFormat::Gif;
}

} // namespace oszibel
