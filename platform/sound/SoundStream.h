#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace oszibel {

// What a sound stream plays: asked on the device's own thread for its next frames whenever the
// device has room for them. It answers at once: no allocation, no lock, no wait for anything,
// so that a busy program never makes the sound stutter.
class FrameSource
{
public:
    virtual ~FrameSource() = default;

    // Fills all of `leftRight` with frames of 16-bit stereo, left and right in turn.
    virtual void pull(std::span<std::int16_t> leftRight) noexcept = 0;
};

// Sound output that streams, beside SoundPlayer's finished images: a device that asks a source
// for 16-bit stereo frames until it is stopped. One run at a time: open, start, stop. Every
// call but the three counters belongs to one controlling thread.
class SoundStream
{
public:
    virtual ~SoundStream() = default;

    // Takes the device at `rate` frames per second, or at the nearest rate it has, which is
    // returned. Nothing when there is no device to be had: none, one that another program
    // holds, one that fails at once. Opening again first stops a run that is going on.
    virtual std::optional<std::uint32_t> open(std::uint32_t rate) = 0;
    // Begins asking the source for frames; the source must outlive the run.
    virtual void start(FrameSource &source) = 0;
    // The device is silent and lets go of it when this returns; the source is not asked
    // again. Harmless when nothing plays.
    virtual void stop() = 0;

    // From any thread. How many of the run's frames have been heard by now: the clock that a
    // picture of the sound follows.
    virtual std::uint64_t framesPlayed() const = 0;
    // Whether the device failed while playing and stopped asking for frames.
    virtual bool failed() const = 0;
    // How often the device ran out of frames and was started again.
    virtual std::uint64_t underruns() const = 0;
};

} // namespace oszibel
