#pragma once

#include "platform/sound/SoundStream.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace oszibel::testing {

// The sound stream of every test: a sound card on a simulated clock. Time passes only when the
// test lets it; the card then asks its source for a period of frames whenever it has room for
// one, a buffer's worth ahead of what it has played, and keeps every frame it was given.
class SimulatedSoundStream : public SoundStream
{
public:
    // What the card is like: absent, a card of one rate, its period and buffer.
    bool present = true;
    std::uint32_t deviceRate = 48000;
    std::uint32_t periodFrames = 480;
    std::uint32_t bufferFrames = 1920;

    std::optional<std::uint32_t> open(std::uint32_t) override
    {
        stop();
        ++opens;
        if (!present)
            return std::nullopt;
        m_open = true;
        return deviceRate;
    }

    void start(FrameSource &source) override
    {
        if (!m_open)
            return;
        m_source = &source;
        m_played = 0;
        m_asked = 0;
        m_failed = false;
        given.clear();
        fill();
    }

    void stop() override
    {
        if (m_source != nullptr)
            ++stops;
        m_source = nullptr;
        m_open = false;
    }

    std::uint64_t framesPlayed() const override { return m_played; }
    bool failed() const override { return m_failed; }
    std::uint64_t underruns() const override { return 0; }

    bool playing() const { return m_source != nullptr; }
    // The frames asked for so far.
    std::uint64_t framesAsked() const { return m_asked; }

    // Lets the clock run until the card has played `played` frames of the run.
    void advanceTo(std::uint64_t played)
    {
        while (m_source != nullptr && m_played < played) {
            m_played += std::min<std::uint64_t>(played - m_played, periodFrames);
            fill();
        }
    }
    void advance(std::uint64_t frames) { advanceTo(m_played + frames); }

    // The card fails while it plays: it asks for nothing more.
    void fail()
    {
        m_failed = true;
        m_source = nullptr;
    }

    // Every frame the card was given, left and right in turn.
    std::vector<std::int16_t> given;
    int opens = 0;
    int stops = 0;

private:
    void fill()
    {
        std::vector<std::int16_t> period(std::size_t {periodFrames} * 2);
        while (m_source != nullptr && m_asked + periodFrames <= m_played + bufferFrames) {
            m_source->pull(period);
            given.insert(given.end(), period.begin(), period.end());
            m_asked += periodFrames;
        }
    }

    FrameSource *m_source = nullptr;
    bool m_open = false;
    std::atomic<std::uint64_t> m_played {0};
    std::uint64_t m_asked = 0;
    std::atomic<bool> m_failed {false};
};

} // namespace oszibel::testing
