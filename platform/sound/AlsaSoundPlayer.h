#pragma once

#include "SoundPlayer.h"

#include <string>

namespace oszibel {

// Plays WAVE images through an ALSA PCM, blocking until the last sample has been played.
// Every failure (no such device, a busy or missing sound card, an image no player can take)
// means silence: the caller carries on as if the sound had been played.
class AlsaSoundPlayer : public SoundPlayer
{
public:
    // pcmName names the PCM to open, "default" for the user's sound output. configText, when
    // given, is the whole ALSA configuration to look the name up in, instead of the system's.
    explicit AlsaSoundPlayer(std::string pcmName = "default", std::string configText = {});

    void playWave(std::span<const std::uint8_t> image) override;

private:
    std::string m_pcmName;
    std::string m_configText;
};

} // namespace oszibel
