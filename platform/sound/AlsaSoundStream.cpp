#include "platform/sound/AlsaSoundStream.h"

#include <alsa/asoundlib.h>

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace oszibel {

namespace {

constexpr unsigned Channels = 2;

std::int64_t nanosecondsNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The stream's shape: 16-bit stereo at the device's own rate, nearest to the one asked for
// (a resampler would smear the figure the frames draw), periods and buffer as short as asked
// where the device has them, the nearest it has otherwise.
bool setHardware(snd_pcm_t *pcm, unsigned &rate, bool strict)
{
    snd_pcm_hw_params_t *hw = nullptr;
    snd_pcm_hw_params_alloca(&hw);
    if (snd_pcm_hw_params_any(pcm, hw) < 0
        || snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED) < 0
        || snd_pcm_hw_params_set_format(pcm, hw, SND_PCM_FORMAT_S16_LE) < 0
        || snd_pcm_hw_params_set_channels(pcm, hw, Channels) < 0)
        return false;
    snd_pcm_hw_params_set_rate_resample(pcm, hw, 0);
    if (snd_pcm_hw_params_set_rate_near(pcm, hw, &rate, nullptr) < 0)
        return false;
    unsigned period = AlsaSoundStream::PeriodMicroseconds;
    unsigned buffer = AlsaSoundStream::BufferMicroseconds;
    if (strict) {
        unsigned longestPeriod = AlsaSoundStream::PeriodMicroseconds;
        unsigned longestBuffer = AlsaSoundStream::BufferMicroseconds;
        if (snd_pcm_hw_params_set_period_time_max(pcm, hw, &longestPeriod, nullptr) < 0
            || snd_pcm_hw_params_set_buffer_time_max(pcm, hw, &longestBuffer, nullptr) < 0)
            return false;
    }
    if (snd_pcm_hw_params_set_period_time_near(pcm, hw, &period, nullptr) < 0
        || snd_pcm_hw_params_set_buffer_time_near(pcm, hw, &buffer, nullptr) < 0)
        return false;
    return snd_pcm_hw_params(pcm, hw) >= 0;
}

// The device starts on its own once its buffer is full, also after an underrun, and wakes the
// feeder when a period's room is free.
bool setSoftware(snd_pcm_t *pcm, snd_pcm_uframes_t buffer, snd_pcm_uframes_t period)
{
    snd_pcm_sw_params_t *sw = nullptr;
    snd_pcm_sw_params_alloca(&sw);
    return snd_pcm_sw_params_current(pcm, sw) >= 0
        && snd_pcm_sw_params_set_start_threshold(pcm, sw, buffer) >= 0
        && snd_pcm_sw_params_set_avail_min(pcm, sw, period) >= 0 && snd_pcm_sw_params(pcm, sw) >= 0;
}

// The feeding thread must not wait behind the rest of a busy machine for its turn: it asks for
// real-time scheduling at a low priority, as the clients of JACK and PipeWire do. The system
// grants it where the user may have it (root, or a real-time limit for the audio group) and
// refuses it without harm elsewhere. The thread never spins: it waits for room in the device.
void askForPromptScheduling()
{
    sched_param parameters {};
    parameters.sched_priority = std::max(sched_get_priority_min(SCHED_FIFO), 10);
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &parameters);
}

} // namespace

AlsaSoundStream::AlsaSoundStream(std::string pcmName, std::string configText)
    : m_pcmName(std::move(pcmName))
    , m_configText(std::move(configText))
{
    silenceAlsaMessages();
}

AlsaSoundStream::~AlsaSoundStream()
{
    stop();
}

