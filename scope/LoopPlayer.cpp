/*
 * Turns offered rounds into one endless run of frames, mixing two of them while a crossfade lasts.
 * Every frame goes both to the caller's buffer and into a ring history, and the count published at
 * the end of a pull tells readers how far that history reaches. A round that has faded out returns
 * through a slot and is freed by collect(); with no slot free, an offer stays waiting, so
 * collect() has to be called regularly. Only the device's thread touches the plain playing and
 * fading state, while everything shared with other threads is atomic.
 */
#include "scope/LoopPlayer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace oszibel {

namespace {

std::uint32_t pack(const ScopeFrame &frame)
{
    // A whole frame in one word keeps its two channels together when another thread reads it. The
    // casts to 16 bits unsigned stop the sign of a negative left from filling the upper half: left
    // -1, right 2 gives 0x0002FFFF.
    return static_cast<std::uint16_t>(frame.left)
        | static_cast<std::uint32_t>(static_cast<std::uint16_t>(frame.right)) << 16;
}

ScopeFrame unpack(std::uint32_t bits)
{
    return {static_cast<std::int16_t>(static_cast<std::uint16_t>(bits)),
            static_cast<std::int16_t>(static_cast<std::uint16_t>(bits >> 16))};
}

// A round of no points is silence.
ScopeFrame frameAt(const ScopeRound &round, std::size_t index)
{
    return round.size() == 0 ? ScopeFrame {} : round.frames()[index];
}

std::size_t following(const ScopeRound &round, std::size_t index)
{
    return index + 1 >= round.size() ? 0 : index + 1;
}

std::size_t preceding(const ScopeRound &round, std::size_t index)
{
    // The frame before the first is the last, as the round repeats; an empty round gives 0 instead
    // of wrapping below zero.
    return round.size() == 0 ? 0 : (index == 0 ? round.size() : index) - 1;
}

std::int16_t mixed(std::int16_t from, std::int16_t to, double weight)
{
    return static_cast<std::int16_t>(std::lround((1.0 - weight) * from + weight * to));
}

} // namespace

LoopPlayer::LoopPlayer(std::uint32_t rate)
    : m_crossfadeFrames(std::max<std::uint32_t>(
        2, static_cast<std::uint32_t>(std::lround(rate * CrossfadeSeconds))))
    , m_history(new std::atomic<std::uint32_t>[HistoryFrames])
{
    for (std::size_t i = 0; i < HistoryFrames; ++i)
        m_history[i].store(0, std::memory_order_relaxed);
}

LoopPlayer::~LoopPlayer()
{
    // The device must have stopped pulling by now: the playing and fading rounds are plain
    // pointers, freed here without any handover.
    collect();
    delete m_offered.exchange(nullptr);
    delete m_playing;
    delete m_fading;
}

void LoopPlayer::offer(std::shared_ptr<const ScopeRound> round, std::uint64_t generation)
{
    auto *held = new Held {std::move(round), generation};
    // One offered before and not taken was never seen by the device: it is ours to drop.
    delete m_offered.exchange(held, std::memory_order_acq_rel);
}

void LoopPlayer::collect()
{
    for (std::atomic<Held *> &slot : m_retired)
        delete slot.exchange(nullptr, std::memory_order_acq_rel);
}

void LoopPlayer::pull(std::span<std::int16_t> leftRight) noexcept
{
    const std::size_t frames = leftRight.size() / 2;
    for (std::size_t i = 0; i < frames; ++i) {
        // No offer is taken during a crossfade, so at most two rounds are ever mixed. This look is
        // only a hint; the exchange in takeOffered() gets the round itself.
        if (m_fading == nullptr && m_offered.load(std::memory_order_relaxed) != nullptr)
            takeOffered();
        const ScopeFrame frame = next();
        leftRight[2 * i] = frame.left;
        leftRight[2 * i + 1] = frame.right;
        remember(frame);
        ++m_count;
    }
    // The release makes the history written above visible to whoever acquires this count.
    m_pulled.store(m_count, std::memory_order_release);
}

