#pragma once

#include "computation/ComputeInOrder.h"
#include "curve/CurveKind.h"
#include "curve/CurveParameters.h"

#include <cstdint>
#include <functional>

namespace oszibel {

// A point of a curve as the picture computes it, before any mapping to pixels.
struct ScopePoint
{
    std::int64_t x = 0;
    std::int64_t y = 0;
};

// One frame of the scope sound: the left sample deflects the beam to the right, the right one
// upwards.
struct ScopeFrame
{
    std::int16_t left = 0;
    std::int16_t right = 0;

    bool operator==(const ScopeFrame &) const = default;
};

// How a curve's points become the frames of its sound for an oscilloscope in X-Y mode: left =
// x and right = -y. The picture draws positive y downwards and an oscilloscope draws it
// upwards, so the sign turns the figure the right way up.
//
// Both channels share one factor, which keeps the figure's proportions: the largest |x| or |y|
// of the curve becomes Peak, 90 % of full scale, and nothing clips. A curve that stays at 0
// gives silence. The file, the films and the live oscilloscope all take their frames from here,
// so a set sounds the same in each.
class ScopeScale
{
public:
    static constexpr std::int32_t FullScale = 32767;
    static constexpr std::int32_t Peak = 29490; // round(0.9 * FullScale)

    // The scale for a curve whose largest |x| or |y| is `largest`.
    explicit ScopeScale(std::uint64_t largest);

    // |value| as the scale compares it, for the most negative value too.
    static std::uint64_t magnitude(std::int64_t value);
    // The larger of |x| and |y|.
    static std::uint64_t magnitude(const ScopePoint &point);

    std::int16_t left(const ScopePoint &point) const;
    std::int16_t right(const ScopePoint &point) const;
    ScopeFrame frameOf(const ScopePoint &point) const { return {left(point), right(point)}; }

private:
    std::int16_t sample(std::int64_t value) const;

    double m_factor = 0.0;
};

// The picture's points of a set in the order its counter loop gives them, each handed to
// `each` on the calling thread as soon as it is computed on the cores of `sharing`. The
// computation gives the same points every time, so a caller may ask again rather than keep
// them. Throws what the computation throws (StepError, FloatError); whatever `each` throws
// ends it.
void computeScopePoints(CurveKind kind, const CurveParameters &parameters,
                        const ComputeSharing &sharing,
                        const std::function<void(const ScopePoint &)> &each);

} // namespace oszibel
