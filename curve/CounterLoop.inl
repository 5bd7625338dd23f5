#pragma once

// Included at the end of CounterLoop.h: the loops run once per point, so they are templates
// that inline the caller's per-point work.

#include "CurveFormulas.h"

#include <utility>

namespace oszibel {

template<class OnPoint>
void runAudioCounterLoop(CurveKind kind, CurveParameters &p, OnPoint &&onPoint)
{
    checkCounterSteps(p);
    counterStart(p);
    // The end test follows the body: every generation has at least one point, and the first
    // counter value that is not below the bound is still computed and handed on.
    do {
        advanceCounter(p);
        if (computeRunningPoint(kind, p, FormulaSet::Audio))
            onPoint(std::as_const(p));
    } while (counterContinues(p));
}

template<class Visit>
void PictureCounter::forEach(Visit &&visit) const
{
    // The counter is a 32-bit value that wraps around; unsigned arithmetic keeps the wrap
    // defined, and the conversion back to signed is modular.
    const auto increment = static_cast<std::uint32_t>(step);
    auto counter = 0u - static_cast<std::uint32_t>(halfBound);
    std::int32_t t = 0;
    do {
        counter += increment;
        t = static_cast<std::int32_t>(counter);
        visit(t);
    } while (t < halfBound);
}

} // namespace oszibel
