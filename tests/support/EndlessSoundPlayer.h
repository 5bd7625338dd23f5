#pragma once

#include "platform/sound/SoundPlayer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>

namespace oszibel::testing {

// A sound that plays until it is stopped, as a sound of an hour would. So that a program that
// cannot stop it does not hang its test, it ends by itself after `longest`, which the counts
// then tell apart from a stop.
class EndlessSoundPlayer : public SoundPlayer
{
public:
    explicit EndlessSoundPlayer(std::chrono::milliseconds longest = std::chrono::seconds(5))
        : m_longest(longest)
    { }

    void playWave(std::span<const std::uint8_t> image) override { playWaveUntil(image, {}); }

    void playWaveUntil(std::span<const std::uint8_t>, std::stop_token stop) override
    {
        ++started;
        // Told on the playing thread, once the sound has begun.
        if (onStart)
            onStart();
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait_for(lock, stop, m_longest, [] { return false; });
        if (stop.stop_requested())
            ++stopped;
        else
            ++ranOut;
    }

    std::atomic<int> started {0};
    std::atomic<int> stopped {0};
    std::atomic<int> ranOut {0};
    std::function<void()> onStart;

private:
    std::chrono::milliseconds m_longest;
    std::mutex m_mutex;
    std::condition_variable_any m_wake;
};

} // namespace oszibel::testing
