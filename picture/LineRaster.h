#pragma once

#include <algorithm>
#include <cstdint>

namespace oszibel {

// A rectangle of pixels, all four bounds included.
struct PixelBox
{
    std::int64_t left, top, right, bottom;
};

namespace lineraster {

constexpr std::int64_t floorDiv(std::int64_t n, std::int64_t d) // d > 0
{
    return n / d - (n % d != 0 && n < 0 ? 1 : 0);
}

constexpr std::int64_t ceilDiv(std::int64_t n, std::int64_t d) // d > 0
{
    return -floorDiv(-n, d);
}

constexpr std::int64_t magnitude(std::int64_t v)
{
    return v < 0 ? -v : v;
}

} // namespace lineraster

// The largest coordinate rasterLine takes: its arithmetic stays within 64 bits up to here.
inline constexpr std::int64_t LargestRasterCoordinate = std::int64_t {1} << 29;

// Calls plot(x, y) for each pixel of the line from (x0, y0) to (x1, y1) that lies in box, in
// order along the line. The line has one pixel for every column it spans (every row, when it
// is steeper than 45 degrees): the one nearest to the ideal line, halves rounding away from
// the start. Both ends are included; a line to its own start is that one pixel.
//
// Only the part inside the box is walked, however long the line, and the clipped walk
// visits exactly the pixels the whole walk would visit there.
template<class Plot>
void rasterLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
                const PixelBox &box, Plot &&plot)
{
    using namespace lineraster;
    const std::int64_t dx = x1 - x0;
    const std::int64_t dy = y1 - y0;
    const bool xMajor = magnitude(dx) >= magnitude(dy);
    // Walk the major axis one pixel per step; the minor axis follows.
    const std::int64_t major0 = xMajor ? x0 : y0;
    const std::int64_t minor0 = xMajor ? y0 : x0;
    const std::int64_t steps = magnitude(xMajor ? dx : dy);
    const std::int64_t rise = magnitude(xMajor ? dy : dx);
    const std::int64_t majorSign = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const std::int64_t minorSign = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const std::int64_t majorLow = xMajor ? box.left : box.top;
    const std::int64_t majorHigh = xMajor ? box.right : box.bottom;
    const std::int64_t minorLow = xMajor ? box.top : box.left;
    const std::int64_t minorHigh = xMajor ? box.bottom : box.right;

    // Step i lies at major0 + majorSign * i and minor0 + minorSign * q(i), with
    // q(i) = floor((2 i rise + steps) / (2 steps)), which never decreases.
    const std::int64_t denominator = 2 * std::max<std::int64_t>(steps, 1);
    const auto walk = [&](std::int64_t first, std::int64_t last) {
        // q and the remainder of its division, carried from step to step.
        const std::int64_t numerator = 2 * first * rise + steps;
        std::int64_t q = first == 0 ? 0 : numerator / denominator;
        std::int64_t remainder = first == 0 ? steps : numerator % denominator;
        for (std::int64_t i = first; i <= last; ++i) {
            const std::int64_t major = major0 + majorSign * i;
            const std::int64_t minor = minor0 + minorSign * q;
            if (xMajor)
                plot(major, minor);
            else
                plot(minor, major);
            remainder += 2 * rise;
            if (remainder >= denominator) {
                remainder -= denominator;
                ++q;
            }
        }
    };
    const auto inside = [&box](std::int64_t x, std::int64_t y) {
        return x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
    };
    // Most lines of a curve lie wholly inside; they need no clipping arithmetic.
    if (inside(x0, y0) && inside(x1, y1)) {
        walk(0, steps);
        return;
    }

    std::int64_t first
        = std::max<std::int64_t>(0, majorSign > 0 ? majorLow - major0 : major0 - majorHigh);
    std::int64_t last = std::min(steps, majorSign > 0 ? majorHigh - major0 : major0 - majorLow);
    const std::int64_t qLow = minorSign > 0 ? minorLow - minor0 : minor0 - minorHigh;
    const std::int64_t qHigh = minorSign > 0 ? minorHigh - minor0 : minor0 - minorLow;
    if (rise == 0) {
        if (qLow > 0 || qHigh < 0)
            return;
    } else {
        // q(i) >= qLow  <=>  i >= (2 steps qLow - steps) / (2 rise), and likewise for qHigh.
        first = std::max(first, ceilDiv(2 * steps * qLow - steps, 2 * rise));
        last = std::min(last, ceilDiv(2 * steps * (qHigh + 1) - steps, 2 * rise) - 1);
    }
    if (first <= last)
        walk(first, last);
}

} // namespace oszibel