void LoopPlayer::takeOffered() noexcept
{
    // The round the crossfade leaves goes back through a slot of its own when it ends; the
    // offer waits until one is free (the controlling thread frees them many times a second).
    if (m_playing != nullptr
        && std::none_of(m_retired.begin(), m_retired.end(), [](const std::atomic<Held *> &slot) {
               // Only this thread fills slots, so one seen free here is still free when the
               // crossfade ends.
               return slot.load(std::memory_order_acquire) == nullptr;
           }))
        return;
    Held *offered = m_offered.exchange(nullptr, std::memory_order_acq_rel);
    if (offered == nullptr)
        return;
    if (m_playing == nullptr) {
        m_playing = offered;
        m_at = 0;
        noteStart(offered->generation, 0);
        return;
    }
    const ScopeRound &from = *m_playing->round;
    const ScopeRound &to = *offered->round;
    m_fading = m_playing;
    // Kept before m_at is replaced, as the new place is worked out from it: frame 300 of 1200
    // becomes 300 * 400 / 1200 = 100 in a round of 400. Being below the old size, it always lands
    // below the new one.
    m_fadingAt = m_at;
    m_playing = offered;
    // As far through the new round as the old one had come through its own: a figure whose
    // frequency or amplitude changes goes on from the same place of the curve.
    m_at = from.size() == 0 || to.size() == 0
        ? 0
        : static_cast<std::size_t>(static_cast<std::uint64_t>(m_fadingAt) * to.size()
                                   / from.size());
    m_weight = 0.0;
    m_fadeLeft = m_crossfadeFrames;
    m_stepLimit = std::max(from.largestStep(), to.largestStep());
    noteStart(offered->generation, m_crossfadeFrames);
}

ScopeFrame LoopPlayer::next() noexcept
{
    if (m_playing == nullptr)
        return {};
    const ScopeRound &to = *m_playing->round;
    if (m_fading == nullptr) {
        const ScopeFrame frame = frameAt(to, m_at);
        m_at = following(to, m_at);
        return frame;
    }
    const ScopeRound &from = *m_fading->round;
    const ScopeFrame a = frameAt(from, m_fadingAt);
    const ScopeFrame b = frameAt(to, m_at);
    const ScopeFrame aBefore = frameAt(from, preceding(from, m_fadingAt));
    const ScopeFrame bBefore = frameAt(to, preceding(to, m_at));
    // The step to this frame is the two rounds' own steps, mixed, plus the weight's change times
    // how far apart the rounds stood a frame ago. The weight may change by as much as keeps
    // that within the limit, a frame to spare for the rounding.
    double allowed = std::numeric_limits<double>::infinity();
    const auto limitBy = [&](int aStep, int bStep, int apart) {
        if (apart == 0)
            return;
        // Mixing the two own steps cannot exceed the larger of them, so what remains of the limit
        // is free for the weight. With a limit of 1000, steps of 300 and -500 and rounds 2000
        // apart, 499 remain and the weight may change by 499 / 2000, about 0.25.
        const int slack = m_stepLimit - 1 - std::max(std::abs(aStep), std::abs(bStep));
        allowed = std::min(allowed, std::max(0, slack) / static_cast<double>(std::abs(apart)));
    };
    limitBy(a.left - aBefore.left, b.left - bBefore.left, bBefore.left - aBefore.left);
    limitBy(a.right - aBefore.right, b.right - bBefore.right, bBefore.right - aBefore.right);
    // An even share of the way still to go, which gets the weight to 1 by the last frame.
    // m_fadeLeft is at least 1 here, because the crossfade ends when it reaches 0.
    const double needed = (1.0 - m_weight) / m_fadeLeft;
    const double fastest = 2.0 / m_crossfadeFrames;
    // The needed share wins over the step limit, so arriving in time comes first. With 960 frames
    // the weight first moves by between 1/960 and 2/960.
    m_weight = std::min(1.0, m_weight + std::max(needed, std::min(allowed, fastest)));
    const ScopeFrame frame {mixed(a.left, b.left, m_weight), mixed(a.right, b.right, m_weight)};
    m_fadingAt = following(from, m_fadingAt);
    m_at = following(to, m_at);
    --m_fadeLeft;
    if (m_weight >= 1.0 || m_fadeLeft == 0) {
        retire(m_fading);
        m_fading = nullptr;
    }
    return frame;
}

