#pragma once

// Included at the end of CounterLoop.h: the loops run once per point, so they are templates
// that inline the caller's per-point work.

#include "CurveFormulas.h"
#include "CurvePointBlock.h"

#include <array>
#include <exception>
#include <optional>
#include <utility>

namespace oszibel {

template<class OnPoint>
void runAudioCounterLoop(CurveKind kind, CurveParameters &p, OnPoint &&onPoint)
{
    checkCounterSteps(p);
    counterStart(p);
    // The end test follows the body: every generation has at least one point, and the first
    // counter value that is not below the bound is still computed and handed on.
    if (kind == CurveKind::None) {
        do {
            advanceCounter(p);
            onPoint(std::as_const(p));
        } while (counterContinues(p));
        return;
    }
    // The points are computed a block of counter values at a time. The counter runs ahead
    // through the block, with its sums and end tests; then each point is handed on with the
    // running values the loop would have had, and whatever failed (a point, the counter's sum)
    // fails after the points before it, as in the loop itself.
    CurvePointBlock block(kind, p, FormulaSet::Audio);
    std::array<double, CurvePointBlock::Size> counters;
    std::array<std::optional<CurvePoint>, CurvePointBlock::Size> points;
    bool more = true;
    while (more) {
        std::size_t count = 0;
        std::exception_ptr stepFailure;
        try {
            double counter = p.Counter;
            while (more && count < counters.size()) {
                counter = nextCounter(counter, p.Steps);
                counters[count++] = counter;
                more = continuesAfter(p, counter);
            }
        } catch (...) {
            stepFailure = std::current_exception();
            more = false;
        }
        std::size_t computed = 0;
        std::exception_ptr pointFailure;
        try {
            block.compute(counters.data(), count, points.data(), computed);
        } catch (...) {
            pointFailure = std::current_exception();
        }
        for (std::size_t i = 0; i < computed; ++i) {
            p.Counter = counters[i];
            if (const std::optional<CurvePoint> &point = points[i]) {
                p.X = low32(point->x);
                p.Y = low32(point->y);
                onPoint(std::as_const(p));
            }
        }
        if (pointFailure) {
            // Computed alone, the failing point stores its X before its Y fails, as ever.
            p.Counter = counters[computed];
            computeRunningPoint(kind, p, FormulaSet::Audio);
            std::rethrow_exception(pointFailure);
        }
        if (stepFailure)
            std::rethrow_exception(stepFailure);
    }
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
