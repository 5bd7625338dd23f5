/*
 * Paces a frame source by the steady clock instead of a device. The thread that start() launches
 * compares the frames pulled so far with framesPlayed() plus a fixed lead, pulls the difference
 * into one reused buffer and sleeps.
 */
#include "platform/sound/ClockSoundStream.h"

#include <algorithm>

namespace oszibel {

ClockSoundStream::~ClockSoundStream()
{
    stop();
}

std::optional<std::uint32_t> ClockSoundStream::open(std::uint32_t rate)
{
    stop();
    m_rate = std::max<std::uint32_t>(rate, 1);
    // At 48000 frames per second this is 481 frames, so 962 samples; the extra frame keeps the
    // lead above zero at very low rates.
    m_chunk.assign(static_cast<std::size_t>(m_rate * Ahead.count() / 1000 + 1) * 2, 0);
    return m_rate;
}

void ClockSoundStream::start(FrameSource &source)
{
    if (m_rate == 0 || m_thread.joinable())
        return;
    m_started = std::chrono::steady_clock::now();
    m_running = true;
    m_thread = std::jthread([this, &source](std::stop_token stop) {
        std::uint64_t pulled = 0;
        const std::uint64_t ahead = m_chunk.size() / 2;
        while (!stop.stop_requested()) {
            const std::uint64_t wanted = framesPlayed() + ahead;
            while (pulled < wanted) {
                // After a late wake-up more can be due than the buffer holds: 1440 frames go out
                // as 481, 481 and 478.
                const std::uint64_t frames = std::min(wanted - pulled, ahead);
                source.pull({m_chunk.data(), static_cast<std::size_t>(frames * 2)});
                pulled += frames;
            }
            std::this_thread::sleep_for(Step);
        }
    });
}

void ClockSoundStream::stop()
{
    if (m_thread.joinable()) {
        m_thread.request_stop();
        m_thread.join();
    }
    m_running = false;
}

std::uint64_t ClockSoundStream::framesPlayed() const
{
    if (!m_running)
        return 0;
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - m_started);
    return static_cast<std::uint64_t>(elapsed.count()) * m_rate / 1000000;
}

} // namespace oszibel
