/*
 * Opens ALSA playback devices and returns them as owning pointers that close the device when they
 * go. A configuration given as text is parsed into a tree of its own, used for that one open and
 * freed on return.
 */
#include "platform/sound/AlsaPcm.h"

#include <alsa/asoundlib.h>

namespace oszibel {

namespace {

void ignoreAlsaMessage(const char *, int, const char *, int, const char *, ...) { }

struct ConfigDeleter
{
    void operator()(snd_config_t *config) const { snd_config_delete(config); }
};
using ConfigPointer = std::unique_ptr<snd_config_t, ConfigDeleter>;

ConfigPointer loadConfig(const std::string &text)
{
    snd_config_t *top = nullptr;
    if (snd_config_top(&top) < 0)
        return nullptr;
    // Owned from here on, so that the early returns below free the tree.
    ConfigPointer config(top);
    snd_input_t *input = nullptr;
    if (snd_input_buffer_open(&input, text.data(), static_cast<ssize_t>(text.size())) < 0)
        return nullptr;
    const int loaded = snd_config_load(config.get(), input);
    // Closed before the result is looked at, so that a failed parse releases the input too.
    snd_input_close(input);
    if (loaded < 0)
        return nullptr;
    return config;
}

} // namespace

void AlsaPcmCloser::operator()(_snd_pcm *pcm) const
{
    snd_pcm_close(pcm);
}

AlsaPcm openAlsaPlayback(const std::string &pcmName, const std::string &configText)
{
    ConfigPointer config;
    if (!configText.empty()) {
        config = loadConfig(configText);
        // A text that does not parse means no PCM; the system's configuration is not tried
        // instead.
        if (!config)
            return nullptr;
    }
    snd_pcm_t *opened = nullptr;
    const int result = config
        ? snd_pcm_open_lconf(&opened, pcmName.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK,
                             config.get())
        : snd_pcm_open(&opened, pcmName.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (result < 0)
        return nullptr;
    return AlsaPcm(opened);
}

void silenceAlsaMessages()
{
    snd_lib_error_set_handler(ignoreAlsaMessage);
}

} // namespace oszibel
