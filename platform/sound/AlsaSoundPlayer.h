#pragma once

#include "platform/sound/SoundPlayer.h"

#include <string>

namespace oszibel {

// Plays WAVE images through an ALSA PCM, blocking until the last sample has been played or
// the caller asks it to stop. Every failure (no such device, a sound card that another
// program holds or that is missing or fails while it plays, an image no player can take)
// means silence at once, and the call returns false.
class AlsaSoundPlayer : public SoundPlayer
{
public:
    // pcmName names the PCM to open, "default" for the user's sound output. configText, when
    // given, is the whole ALSA configuration to look the name up in, instead of the system's.
    explicit AlsaSoundPlayer(std::string pcmName = "default", std::string configText = {});

    bool playWave(std::span<const std::uint8_t> image) override;
    // Looks at `stop` at least every StopCheckMilliseconds while the sound plays; a stop
    // drops what the device still holds, so the sound ends with the call.
    bool playWaveUntil(std::span<const std::uint8_t> image, std::stop_token stop) override;

    static constexpr int StopCheckMilliseconds = 20;

private:
    std::string m_pcmName;
    std::string m_configText;
};

} // namespace oszibel
