#pragma once

#include "curve/CurveKind.h"
#include "curve/CurveParameters.h"
#include "curve/ExtendedMath.h"

#include <cstdint>
#include <optional>

namespace oszibel {

// Which of the formula sets a window uses. "Lissajou" and "Sinus" are the same in all of
// them; "modulierter Sinus" has an audio variant (audio windows) and a picture variant, whose
// fade factor is rounded to an integer in the picture window but not in the graph window.
enum class FormulaSet { Audio, Graph, Picture };

struct CurvePoint
{
    std::int64_t x = 0;
    std::int64_t y = 0;

    bool operator==(const CurvePoint &) const = default;
};

// With the fade on, every point is multiplied by a quotient Fade / t, which has no value at
// t = 0: the point there is left out, in every window, file and film. Its formulas still run
// up to the quotient, so that a fault they meet before it (the modulated sine's t / Frequency)
// is raised as at any other point.
inline bool fadeLeavesOut(const CurveParameters &p, Extended t)
{
    return p.FadeOn && t == 0.0L;
}

// The full 64-bit results of round() for the point at counter value t, or nothing where the
// point is left out (fadeLeavesOut). X is computed on its own so that a caller can store it
// before Y fails. For CurveKind::None nothing is computed: callers keep their previous values
// and never call these (they return 0 if they are). With FormulaSet::Picture, t is the
// picture window's integer counter: t - A and t + A are then wrapping 64-bit integer sums.
// A fault throws FloatError.
std::optional<std::int64_t> pointX(CurveKind kind, const CurveParameters &p, Extended t,
                                   FormulaSet set);
std::optional<std::int64_t> pointY(CurveKind kind, const CurveParameters &p, Extended t,
                                   FormulaSet set);

// X, then Y; nothing where the point is left out.
std::optional<CurvePoint> curvePoint(CurveKind kind, const CurveParameters &p, Extended t,
                                     FormulaSet set);

// The audio windows and the graph window: compute the point at Counter into X, then Y.
// A fault in Y leaves the new X stored. False when the point is left out: X and Y then keep
// the previous point's values. For CurveKind::None nothing is computed, and the previous point
// is handed on again (true).
bool computeRunningPoint(CurveKind kind, CurveParameters &p, FormulaSet set);

} // namespace oszibel
