#pragma once

#include "platform/sound/AlsaPcm.h"
#include "platform/sound/SoundStream.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace oszibel {

// A sound stream through an ALSA PCM, fed on a thread of its own that asks the source for a
// period of frames whenever the device has room for one. Periods of at most 10 ms in a buffer
// of at most 50 ms keep the sound close behind what the source decides; an underrun (the
// device ran dry because the machine was busy) is recovered and counted, and the sound goes on
// where it was.
class AlsaSoundStream : public SoundStream
{
public:
    static constexpr unsigned PeriodMicroseconds = 10000;
    static constexpr unsigned BufferMicroseconds = 50000;
    // How long the feeding thread waits for room at most before it looks at a stop again.
    static constexpr int StopCheckMilliseconds = 10;
    // Failures of the device in a row after which it counts as failed.
    static constexpr int MostFailuresInARow = 100;

    // pcmName names the PCM to open, "default" for the user's sound output. configText, when
    // given, is the whole ALSA configuration to look the name up in, instead of the system's.
    explicit AlsaSoundStream(std::string pcmName = "default", std::string configText = {});
    ~AlsaSoundStream() override;
    AlsaSoundStream(const AlsaSoundStream &) = delete;
    AlsaSoundStream &operator=(const AlsaSoundStream &) = delete;

    std::optional<std::uint32_t> open(std::uint32_t rate) override;
    void start(FrameSource &source) override;
    void stop() override;
    std::uint64_t framesPlayed() const override;
    bool failed() const override { return m_failed; }
    std::uint64_t underruns() const override { return m_underruns; }

    // What the device took when it was opened, in frames.
    std::uint32_t periodFrames() const { return m_periodFrames; }
    std::uint32_t bufferFrames() const { return m_bufferFrames; }

private:
    void feed(const std::stop_token &stop, FrameSource &source);
    // Notes how far the device has played, after a write.
    void notePlayed();

    std::string m_pcmName;
    std::string m_configText;
    AlsaPcm m_pcm;
    std::uint32_t m_rate = 0;
    std::uint32_t m_periodFrames = 0;
    std::uint32_t m_bufferFrames = 0;
    // One period of samples, made before the thread starts: the thread allocates nothing.
    std::vector<std::int16_t> m_period;
    std::jthread m_thread;

    std::atomic<bool> m_failed {false};
    std::atomic<std::uint64_t> m_underruns {0};
    // Written to the device, and played as the device said after the last write, at a moment
    // on the steady clock; between reports the clock carries the count on.
    std::atomic<std::uint64_t> m_written {0};
    std::atomic<std::uint64_t> m_playedAtReport {0};
    std::atomic<std::int64_t> m_reportNanoseconds {0};
    std::atomic<bool> m_running {false};
    mutable std::atomic<std::uint64_t> m_playedShown {0};
};

} // namespace oszibel
