#include "AlsaSoundPlayer.h"

#include "WaveLayout.h"

#include <alsa/asoundlib.h>

#include <memory>
#include <utility>

namespace oszibel {

namespace {

// Half a second of buffer: enough to ride over a busy moment of the machine.
constexpr unsigned int LatencyMicroseconds = 500000;

// ALSA reports a missing card on stderr on its own; the program has nothing to tell there.
void ignoreAlsaMessage(const char *, int, const char *, int, const char *, ...) { }

struct ConfigDeleter
{
    void operator()(snd_config_t *config) const { snd_config_delete(config); }
};
using ConfigPointer = std::unique_ptr<snd_config_t, ConfigDeleter>;

struct PcmCloser
{
    void operator()(snd_pcm_t *pcm) const { snd_pcm_close(pcm); }
};
using PcmPointer = std::unique_ptr<snd_pcm_t, PcmCloser>;

ConfigPointer loadConfig(const std::string &text)
{
    snd_config_t *top = nullptr;
    if (snd_config_top(&top) < 0)
        return nullptr;
    ConfigPointer config(top);
    snd_input_t *input = nullptr;
    if (snd_input_buffer_open(&input, text.data(), static_cast<ssize_t>(text.size())) < 0)
        return nullptr;
    const int loaded = snd_config_load(config.get(), input);
    snd_input_close(input);
    if (loaded < 0)
        return nullptr;
    return config;
}

snd_pcm_format_t sampleFormat(const WaveLayout &layout)
{
    return layout.bitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
}

// Writes every whole frame, recovering from underruns; gives up on any other failure.
bool writeFrames(snd_pcm_t *pcm, const WaveLayout &layout)
{
    const std::size_t frameBytes = std::size_t {layout.channels} * layout.bitsPerSample / 8;
    const std::uint8_t *data = layout.samples.data();
    auto frames = static_cast<snd_pcm_uframes_t>(layout.samples.size() / frameBytes);
    while (frames > 0) {
        snd_pcm_sframes_t written = snd_pcm_writei(pcm, data, frames);
        if (written < 0)
            written = snd_pcm_recover(pcm, static_cast<int>(written), 1);
        if (written < 0)
            return false;
        const auto done = static_cast<snd_pcm_uframes_t>(written);
        data += done * frameBytes;
        frames -= done;
    }
    return true;
}

} // namespace

AlsaSoundPlayer::AlsaSoundPlayer(std::string pcmName, std::string configText)
    : m_pcmName(std::move(pcmName))
    , m_configText(std::move(configText))
{
    snd_lib_error_set_handler(ignoreAlsaMessage);
}

void AlsaSoundPlayer::playWave(std::span<const std::uint8_t> image)
{
    const std::optional<WaveLayout> layout = WaveLayout::read(image);
    if (!layout)
        return;
    ConfigPointer config;
    if (!m_configText.empty()) {
        config = loadConfig(m_configText);
        if (!config)
            return;
    }
    snd_pcm_t *opened = nullptr;
    const int openResult = config
        ? snd_pcm_open_lconf(&opened, m_pcmName.c_str(), SND_PCM_STREAM_PLAYBACK, 0, config.get())
        : snd_pcm_open(&opened, m_pcmName.c_str(), SND_PCM_STREAM_PLAYBACK, 0);
    if (openResult < 0)
        return;
    PcmPointer pcm(opened);
    if (snd_pcm_set_params(pcm.get(), sampleFormat(*layout), SND_PCM_ACCESS_RW_INTERLEAVED,
                           layout->channels, layout->samplesPerSecond, 1, LatencyMicroseconds)
        < 0)
        return;
    if (writeFrames(pcm.get(), *layout))
        snd_pcm_drain(pcm.get());
}

} // namespace oszibel