// A slot is free: a round that ends a crossfade was only taken while one was.
void LoopPlayer::retire(Held *held) noexcept
{
    for (std::atomic<Held *> &slot : m_retired) {
        // Set anew for each slot, since a failed exchange overwrites it with what the slot holds.
        Held *empty = nullptr;
        if (slot.compare_exchange_strong(empty, held, std::memory_order_acq_rel))
            return;
    }
}

void LoopPlayer::noteStart(std::uint64_t generation, std::uint32_t crossfadeFrames) noexcept
{
    const std::uint32_t sequence = m_startSequence.load(std::memory_order_relaxed);
    m_startSequence.store(sequence + 1, std::memory_order_relaxed);
    // Keeps the odd count ahead of the new fields: a reader who sees one of them also finds the
    // count changed and tries again.
    std::atomic_thread_fence(std::memory_order_release);
    m_startGeneration.store(generation, std::memory_order_relaxed);
    m_startFrame.store(m_count, std::memory_order_relaxed);
    m_startNanoseconds.store(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count(),
                             std::memory_order_relaxed);
    m_startCrossfade.store(crossfadeFrames, std::memory_order_relaxed);
    m_startSequence.store(sequence + 2, std::memory_order_release);
    if (!m_started.load(std::memory_order_relaxed)) {
        // Written once and before m_started, whose release lets firstFrame() read it relaxed.
        m_firstFrame.store(m_count, std::memory_order_relaxed);
        m_started.store(true, std::memory_order_release);
    }
}

void LoopPlayer::remember(const ScopeFrame &frame) noexcept
{
    m_history[m_count % HistoryFrames].store(pack(frame), std::memory_order_relaxed);
}

std::optional<LoopPlayer::Start> LoopPlayer::lastStart() const
{
    if (!m_started.load(std::memory_order_acquire))
        return std::nullopt;
    for (;;) {
        const std::uint32_t before = m_startSequence.load(std::memory_order_acquire);
        if (before % 2 != 0)
            continue;
        Start start;
        start.generation = m_startGeneration.load(std::memory_order_relaxed);
        start.frame = m_startFrame.load(std::memory_order_relaxed);
        start.steadyNanoseconds = m_startNanoseconds.load(std::memory_order_relaxed);
        start.crossfadeFrames = m_startCrossfade.load(std::memory_order_relaxed);
        // Holds the field reads before the second look at the count; if that is unchanged, all
        // four belong to the same start.
        std::atomic_thread_fence(std::memory_order_acquire);
        if (m_startSequence.load(std::memory_order_relaxed) == before)
            return start;
    }
}

std::optional<std::uint64_t> LoopPlayer::firstFrame() const
{
    if (!m_started.load(std::memory_order_acquire))
        return std::nullopt;
    return m_firstFrame.load(std::memory_order_relaxed);
}

std::uint64_t LoopPlayer::oldestHeld() const
{
    const std::uint64_t pulled = framesPulled();
    // Before the history has filled this is 0; after 100000 frames it is 100000 - 98304 = 1696.
    return pulled - std::min<std::uint64_t>(pulled, HistoryFrames - HistoryMargin);
}

std::size_t LoopPlayer::copyPulled(std::uint64_t first, std::span<ScopeFrame> into) const
{
    constexpr std::uint64_t Readable = HistoryFrames - HistoryMargin;
    const std::uint64_t pulled = framesPulled();
    // The first test also keeps the subtraction from wrapping. The margin leaves room for frames a
    // running pull has already overwritten but not yet counted.
    if (first >= pulled || pulled - first > Readable)
        return 0;
    const auto count
        = static_cast<std::size_t>(std::min<std::uint64_t>(into.size(), pulled - first));
    for (std::size_t i = 0; i < count; ++i)
        into[i] = unpack(m_history[(first + i) % HistoryFrames].load(std::memory_order_relaxed));
    // Frames replaced while they were read are no longer the ones asked for.
    std::atomic_thread_fence(std::memory_order_acquire);
    // On 0 here `into` has already been written to, and its contents must not be used.
    if (m_pulled.load(std::memory_order_relaxed) - first > Readable)
        return 0;
    return count;
}

} // namespace oszibel
