#include "platform/sound/AlsaSoundPlayer.h"

#include "platform/sound/AlsaPcm.h"
#include "platform/sound/WaveLayout.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <utility>

namespace oszibel {

namespace {

// Half a second of buffer: enough to ride over a busy moment of the machine.
constexpr unsigned int LatencyMicroseconds = 500000;

snd_pcm_format_t sampleFormat(const WaveLayout &layout)
{
    return layout.bitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
}

enum class Outcome { Played, Stopped, Failed };

// Writes every whole frame, recovering from underruns; gives up on any other failure. The
// frames go out as the device makes room, at most a period at a time, and the loop waits for
// room in short steps: a blocking write into a full buffer could hold it for a whole period
// before it sees a stop.
Outcome writeFrames(snd_pcm_t *pcm, const WaveLayout &layout, snd_pcm_uframes_t periodFrames,
                    const std::stop_token &stop)
{
    const std::size_t frameBytes = std::size_t {layout.channels} * layout.bitsPerSample / 8;
    const std::uint8_t *data = layout.samples.data();
    auto frames = static_cast<snd_pcm_uframes_t>(layout.samples.size() / frameBytes);
    while (frames > 0) {
        if (stop.stop_requested())
            return Outcome::Stopped;
        const snd_pcm_uframes_t wanted = std::min(frames, periodFrames);
        snd_pcm_sframes_t result = snd_pcm_avail(pcm);
        if (result >= 0 && static_cast<snd_pcm_uframes_t>(result) < wanted) {
            // A stream that has not started would wait for room for ever.
            const int ready = snd_pcm_state(pcm) == SND_PCM_STATE_PREPARED
                ? snd_pcm_start(pcm)
                : snd_pcm_wait(pcm, AlsaSoundPlayer::StopCheckMilliseconds);
            if (ready >= 0)
                continue;
            result = ready;
        }
        if (result >= 0)
            result = snd_pcm_writei(pcm, data, wanted);
        if (result < 0) {
            if (snd_pcm_recover(pcm, static_cast<int>(result), 1) < 0)
                return Outcome::Failed;
            continue;
        }
        const auto done = static_cast<snd_pcm_uframes_t>(result);
        data += done * frameBytes;
        frames -= done;
    }
    return Outcome::Played;
}

// After the last write the device still holds up to a buffer of sound. Waiting for it in
// short steps lets a stop through; the drain that follows has nothing left to wait for.
void waitForTheLastFrames(snd_pcm_t *pcm, const WaveLayout &layout,
                          std::chrono::microseconds buffered, const std::stop_token &stop)
{
    // A sound shorter than the buffer has not started yet.
    if (snd_pcm_state(pcm) == SND_PCM_STATE_PREPARED && snd_pcm_start(pcm) < 0)
        return;
    // Some devices count their own latency in the delay; none holds more than this.
    const auto deadline = std::chrono::steady_clock::now() + buffered + std::chrono::seconds(1);
    const std::chrono::milliseconds step(AlsaSoundPlayer::StopCheckMilliseconds);
    while (!stop.stop_requested() && std::chrono::steady_clock::now() < deadline) {
        snd_pcm_sframes_t pending = 0;
        if (snd_pcm_state(pcm) != SND_PCM_STATE_RUNNING || snd_pcm_delay(pcm, &pending) < 0
            || pending <= 0)
            return;
        const std::chrono::microseconds left(static_cast<std::int64_t>(pending) * 1000000
                                             / layout.samplesPerSecond);
        std::this_thread::sleep_for(std::min<std::chrono::microseconds>(left, step));
    }
}

} // namespace

AlsaSoundPlayer::AlsaSoundPlayer(std::string pcmName, std::string configText)
    : m_pcmName(std::move(pcmName))
    , m_configText(std::move(configText))
{
    silenceAlsaMessages();
}

bool AlsaSoundPlayer::playWave(std::span<const std::uint8_t> image)
{
    return playWaveUntil(image, {});
}

bool AlsaSoundPlayer::playWaveUntil(std::span<const std::uint8_t> image, std::stop_token stop)
{
    const std::optional<WaveLayout> layout = WaveLayout::read(image);
    if (!layout)
        return false;
    // A busy card means silence at once, as a missing one does.
    const AlsaPcm pcm = openAlsaPlayback(m_pcmName, m_configText);
    if (!pcm)
        return false;
    // From here on a write waits for room in the device's buffer.
    if (snd_pcm_nonblock(pcm.get(), 0) < 0)
        return false;
    if (snd_pcm_set_params(pcm.get(), sampleFormat(*layout), SND_PCM_ACCESS_RW_INTERLEAVED,
                           layout->channels, layout->samplesPerSecond, 1, LatencyMicroseconds)
        < 0)
        return false;
    snd_pcm_uframes_t bufferFrames = 0;
    snd_pcm_uframes_t periodFrames = 0;
    if (snd_pcm_get_params(pcm.get(), &bufferFrames, &periodFrames) < 0 || periodFrames == 0)
        return false;
    const std::chrono::microseconds buffered(static_cast<std::int64_t>(bufferFrames) * 1000000
                                             / layout->samplesPerSecond);

    const Outcome outcome = writeFrames(pcm.get(), *layout, periodFrames, stop);
    if (outcome == Outcome::Played)
        waitForTheLastFrames(pcm.get(), *layout, buffered, stop);
    // Dropping discards what the device still holds: the sound ends now, not a buffer later.
    if (stop.stop_requested())
        snd_pcm_drop(pcm.get());
    else if (outcome == Outcome::Played)
        snd_pcm_drain(pcm.get());
    return outcome != Outcome::Failed;
}

} // namespace oszibel
