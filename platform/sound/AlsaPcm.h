#pragma once

#include <memory>
#include <string>

struct _snd_pcm;

namespace oszibel {

struct AlsaPcmCloser
{
    void operator()(_snd_pcm *pcm) const;
};
using AlsaPcm = std::unique_ptr<_snd_pcm, AlsaPcmCloser>;

// Opens the playback PCM of that name without waiting: a sound card that another program holds
// means no PCM at once, as a missing one does, instead of holding up the whole program until
// the other lets go. configText, when given, is the whole ALSA configuration to look the name
// up in, instead of the system's. The PCM stays in non-blocking mode.
AlsaPcm openAlsaPlayback(const std::string &pcmName, const std::string &configText);

// ALSA reports a missing card on standard error on its own; the program has nothing to tell
// there. Called by every user of ALSA before it opens anything.
void silenceAlsaMessages();

} // namespace oszibel
