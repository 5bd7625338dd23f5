#pragma once

#include "film/FilmFormat.h"

#include <cstdint>
#include <optional>
#include <string>

namespace oszibel {

// The frame sizes a film may have: what common players and FFmpeg's own decoders open, and
// what the program makes within its memory budget.
//
// - MP4 (H.264): the largest level, 6.2, holds at most 139264 macroblocks of 16 x 16 pixels a
//   frame (8192 x 4352, or 16384 x 2176), and libx264 takes no side beyond 16384 pixels. At
//   120 frames a second such a frame is just within the level's macroblocks per second.
// - WebM (VP9): level 6.2 holds at most 35651584 pixels a frame and 16384 a side; libvpx needs
//   about 75 bytes a pixel, so the memory budget stops it earlier.
// - GIF: 65535 pixels a side, the format's 16-bit fields; the memory budget stops it earlier.
//
// A film's memory is that of the frames' maker (a build-up's canvas, or an oscilloscope's canvas
// and the light of its trace), the encoder's copy and conversion of a frame, and the encoder's
// own: a part for each frame size and a part for each of its threads. Films stay within
// FilmMemoryBudget: the encoder gets fewer threads where all of them would need more, and a
// size that needs more with one thread is refused.
class FilmLimits
{
public:
    static constexpr std::uint64_t MemoryBudget = std::uint64_t {2} << 30;
    // What the frames' maker keeps per pixel.
    static constexpr unsigned BuildUpBytesPerPixel = 4;
    static constexpr unsigned ScopeBytesPerPixel = 8;

    // Nothing when a film of that format and frame size can be made; otherwise why not, in
    // German, naming the size and the limit.
    static std::optional<std::string> refusal(FilmFormat format, int width, int height,
                                              unsigned makerBytesPerPixel);

    // The longest side in pixels that the format's players open.
    static int longestSide(FilmFormat format);

    // The encoder threads for such a film: 0 lets the encoder take as many as it likes, which
    // keeps within the budget; otherwise the most that do.
    static int encoderThreads(FilmFormat format, int width, int height,
                              unsigned makerBytesPerPixel);

    // The film's memory with that many encoder threads, as the limits reckon it.
    static std::uint64_t memoryNeeded(FilmFormat format, int width, int height,
                                      unsigned makerBytesPerPixel, int threads);
};

} // namespace oszibel
