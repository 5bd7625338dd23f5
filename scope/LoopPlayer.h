#pragma once

#include "platform/sound/SoundStream.h"
#include "scope/ScopeFrames.h"
#include "scope/ScopeRound.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>

namespace oszibel {

// The live oscilloscope's sound: a round of frames repeated without a gap (after its last
// frame comes its first), and at every new round a crossfade of at most CrossfadeSeconds from
// the old to the new, which sets in where the new round stands as far through its points as
// the old one stood through its own.
//
// The crossfade keeps the change free of clicks: it moves towards the new round only as fast
// as it can without a step from one frame to the next larger than the largest step inside
// either round, and that fast at most over half its time. Only where that would not arrive in
// time does it move faster: two rounds so smooth that a step that small could not cross from
// one to the other in time.
//
// Thread by thread: a controlling thread offers rounds and collects the ones played out (one
// thread at a time); the device's thread pulls frames, which allocates, locks and waits for
// nothing: rounds change hands through atomic slots, and the device thread never releases
// one. Any thread reads the count of frames pulled and, from a history of the last frames,
// the frames themselves.
class LoopPlayer : public FrameSource
{
public:
    static constexpr double CrossfadeSeconds = 0.02;
    // The frames pulled last that stay readable: almost three seconds at 48000 per second.
    static constexpr std::size_t HistoryFrames = std::size_t {1} << 17;
    // Of those, the newest this many may be being replaced while they are read.
    static constexpr std::size_t HistoryMargin = HistoryFrames / 4;

    explicit LoopPlayer(std::uint32_t rate);
    ~LoopPlayer() override;
    LoopPlayer(const LoopPlayer &) = delete;
    LoopPlayer &operator=(const LoopPlayer &) = delete;

    // The round to play next, told by its generation; a round offered before and not yet
    // taken is dropped for it. The first round starts with its first frame; until then the
    // player is silent.
    void offer(std::shared_ptr<const ScopeRound> round, std::uint64_t generation);
    // Lets go of the rounds the device has finished with.
    void collect();

    void pull(std::span<std::int16_t> leftRight) noexcept override;

    // From any thread: how many frames have been pulled.
    std::uint64_t framesPulled() const { return m_pulled.load(std::memory_order_acquire); }
    // Copies frames pulled, from index `first` on, as many as `into` holds and have been pulled.
    // Returns how many it copied: none when `first` is no longer held.
    std::size_t copyPulled(std::uint64_t first, std::span<ScopeFrame> into) const;
    // The oldest frame copyPulled still gives.
    std::uint64_t oldestHeld() const;

    // Where the round of a generation began to sound: the first frame of its crossfade (or of
    // the round itself, without one), the moment the device pulled it, and how many frames its
    // crossfade was planned to take at most.
    struct Start
    {
        std::uint64_t generation = 0;
        std::uint64_t frame = 0;
        std::int64_t steadyNanoseconds = 0;
        std::uint32_t crossfadeFrames = 0;
    };
    // The last start, if any round has started; safe from any thread.
    std::optional<Start> lastStart() const;
    // The frame where the first round began: the picture starts there.
    std::optional<std::uint64_t> firstFrame() const;

private:
    struct Held
    {
        std::shared_ptr<const ScopeRound> round;
        std::uint64_t generation = 0;
    };

    ScopeFrame next() noexcept;
    void takeOffered() noexcept;
    void retire(Held *held) noexcept;
    void noteStart(std::uint64_t generation, std::uint32_t crossfadeFrames) noexcept;
    void remember(const ScopeFrame &frame) noexcept;

    const std::uint32_t m_crossfadeFrames;

    // Handed from the controlling thread to the device's and back.
    std::atomic<Held *> m_offered {nullptr};
    std::array<std::atomic<Held *>, 4> m_retired {};

    // The device thread's own.
    Held *m_playing = nullptr;
    std::size_t m_at = 0;
    Held *m_fading = nullptr; // the round faded out
    std::size_t m_fadingAt = 0;
    double m_weight = 0.0; // of the new round in the crossfade
    std::uint32_t m_fadeLeft = 0;
    int m_stepLimit = 0;
    std::uint64_t m_count = 0; // frames pulled, as the device thread counts them

    std::atomic<std::uint64_t> m_pulled {0};
    std::unique_ptr<std::atomic<std::uint32_t>[]> m_history;

    // The last start, written under a sequence count that is odd while it changes.
    std::atomic<std::uint32_t> m_startSequence {0};
    std::atomic<std::uint64_t> m_startGeneration {0};
    std::atomic<std::uint64_t> m_startFrame {0};
    std::atomic<std::int64_t> m_startNanoseconds {0};
    std::atomic<std::uint32_t> m_startCrossfade {0};
    std::atomic<std::uint64_t> m_firstFrame {0};
    std::atomic<bool> m_started {false};
};

} // namespace oszibel
