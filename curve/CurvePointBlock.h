#pragma once

#include "curve/CurveFormulas.h"
#include "curve/VectorSine.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace oszibel {

// The points of many counter values at once: exactly the integers, the left-out points and the
// failing point that curvePoint gives one by one, in a fraction of its time.
//
// The points are integers, and the 80-bit value before rounding decides one only where it
// lies within a hair of a half. So the sines and cosines are taken four at a time in double
// precision (VectorSine.h) of arguments formed a little more exactly than a double holds, and
// the rest of the formula is computed in double. Where that value lies farther from a half
// than it can be from the 80-bit value (the bound is worked out in CurvePointBlock.cpp), it
// rounds to curvePoint's integer. Every other point, and every one whose arithmetic could
// fail or leave the range the bound holds for, is computed by curvePoint itself, which also
// raises its errors. Without the vector sine (a build without it, a processor without AVX2)
// every point is.
//
// One block serves one thread.
class CurvePointBlock
{
public:
    static constexpr std::size_t Size = 256;

    CurvePointBlock(CurveKind kind, const CurveParameters &p, FormulaSet set);

    // points[i] = curvePoint(kind, p, t[i], set) for i < count <= Size. `computed` counts the
    // points in place from the first on; a failing point throws curvePoint's error with
    // `computed` at its index.
    void compute(const std::int32_t *t, std::size_t count, std::optional<CurvePoint> *points,
                 std::size_t &computed);
    void compute(const double *t, std::size_t count, std::optional<CurvePoint> *points,
                 std::size_t &computed);

    // computeRunningPoint's work for the point at p.Counter, p being the parameters the block
    // was made with: X and Y, or false where the point is left out; a failing Y leaves the
    // new X stored.
    bool computeRunningPoint(CurveParameters &p);

    // How many points curvePoint computed so far: those too close to a half and those out of
    // the fast path's range.
    std::uint64_t exactPoints() const { return m_exactPoints; }

private:
    template<class Counter>
    void computeAll(const Counter *t, std::size_t count, std::optional<CurvePoint> *points,
                    std::size_t &computed);
    template<class Counter>
    void computeSines(const Counter *t, std::size_t count, std::optional<CurvePoint> *points);
    template<class Counter>
    void prepareModulated(const Counter *t, std::size_t count);
    void finishModulated(std::size_t count, std::optional<CurvePoint> *points);
    void putArgument(std::size_t term, std::size_t i, Extended x);

    CurveKind m_kind;
    const CurveParameters &m_p;
    FormulaSet m_set;
    bool m_fast;
    std::uint64_t m_exactPoints = 0;
    // "Lissajou": x and y; "Sinus": y.
    std::array<vectorsine::SineTerm, 2> m_terms;

    // Per counter value of the block: the counter as a double, the x and y found, the
    // modulated sine's two cosine arguments as exact double pairs, the sines or cosines, the
    // fade quotient, and whether the point is sure or has to be computed by curvePoint.
    std::array<double, Size> m_counter;
    std::array<std::int64_t, Size> m_x;
    std::array<std::int64_t, Size> m_y;
    std::array<std::array<double, Size>, 2> m_high;
    std::array<std::array<double, Size>, 2> m_low;
    std::array<std::array<double, Size>, 2> m_wave;
    std::array<double, Size> m_quotient;
    std::array<std::uint8_t, Size> m_sure;
};

} // namespace oszibel
