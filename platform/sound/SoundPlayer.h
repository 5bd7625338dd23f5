#pragma once

#include <cstdint>
#include <span>
#include <stop_token>

namespace oszibel {

// Plays a complete WAVE image from memory and returns when the sound has ended, like the
// classic synchronous system player. Playback failures are not reported: with no sound
// device the call simply returns. A player plays one image at a time, on whichever thread
// calls it.
class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;
    virtual void playWave(std::span<const std::uint8_t> image) = 0;

    // Plays like playWave, but falls silent and returns soon after `stop` is requested, from
    // any thread: a sound can last an hour. A player whose sound is over at once has nothing
    // to stop and need not override this.
    virtual void playWaveUntil(std::span<const std::uint8_t> image, std::stop_token /*stop*/)
    {
        playWave(image);
    }
};

} // namespace oszibel
