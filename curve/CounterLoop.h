#pragma once

#include "CurveKind.h"
#include "CurveParameters.h"

#include <cstdint>

namespace oszibel {

// Counter start: h := round(Loops / 2.0); Counter := -h; Loops := h (low 32 bits).
void counterStart(CurveParameters &p);

// Refuses (StepError) a Steps with which Counter could never climb from -h to h: Steps <= 0,
// or a step too small to change a counter of that magnitude. Call before counterStart.
void checkCounterSteps(const CurveParameters &p);

// One pass of the counter loop of the audio windows and the graph window:
// Counter := Counter + Steps (stored as a 64-bit float).
void advanceCounter(CurveParameters &p);

// The loop's end test, after the body: true while Loops > Counter (false for a NaN counter).
bool counterContinues(const CurveParameters &p);

// The audio windows' whole loop: counter start, then per point advance, compute (audio
// formulas; nothing when the kind is None), hand on, test. onPoint(const CurveParameters&)
// is called after each point with X, Y, Counter and the halved Loops in place.
template<class OnPoint>
void runAudioCounterLoop(CurveKind kind, CurveParameters &p, OnPoint &&onPoint);

// The picture window's integer counter: L := round(Loops / 2.0), Loops := L, the step is
// round(Steps) as a 32-bit value. Refuses (StepError) a step of 0 or less.
struct PictureCounter
{
    std::int32_t halfBound = 0; // L
    std::int32_t step = 0;      // round(Steps), low 32 bits

    static PictureCounter start(CurveParameters &p);

    // Calls visit(int32_t t) for t = -L + step, -L + 2 step, ... (32-bit wrapping addition)
    // until the first t that is not below L, which is visited too.
    template<class Visit>
    void forEach(Visit &&visit) const;

    // The number of counter values forEach visits.
    std::int64_t count() const;
};

} // namespace oszibel

#include "CounterLoop.inl"
