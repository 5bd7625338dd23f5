#include "scope/ScopeFrames.h"

#include "computation/PictureComputation.h"

#include <algorithm>
#include <cmath>

namespace oszibel {

ScopeScale::ScopeScale(std::uint64_t largest)
{
    // All at 0: every sample is 0, whatever the factor.
    if (largest > 0)
        m_factor = Peak / static_cast<double>(largest);
}

std::uint64_t ScopeScale::magnitude(std::int64_t value)
{
    const auto bits = static_cast<std::uint64_t>(value);
    return value < 0 ? 0 - bits : bits;
}

std::uint64_t ScopeScale::magnitude(const ScopePoint &point)
{
    return std::max(magnitude(point.x), magnitude(point.y));
}

std::int16_t ScopeScale::sample(std::int64_t value) const
{
    // The largest value lands on Peak itself; rounding cannot carry anything past it by more
    // than a step, and Peak lies far below full scale.
    const auto scaled = std::llround(static_cast<double>(value) * m_factor);
    return static_cast<std::int16_t>(std::clamp<long long>(scaled, -Peak, Peak));
}

std::int16_t ScopeScale::left(const ScopePoint &point) const
{
    return sample(point.x);
}

std::int16_t ScopeScale::right(const ScopePoint &point) const
{
    return static_cast<std::int16_t>(-sample(point.y));
}

void computeScopePoints(CurveKind kind, const CurveParameters &parameters,
                        const ComputeSharing &sharing,
                        const std::function<void(const ScopePoint &)> &each)
{
    // The counter start halves Loops in the set it is given; the caller's stays whole.
    CurveParameters working = parameters;
    // Nothing is drawn or written, so a point beyond 32 bits is no error here.
    computePictureDirectly(kind, working, std::nullopt,
                           PictureTargets {nullptr, nullptr,
                                           [&each](std::int64_t x, std::int64_t y) {
                                               each({x, y});
                                           }},
                           sharing);
}

} // namespace oszibel
