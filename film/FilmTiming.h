#pragma once

#include <cstdint>
#include <optional>

namespace oszibel {

// The clock of a film: how many frames its seconds give, which points of a build-up each
// frame shows, and which sound frames of an oscilloscope sound fall into each film frame.
class FilmTiming
{
public:
    static constexpr int MinimumFps = 1;
    static constexpr int MaximumFps = 120;
    static constexpr int DefaultFps = 30;
    // A GIF's frames last whole hundredths of a second.
    static constexpr int MaximumGifFps = 100;
    static constexpr double DefaultSeconds = 10.0;
    static constexpr int MaximumSeconds = 3600;
    static constexpr std::int64_t MaximumFrames = 1'000'000;

    // fps times seconds, rounded up to a whole frame but ignoring a millionth of one, so that
    // decimal seconds that binary cannot hold exactly (0.1 s at 30 per second) give their
    // exact count; at least one frame. Nothing when that is more than MaximumFrames.
    static std::optional<std::int64_t> frameCount(int fps, double seconds);

    // How many of a build-up's points frame k (1 to frames) shows: the first ceil(k * points /
    // frames), so that the points are spread evenly and the last frame shows all of them.
    static std::int64_t pointsShown(std::int64_t frame, std::int64_t points, std::int64_t frames);

    // The sound frames of `seconds` at `rate`, rounded up as frameCount rounds.
    static std::uint64_t soundFrames(std::uint32_t rate, double seconds);

    // The first sound frame that plays during film frame k (0-based) or later: the sound frame
    // i plays at i / rate seconds, film frame k from k / fps on.
    static std::uint64_t firstSoundFrameOf(std::int64_t frame, int fps, std::uint32_t rate);
};

} // namespace oszibel
