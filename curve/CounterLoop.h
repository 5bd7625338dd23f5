#pragma once

#include "curve/CurveKind.h"
#include "curve/CurveParameters.h"

#include <cstdint>
#include <optional>

namespace oszibel {

// Counter start: h := round(Loops / 2.0); Counter := -h; Loops := h (low 32 bits).
void counterStart(CurveParameters &p);

// Refuses (StepError) a Steps with which Counter could never climb from -h to h: Steps <= 0
// or NaN ("Steps muss größer als 0 sein"), or a step too small to change a 64-bit counter of
// that magnitude ("Steps ist zu klein: der Zähler käme nie von -h bis h"). Reads Loops before
// it is halved and changes nothing, so the audio windows can call it before their header
// arithmetic divides by Steps; runAudioCounterLoop calls it again, which is harmless.
void checkCounterSteps(const CurveParameters &p);

// One pass of the counter loop of the audio windows and the graph window:
// Counter := Counter + Steps (stored as a 64-bit float).
void advanceCounter(CurveParameters &p);
// The counter after that pass: counter + steps in extended precision, stored as a double.
double nextCounter(double counter, double steps);

// The loop's end test, after the body: true while Loops > Counter (false for a NaN counter).
bool counterContinues(const CurveParameters &p);
// The same for a counter value ahead of Counter.
bool continuesAfter(const CurveParameters &p, double counter);

// The audio windows' whole loop: counter start, then per point advance, compute (audio
// formulas; nothing when the kind is None), hand on, test. onPoint(const CurveParameters&)
// is called after each point with X, Y, Counter and the halved Loops in place; a point the
// fade leaves out is not handed on.
template<class OnPoint>
void runAudioCounterLoop(CurveKind kind, CurveParameters &p, OnPoint &&onPoint);

// The picture window's integer counter: L := round(Loops / 2.0), Loops := L, the step is
// round(Steps) as a 32-bit value. start() refuses (StepError) a step of 0 or less, before
// Loops is touched: a Steps up to 0.5, or one whose low 32 bits are not positive (2^31);
// a Steps beyond the 64-bit range fails with FloatError (invalid operation) the same way.
struct PictureCounter
{
    std::int32_t halfBound = 0; // L
    std::int32_t step = 0; // round(Steps), low 32 bits

    static PictureCounter start(CurveParameters &p);

    // Calls visit(int32_t t) for t = -L + step, -L + 2 step, ... (32-bit wrapping addition)
    // until the first t that is not below L, which is visited too.
    template<class Visit>
    void forEach(Visit &&visit) const;

    // True when the 32-bit addition would carry the counter past the range before it reaches
    // a positive bound; start() refuses such a step.
    bool wrapsPastTheBound() const;

    // The number of counter values forEach visits (0 for a step of 0 or less). Closed form
    // unless an addition can wrap past 2^31 - 1, which needs a step above 2^30; then it
    // counts by walking the sequence.
    std::int64_t count() const;

    // The counter value forEach visits as its index-th, counting from 0.
    std::int32_t valueAt(std::int64_t index) const;

    // The index at which forEach visits t = 0, if it does (at most once).
    std::optional<std::int64_t> indexOfZero() const;
};

} // namespace oszibel

#include "CounterLoop.inl"
