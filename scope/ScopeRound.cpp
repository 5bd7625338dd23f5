#include "scope/ScopeRound.h"

#include "computation/PictureComputation.h"
#include "curve/Errors.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace oszibel {

namespace {

// Ends a computation whose set is no longer wanted.
struct Superseded
{ };

// How often the computation asks whether its set is still wanted: often enough to give way
// to a newer set within a few milliseconds.
constexpr std::uint64_t AskEvery = std::uint64_t {1} << 13;

} // namespace

ScopeRound::ScopeRound(std::vector<ScopeFrame> frames)
    : m_frames(std::move(frames))
{
    for (std::size_t i = 0; i < m_frames.size(); ++i) {
        const ScopeFrame &a = m_frames[i];
        const ScopeFrame &b = m_frames[i + 1 == m_frames.size() ? 0 : i + 1];
        m_largestStep
            = std::max({m_largestStep, std::abs(b.left - a.left), std::abs(b.right - a.right)});
    }
}

std::shared_ptr<const ScopeRound> ScopeRound::compute(CurveKind kind,
                                                      const CurveParameters &parameters,
                                                      const ComputeSharing &sharing,
                                                      const std::function<bool()> &superseded)
{
    const auto points = static_cast<std::uint64_t>(picturePointCount(kind, parameters));
    if (points > MaximumFrames)
        throw ProgramError("Das Oszilloskop spielt höchstens " + std::to_string(MaximumFrames)
                           + " Punkte je Runde, diese Werte geben " + std::to_string(points));
    std::uint64_t seen = 0;
    const auto ask = [&] {
        if (++seen % AskEvery == 0 && superseded())
            throw Superseded {};
    };
    try {
        // Keeping the points themselves would take four times the memory of their frames:
        // they are computed again instead, as for the --scope file.
        std::uint64_t largest = 0;
        computeScopePoints(kind, parameters, sharing, [&](const ScopePoint &point) {
            ask();
            largest = std::max(largest, ScopeScale::magnitude(point));
        });
        const ScopeScale scale(largest);
        std::vector<ScopeFrame> frames;
        frames.reserve(static_cast<std::size_t>(points));
        computeScopePoints(kind, parameters, sharing, [&](const ScopePoint &point) {
            ask();
            frames.push_back(scale.frameOf(point));
        });
        return std::make_shared<const ScopeRound>(std::move(frames));
    } catch (const Superseded &) {
        return nullptr;
    }
}

} // namespace oszibel
