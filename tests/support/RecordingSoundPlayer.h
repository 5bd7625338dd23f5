#pragma once

#include "platform/sound/SoundPlayer.h"

#include <QApplication>
#include <QCursor>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

namespace oszibel::testing {

// The sound player of every test and benchmark: it keeps each image it is given (or, after
// keepOnlySizes(), how large it was) and whether the wait cursor was up while it played. Its
// sounds are over at once, unless playUntilStopped() makes them last like a sound of an hour,
// or failAsWithoutDevice() makes them fail.
class RecordingSoundPlayer : public SoundPlayer
{
public:
    struct Played
    {
        std::vector<std::uint8_t> image; // empty after keepOnlySizes()
        bool waitCursor; // the wait cursor was up while the sound played
        std::size_t size; // of the image, in bytes
    };

    // From now on only each image's size is kept, not its bytes: for a run that measures what
    // the program itself holds in memory.
    void keepOnlySizes() { m_keepImages = false; }

    // From now on a sound plays until it is stopped. So that a program that cannot stop it
    // does not hang its test, it ends by itself after `longest`, which the counts then tell
    // apart from a stop.
    void playUntilStopped(std::chrono::milliseconds longest = std::chrono::seconds(5))
    {
        m_longest = longest;
    }

    // From now on every sound fails as on a machine without a sound device (or, with false,
    // plays again): the image is kept all the same, and the call returns false at once.
    void failAsWithoutDevice(bool fail = true) { m_withoutDevice = fail; }

    bool playWave(std::span<const std::uint8_t> image) override { return playWaveUntil(image, {}); }

    bool playWaveUntil(std::span<const std::uint8_t> image, std::stop_token stop) override
    {
        const QCursor *cursor = QApplication::overrideCursor();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            played.push_back({m_keepImages ? std::vector<std::uint8_t>(image.begin(), image.end())
                                           : std::vector<std::uint8_t>(),
                              cursor != nullptr && cursor->shape() == Qt::WaitCursor,
                              image.size()});
        }
        if (m_withoutDevice)
            return false;
        // Told on the playing thread, once the sound has begun.
        if (onPlay)
            onPlay();
        if (!m_longest)
            return true;
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait_for(lock, stop, *m_longest, [] { return false; });
        if (stop.stop_requested())
            ++stopped;
        else
            ++ranOut;
        return true;
    }

    std::vector<Played> played;
    std::function<void()> onPlay;
    // Of the sounds that play until stopped: how many were stopped, how many ended by
    // themselves.
    std::atomic<int> stopped {0};
    std::atomic<int> ranOut {0};

private:
    std::optional<std::chrono::milliseconds> m_longest;
    std::atomic<bool> m_keepImages {true};
    std::atomic<bool> m_withoutDevice {false};
    std::mutex m_mutex;
    std::condition_variable_any m_wake;
};

} // namespace oszibel::testing
