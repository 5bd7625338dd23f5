#pragma once

#include <cstdint>
#include <span>
#include <stop_token>

namespace oszibel {

// Plays a complete WAVE image from memory and returns when the sound has ended, like the
// classic synchronous system player. A player plays one image at a time, on whichever thread
// calls it.
class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;

    // Whether a sound device played the sound. With no device, a busy one or one that fails,
    // the call returns false, at once and without throwing: the caller says so and goes on.
    virtual bool playWave(std::span<const std::uint8_t> image) = 0;

    // Plays like playWave, but falls silent and returns soon after `stop` is requested, from
    // any thread: a sound can last an hour. A sound stopped on its device has been played. A
    // player whose sound is over at once has nothing to stop and need not override this.
    virtual bool playWaveUntil(std::span<const std::uint8_t> image, std::stop_token /*stop*/)
    {
        return playWave(image);
    }
};

} // namespace oszibel
