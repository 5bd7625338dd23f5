#include "film/FilmTiming.h"

#include <algorithm>
#include <cmath>

namespace oszibel {

namespace {

// Rounds up, but a value a millionth above a whole number is that whole number: the product
// of decimal seconds and a rate often lands a hair above the count it means.
double roundUp(double value)
{
    return std::ceil(value - 1e-6);
}

} // namespace

std::optional<std::int64_t> FilmTiming::frameCount(int fps, double seconds)
{
    const double frames = std::max(1.0, roundUp(fps * seconds));
    if (!(frames <= static_cast<double>(MaximumFrames)))
        return std::nullopt;
    return static_cast<std::int64_t>(frames);
}

std::int64_t FilmTiming::pointsShown(std::int64_t frame, std::int64_t points, std::int64_t frames)
{
    // A curve has at most 2^32 points and a film at most 10^6 frames: the product stays far
    // below 2^63.
    return (frame * points + frames - 1) / frames;
}

std::uint64_t FilmTiming::soundFrames(std::uint32_t rate, double seconds)
{
    return static_cast<std::uint64_t>(std::max(0.0, roundUp(seconds * rate)));
}

std::uint64_t FilmTiming::firstSoundFrameOf(std::int64_t frame, int fps, std::uint32_t rate)
{
    const auto product = static_cast<std::uint64_t>(frame) * rate;
    const auto perSecond = static_cast<std::uint64_t>(fps);
    return (product + perSecond - 1) / perSecond;
}

} // namespace oszibel
