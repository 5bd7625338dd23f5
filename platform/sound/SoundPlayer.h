#pragma once

#include <cstdint>
#include <span>

namespace oszibel {

// Plays a complete WAVE image from memory and returns when the sound has ended, like the
// classic synchronous system player. Playback failures are not reported: with no sound
// device the call simply returns.
class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;
    virtual void playWave(std::span<const std::uint8_t> image) = 0;
};

} // namespace oszibel
