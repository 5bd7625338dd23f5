#pragma once

#include "computation/ComputeInOrder.h"
#include "curve/CurveKind.h"
#include "curve/CurveParameters.h"
#include "platform/sound/ClockSoundStream.h"
#include "scope/LoopPlayer.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>

namespace oszibel {

class SoundStream;

// The live oscilloscope without its window: plays the scope sound of a parameter set through
// a sound stream, over and over, and follows every new set the user gives it with a crossfade
// (LoopPlayer), while a picture follows the frames as they are heard.
//
// The rounds are computed on a thread of its own, always for the newest set: a set that comes
// while another is computed makes that one give up. A set that cannot be played (its points
// fail, or there are too many) changes nothing but problem(). Without a sound device, or when
// it fails, the frames are taken at the clock's pace instead (ClockSoundStream), so that the
// picture runs on.
//
// All calls belong to one controlling thread (the windows'), but the frame count and the
// frames may be read from any.
class LiveScope
{
public:
    static constexpr std::uint32_t DefaultRate = 48000;

    // The device is opened anew at every start.
    explicit LiveScope(SoundStream &device, ComputeSharing sharing = {});
    ~LiveScope();
    LiveScope(const LiveScope &) = delete;
    LiveScope &operator=(const LiveScope &) = delete;

    // Opens the device at DefaultRate (or its nearest rate), or takes the clock without one,
    // and begins to compute the set's first round; the sound begins with it.
    void start(CurveKind kind, const CurveParameters &parameters);
    // The newest set: its round replaces the one playing as soon as it is computed.
    void follow(CurveKind kind, const CurveParameters &parameters);
    // Silent when it returns; the device is let go.
    void stop();
    bool playing() const { return m_player != nullptr; }

    // Looks after the run, a few times a second or more: a device that failed gives way to the
    // clock, and the rounds played out are let go.
    void tend();

    // The run's clock, in frames: how many the listener has heard (on the clock alone: would
    // have heard). The picture shows the frames up to it.
    std::uint64_t framesPlayed() const;
    std::uint32_t rate() const { return m_rate; }
    // Whether the sound goes to a device; otherwise only the clock runs.
    bool withDevice() const { return m_active == &m_device && m_active != nullptr; }
    // Why the newest set does not sound, in the words of the error box; nothing when it does
    // (or is still being computed).
    std::optional<std::string> problem() const;

    // The frames by their index in the run, as LoopPlayer keeps them.
    std::size_t copyPlayed(std::uint64_t first, std::span<ScopeFrame> into) const;
    std::uint64_t oldestHeld() const;
    // The frame with which the first round began; nothing before it has begun.
    std::optional<std::uint64_t> firstFrame() const;
    // Where the newest round began to sound, for those who measure it.
    std::optional<LoopPlayer::Start> lastStart() const;
    // The generation of the newest set given (start counts as the first), and of the newest
    // whose round has been handed to the player.
    std::uint64_t generation() const { return m_generation; }
    std::uint64_t computedGeneration() const;

private:
    struct Wanted
    {
        CurveKind kind = CurveKind::None;
        CurveParameters parameters;
        std::uint64_t generation = 0;
    };

    void compute(std::stop_token stop);
    // Starts the clock in place of the device, from where the frames have come to.
    void takeTheClock();

    SoundStream &m_device;
    ClockSoundStream m_clock;
    ComputeSharing m_sharing;
    SoundStream *m_active = nullptr;
    // The frames pulled before the active stream started: its count starts from 0.
    std::uint64_t m_activeBase = 0;
    std::uint32_t m_rate = DefaultRate;
    std::uint64_t m_generation = 0;
    std::unique_ptr<LoopPlayer> m_player;

    // Shared with the computing thread.
    mutable std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::optional<Wanted> m_wanted;
    std::uint64_t m_newest = 0;
    std::optional<std::string> m_problem;
    std::uint64_t m_computed = 0;
    std::jthread m_computing;
};

} // namespace oszibel
