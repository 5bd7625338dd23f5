#pragma once

#include "platform/sound/SoundStream.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace oszibel {

// A sound stream without a device: it asks the source for frames at the pace of the steady
// clock, a few milliseconds ahead as a device would, and plays nothing. What follows a sound's
// clock (the oscilloscope's picture) runs on with it where there is no sound to be had.
class ClockSoundStream : public SoundStream
{
public:
    // How far ahead of the clock the frames are asked for, and how often.
    static constexpr std::chrono::milliseconds Ahead {10};
    static constexpr std::chrono::milliseconds Step {5};

    ClockSoundStream() = default;
    ~ClockSoundStream() override;
    ClockSoundStream(const ClockSoundStream &) = delete;
    ClockSoundStream &operator=(const ClockSoundStream &) = delete;

    // Any rate the device could have.
    std::optional<std::uint32_t> open(std::uint32_t rate) override;
    void start(FrameSource &source) override;
    void stop() override;
    std::uint64_t framesPlayed() const override;
    bool failed() const override { return false; }
    std::uint64_t underruns() const override { return 0; }

private:
    std::uint32_t m_rate = 0;
    std::vector<std::int16_t> m_chunk;
    std::chrono::steady_clock::time_point m_started;
    std::atomic<bool> m_running {false};
    std::jthread m_thread;
};

} // namespace oszibel
