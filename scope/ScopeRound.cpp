#include "scope/ScopeRound.h"

#include "computation/PictureComputation.h"
#include "curve/Errors.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>

namespace oszibel {

namespace {

// Ends a computation whose set is no longer wanted.
struct Superseded
{ };

// How often the computation asks whether its set is still wanted: often enough to give way
// to a newer set within a few milliseconds.
constexpr std::uint64_t AskEvery = std::uint64_t {1} << 13;

// Rounds of up to this many points are computed once (32 MiB of points while their frames are
// made).
constexpr std::uint64_t KeptPoints = std::uint64_t {1} << 22;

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
        // One pass keeps the points while they fit in 32 bits, as they nearly always do, and
        // scales them once the largest is known. A longer round, or a point beyond 32 bits, is
        // computed again instead of kept: the points would take twice the memory of the frames.
        std::vector<std::int32_t> kept;
        bool keeping = points <= KeptPoints;
        if (keeping)
            kept.reserve(static_cast<std::size_t>(2 * points));
        std::uint64_t largest = 0;
        computeScopePoints(kind, parameters, sharing, [&](const ScopePoint &point) {
            ask();
            largest = std::max(largest, ScopeScale::magnitude(point));
            if (!keeping)
                return;
            if (largest > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
                keeping = false;
                kept = {};
                return;
            }
            kept.push_back(static_cast<std::int32_t>(point.x));
            kept.push_back(static_cast<std::int32_t>(point.y));
        });
        const ScopeScale scale(largest);
        std::vector<ScopeFrame> frames;
        frames.reserve(static_cast<std::size_t>(points));
        if (keeping) {
            for (std::size_t i = 0; i + 1 < kept.size(); i += 2)
                frames.push_back(scale.frameOf({kept[i], kept[i + 1]}));
        } else {
            computeScopePoints(kind, parameters, sharing, [&](const ScopePoint &point) {
                ask();
                frames.push_back(scale.frameOf(point));
            });
        }
        return std::make_shared<const ScopeRound>(std::move(frames));
    } catch (const Superseded &) {
        return nullptr;
    }
}

} // namespace oszibel
