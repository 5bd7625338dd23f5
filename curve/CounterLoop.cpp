#include "curve/CounterLoop.h"

#include "curve/Errors.h"
#include "curve/ExtendedMath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace oszibel {

namespace {

// h = round(Loops / 2.0), Loops converted to floating point first.
std::int64_t halfLoops(std::int32_t loops)
{
    return roundHalfEven(checkedDivide(static_cast<Extended>(loops), 2.0L));
}

// Whether Counter = c moves at all when Steps is added, with the extended sum rounded to a
// 64-bit float exactly as advanceCounter does it.
bool stepMoves(double c, double steps)
{
    return storeDouble(checkedAdd(c, steps)) > c;
}

// The counter climbs from -h towards h. Where an addition moves it at all, it moves by at
// least one unit of the last place, so the loop ends exactly when no value on the way stalls.
// The spacing of doubles only grows with the magnitude, and within the top binade a stall
// depends only on the parity of the last significand bit (the sum is rounded twice, to
// extended and then to double, so an exact tie rounds back to an even counter). The start
// -h and the second double below h are even values of the largest magnitude on the way.
bool stepReachesBound(std::int64_t h, double steps)
{
    if (h <= 0)
        return true;
    const auto bound = static_cast<double>(h);
    const double evenBelowBound = std::nextafter(std::nextafter(bound, 0.0), 0.0);
    return stepMoves(-bound, steps) && stepMoves(evenBelowBound, steps);
}

[[noreturn]] void refuseTinyStep(std::int64_t h)
{
    throw StepError("Steps ist zu klein: der Zähler käme nie von " + std::to_string(-h) + " bis "
                    + std::to_string(h));
}

} // namespace

void counterStart(CurveParameters &p)
{
    const std::int64_t h = halfLoops(p.Loops);
    // Negated as an integer, so that h = 0 gives +0.0.
    p.Counter = static_cast<double>(-h);
    p.Loops = low32(h);
}

void checkCounterSteps(const CurveParameters &p)
{
    if (!(p.Steps > 0.0))
        throw StepError("Steps muss größer als 0 sein");
    const std::int64_t h = halfLoops(p.Loops);
    if (!stepReachesBound(h, p.Steps))
        refuseTinyStep(h);
}

void advanceCounter(CurveParameters &p)
{
    p.Counter = nextCounter(p.Counter, p.Steps);
}

double nextCounter(double counter, double steps)
{
    return storeDouble(checkedAdd(counter, steps));
}

bool counterContinues(const CurveParameters &p)
{
    return continuesAfter(p, p.Counter);
}

bool continuesAfter(const CurveParameters &p, double counter)
{
    return static_cast<double>(p.Loops) > counter;
}

PictureCounter PictureCounter::start(CurveParameters &p)
{
    // The step is checked before Loops is halved: a refused generation changes nothing.
    const std::int64_t roundedSteps = roundHalfEven(p.Steps);
    if (roundedSteps <= 0)
        throw StepError("Steps muss größer als 0,5 sein, da der Bildzähler in ganzen Schritten "
                        "zählt");
    PictureCounter counter;
    counter.step = low32(roundedSteps);
    if (counter.step <= 0)
        throw StepError("Steps ist zu groß für den Bildzähler, der in ganzen 32-Bit-Schritten "
                        "zählt");
    counter.halfBound = low32(halfLoops(p.Loops));
    if (counter.wrapsPastTheBound())
        throw StepError("Steps ist zu groß für den Bildzähler, der in ganzen 32-Bit-Schritten "
                        "zählt");
    p.Loops = counter.halfBound;
    return counter;
}

// With a positive bound, the last counter value below it must reach the bound without passing
// the 32-bit range: a wrap would send the counter back below -L, on a walk of up to 2^32 steps
// that writes gigabytes of points. A bound of 0 or less ends within three steps in any case.
bool PictureCounter::wrapsPastTheBound() const
{
    const std::int64_t bound = halfBound;
    if (bound <= 0)
        return false;
    const std::int64_t stepsBelowBound = (2 * bound - 1) / step;
    const std::int64_t lastBelowBound = -bound + stepsBelowBound * step;
    return lastBelowBound + step > std::numeric_limits<std::int32_t>::max();
}

std::int64_t PictureCounter::count() const
{
    if (step <= 0)
        return 0;
    const std::int64_t bound = halfBound;
    const std::int64_t highestBeforeStep = std::max(-bound, bound - 1);
    if (highestBeforeStep + step <= std::numeric_limits<std::int32_t>::max()) {
        // No addition wraps: the smallest k >= 1 with -L + k * step >= L.
        if (bound <= 0)
            return 1;
        return (2 * bound + step - 1) / step;
    }
    // Wrapping sequences have no simple closed form; they need a step above 2^30.
    std::int64_t visited = 0;
    forEach([&visited](std::int32_t) { ++visited; });
    return visited;
}

std::int32_t PictureCounter::valueAt(std::int64_t index) const
{
    // The same wrapping sum as forEach's, taken in one multiplication.
    const auto visits = static_cast<std::uint32_t>(index + 1);
    const auto counter
        = 0u - static_cast<std::uint32_t>(halfBound) + visits * static_cast<std::uint32_t>(step);
    return static_cast<std::int32_t>(counter);
}

std::optional<std::int64_t> PictureCounter::indexOfZero() const
{
    // The counter climbs from -L in steps below 2^31, so it cannot wrap before it first comes to
    // 0 or above, and that value is 0 exactly when the step divides a positive L. A bound of 0
    // or less starts at or above it and ends at the first value, -L + step > 0.
    if (step <= 0 || halfBound <= 0 || halfBound % step != 0)
        return std::nullopt;
    return halfBound / step - 1;
}

} // namespace oszibel