std::optional<std::uint32_t> AlsaSoundStream::open(std::uint32_t rate)
{
    stop();
    AlsaPcm pcm = openAlsaPlayback(m_pcmName, m_configText);
    if (!pcm)
        return std::nullopt;
    unsigned taken = rate;
    // A device that cannot go as short as asked plays with what it has rather than not at all.
    if (!setHardware(pcm.get(), taken, true)) {
        taken = rate;
        if (!setHardware(pcm.get(), taken, false))
            return std::nullopt;
    }
    snd_pcm_uframes_t buffer = 0;
    snd_pcm_uframes_t period = 0;
    if (snd_pcm_get_params(pcm.get(), &buffer, &period) < 0 || period == 0 || buffer < period
        || !setSoftware(pcm.get(), buffer, period))
        return std::nullopt;
    m_pcm = std::move(pcm);
    m_rate = taken;
    m_periodFrames = static_cast<std::uint32_t>(period);
    m_bufferFrames = static_cast<std::uint32_t>(buffer);
    m_period.assign(std::size_t {m_periodFrames} * Channels, 0);
    return taken;
}

void AlsaSoundStream::start(FrameSource &source)
{
    if (!m_pcm || m_thread.joinable())
        return;
    m_failed = false;
    m_underruns = 0;
    m_written = 0;
    m_playedAtReport = 0;
    m_playedShown = 0;
    m_reportNanoseconds = nanosecondsNow();
    m_running = false;
    m_thread = std::jthread([this, &source](std::stop_token stop) { feed(stop, source); });
}

void AlsaSoundStream::stop()
{
    if (m_thread.joinable()) {
        m_thread.request_stop();
        m_thread.join();
    }
    // Dropping discards what the device still holds: the sound ends now, not a buffer later.
    if (m_pcm)
        snd_pcm_drop(m_pcm.get());
    m_pcm.reset();
    m_running = false;
}

void AlsaSoundStream::feed(const std::stop_token &stop, FrameSource &source)
{
    askForPromptScheduling();
    snd_pcm_t *pcm = m_pcm.get();
    int failuresInARow = 0;
    // The period in hand: asked of the source once and written until the device has taken it
    // all, also across an underrun, so that the frames heard are the frames asked for.
    std::size_t left = 0;
    std::size_t at = 0;
    while (!stop.stop_requested()) {
        if (left == 0) {
            source.pull(m_period);
            left = m_periodFrames;
            at = 0;
        }
        snd_pcm_sframes_t result = snd_pcm_writei(pcm, m_period.data() + at * Channels, left);
        if (result == -EAGAIN) {
            result = snd_pcm_wait(pcm, StopCheckMilliseconds);
            if (result >= 0)
                continue;
        }
        if (result < 0) {
            if (result == -EPIPE)
                ++m_underruns;
            // A device that fails again and again without taking a frame has failed, also when
            // it says it has recovered.
            if (snd_pcm_recover(pcm, static_cast<int>(result), 1) < 0
                || ++failuresInARow > MostFailuresInARow) {
                m_failed = true;
                return;
            }
            continue;
        }
        failuresInARow = 0;
        const auto done = static_cast<std::size_t>(result);
        at += done;
        left -= done;
        m_written += done;
        notePlayed();
    }
}

void AlsaSoundStream::notePlayed()
{
    snd_pcm_t *pcm = m_pcm.get();
    // Before the device starts, and while it starts again after an underrun, nothing more is
    // heard.
    snd_pcm_sframes_t delay = 0;
    if (snd_pcm_state(pcm) != SND_PCM_STATE_RUNNING || snd_pcm_delay(pcm, &delay) < 0) {
        m_running = false;
        return;
    }
    const std::uint64_t written = m_written;
    const auto held = static_cast<std::uint64_t>(std::max<snd_pcm_sframes_t>(delay, 0));
    m_playedAtReport = written - std::min(written, held);
    m_reportNanoseconds = nanosecondsNow();
    m_running = true;
}

std::uint64_t AlsaSoundStream::framesPlayed() const
{
    std::uint64_t played = m_playedAtReport;
    if (m_running && m_rate > 0) {
        const auto elapsed = std::max<std::int64_t>(0, nanosecondsNow() - m_reportNanoseconds);
        played += static_cast<std::uint64_t>(elapsed) * m_rate / 1000000000;
    }
    played = std::min<std::uint64_t>(played, m_written);
    // Reports and the clock between them never make the count go back.
    std::uint64_t shown = m_playedShown;
    while (played > shown && !m_playedShown.compare_exchange_weak(shown, played)) { }
    return std::max(played, shown);
}

} // namespace oszibel
