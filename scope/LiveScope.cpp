/*
 * Runs a sound stream that pulls frames from a player, and a thread that feeds the player newly
 * computed rounds. follow leaves the wanted set under the mutex and wakes the thread; compute
 * takes it, works on it without the lock, and hands over the round only if its generation is still
 * the newest. tend swaps a failed device for the clock while the same player goes on.
 */
#include "scope/LiveScope.h"

#include "curve/Errors.h"
#include "platform/sound/SoundStream.h"
#include "scope/ScopeRound.h"

#include <algorithm>
#include <utility>

namespace oszibel {

LiveScope::LiveScope(SoundStream &device, ComputeSharing sharing)
    : m_device(device)
    , m_sharing(sharing)
{
    // The computation looks whether its set is still wanted between blocks of points: smaller
    // blocks let a newer set, and closing the window, wait a few milliseconds at most.
    m_sharing.sliceSize = std::min<std::int64_t>(m_sharing.sliceSize, 1 << 15);
}

LiveScope::~LiveScope()
{
    stop();
}

void LiveScope::start(CurveKind kind, const CurveParameters &parameters)
{
    stop();
    if (const std::optional<std::uint32_t> rate = m_device.open(DefaultRate)) {
        m_active = &m_device;
        m_rate = *rate;
    } else {
        m_active = &m_clock;
        m_rate = m_clock.open(DefaultRate).value_or(DefaultRate);
    }
    // The thread and the stream both use the player, so it exists before either starts.
    m_player = std::make_unique<LoopPlayer>(m_rate);
    m_activeBase = 0;
    {
        std::lock_guard lock(m_mutex);
        m_problem.reset();
        m_computed = 0;
    }
    m_computing = std::jthread([this](std::stop_token stop) { compute(stop); });
    follow(kind, parameters);
    m_active->start(*m_player);
}

void LiveScope::follow(CurveKind kind, const CurveParameters &parameters)
{
    if (!m_player)
        return;
    std::lock_guard lock(m_mutex);
    m_newest = ++m_generation;
    // Overwrites a set not yet taken: if 6 and 7 come while 5 is computed, 6 is never computed.
    m_wanted = Wanted {kind, parameters, m_newest};
    m_wake.notify_one();
}

void LiveScope::stop()
{
    // The stream stops and the thread is joined before the player goes, as both use it. The join
    // runs without the mutex, which compute needs in order to finish.
    if (m_active != nullptr)
        m_active->stop();
    m_active = nullptr;
    if (m_computing.joinable()) {
        m_computing.request_stop();
        m_computing.join();
    }
    {
        std::lock_guard lock(m_mutex);
        m_wanted.reset();
    }
    m_player.reset();
}

void LiveScope::compute(std::stop_token stop)
{
    for (;;) {
        Wanted wanted;
        {
            std::unique_lock lock(m_mutex);
            // After a stop request this returns false only when no set waits; a waiting one is
            // still taken, and superseded then reports the stop.
            if (!m_wake.wait(lock, stop, [this] { return m_wanted.has_value(); }))
                return;
            wanted = *std::exchange(m_wanted, std::nullopt);
        }
        const auto superseded = [&] {
            std::lock_guard lock(m_mutex);
            return stop.stop_requested() || m_newest != wanted.generation;
        };
        try {
            std::shared_ptr<const ScopeRound> round
                = ScopeRound::compute(wanted.kind, wanted.parameters, m_sharing, superseded);
            std::lock_guard lock(m_mutex);
            // A newer set may have come between the end of the computation and this lock, so the
            // generation is compared again.
            if (round && m_newest == wanted.generation) {
                m_player->offer(std::move(round), wanted.generation);
                m_computed = wanted.generation;
                m_problem.reset();
            }
        } catch (...) {
            std::lock_guard lock(m_mutex);
            // The error of an outdated set is dropped, and the playing round stays in either case.
            if (m_newest == wanted.generation)
                m_problem = messageOfCurrentException();
        }
    }
}

void LiveScope::tend()
{
    if (!m_player)
        return;
    if (m_active == &m_device && m_device.failed())
        takeTheClock();
    std::lock_guard lock(m_mutex);
    m_player->collect();
}

void LiveScope::takeTheClock()
{
    m_device.stop();
    m_rate = m_clock.open(m_rate).value_or(m_rate);
    m_active = &m_clock;
    // Read between the two streams' runs: with 96000 frames pulled by then, a clock count of 480
    // stands for frame count 96480.
    m_activeBase = m_player->framesPulled();
    m_clock.start(*m_player);
}

std::uint64_t LiveScope::framesPlayed() const
{
    if (m_active == nullptr || !m_player)
        return 0;
    // A clock whose thread is late has not asked for the frames it counts yet.
    return std::min(m_activeBase + m_active->framesPlayed(), m_player->framesPulled());
}

std::uint64_t LiveScope::computedGeneration() const
{
    std::lock_guard lock(m_mutex);
    return m_computed;
}

std::optional<std::string> LiveScope::problem() const
{
    std::lock_guard lock(m_mutex);
    return m_problem;
}

std::size_t LiveScope::copyPlayed(std::uint64_t first, std::span<ScopeFrame> into) const
{
    return m_player ? m_player->copyPulled(first, into) : 0;
}

std::uint64_t LiveScope::oldestHeld() const
{
    return m_player ? m_player->oldestHeld() : 0;
}

std::optional<std::uint64_t> LiveScope::firstFrame() const
{
    return m_player ? m_player->firstFrame() : std::nullopt;
}

std::optional<LoopPlayer::Start> LiveScope::lastStart() const
{
    return m_player ? m_player->lastStart() : std::nullopt;
}

} // namespace oszibel
