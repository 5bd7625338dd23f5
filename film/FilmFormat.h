#pragma once

#include <optional>
#include <string_view>

namespace oszibel {

// The films the program writes: an animated GIF with an exact palette, H.264 in MP4 and VP9 in
// WebM; the latter two may carry a stereo sound track (AAC in MP4, Opus in WebM).
enum class FilmFormat { Gif, Mp4, WebM };

// The format a file name's extension names, in any case (".gif", ".mp4", ".webm"); nothing
// for any other name.
std::optional<FilmFormat> filmFormatFor(std::string_view fileName);

// Whether the format can carry a sound track.
bool hasSoundTrack(FilmFormat format);

} // namespace oszibel
