#pragma once

#include "computation/ComputeInOrder.h"
#include "curve/CurveKind.h"
#include "curve/CurveParameters.h"
#include "scope/ScopeFrames.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace oszibel {

// One round of a set's scope sound, every point once as its frame, kept to be repeated: what
// the live oscilloscope plays over and over. Its frames are the first frames of the --scope
// file of the same set.
class ScopeRound
{
public:
    // 64 MiB of frames, almost six minutes at 48000 frames a second.
    static constexpr std::uint64_t MaximumFrames = std::uint64_t {1} << 24;

    explicit ScopeRound(std::vector<ScopeFrame> frames);

    // The round of a set: its points computed on the cores of `sharing` and scaled as the
    // --scope file scales them. `superseded` is asked every few thousand points; when it says
    // yes the work ends and nothing is returned. Throws what the computation throws, and a
    // ProgramError for a round of more than MaximumFrames, before anything is computed.
    static std::shared_ptr<const ScopeRound> compute(CurveKind kind,
                                                     const CurveParameters &parameters,
                                                     const ComputeSharing &sharing,
                                                     const std::function<bool()> &superseded);

    std::span<const ScopeFrame> frames() const { return m_frames; }
    std::size_t size() const { return m_frames.size(); }

    // The largest step of either channel from a frame to the next, from the last frame back
    // to the first included: how far the sound moves at most while it repeats.
    int largestStep() const { return m_largestStep; }

private:
    std::vector<ScopeFrame> m_frames;
    int m_largestStep = 0;
};

} // namespace oszibel
