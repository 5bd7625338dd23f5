#pragma once

#include "curve/CurveKind.h"
#include "curve/CurveParameters.h"
#include "curve/ExtendedMath.h"

#include <cstdint>

namespace oszibel {

// Which of the formula sets a window uses. "Lissajou" and "Sinus" are the same in all of
// them; "modulierter Sinus" has an audio variant (audio windows) and a picture variant, whose
// fade factor is rounded to an integer in the picture window but not in the graph window.
enum class FormulaSet { Audio, Graph, Picture };

// The full 64-bit results of round() for the point at counter value t. X is computed on its
// own so that a caller can store it before Y fails. For CurveKind::None nothing is computed:
// callers keep their previous values and never call these (they return 0 if they are).
// With FormulaSet::Picture, t is the picture window's integer counter: t - A and t + A are
// then wrapping 64-bit integer sums. A fault throws FloatError.
std::int64_t pointX(CurveKind kind, const CurveParameters &p, Extended t, FormulaSet set);
std::int64_t pointY(CurveKind kind, const CurveParameters &p, Extended t, FormulaSet set);

// The audio windows and the graph window: compute the point at Counter into X, then Y.
// A fault in Y leaves the new X stored.
void computeRunningPoint(CurveKind kind, CurveParameters &p, FormulaSet set);

} // namespace oszibel
