/*
 * Cuts a line to a box by narrowing the stretch of it, from 0 at its start to 1 at its end, that
 * lies within all four edges.
 */
#include "picture/LineClipping.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace oszibel {

bool clipLine(double &x0, double &y0, double &x1, double &y1, const ClipBox &box)
{
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const std::array<double, 4> p = {-dx, dx, -dy, dy};
    const std::array<double, 4> q = {x0 - box.left, box.right - x0, y0 - box.top, box.bottom - y0};
    double enter = 0.0;
    double leave = 1.0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        // From (-5, 5) to (15, 5) in a box from 0 to 10, enter becomes 0.25 and leave 0.75, so x
        // runs from 0 to 10.
        const double r = q[i] / p[i];
        if (p[i] < 0.0)
            enter = std::max(enter, r);
        else
            leave = std::min(leave, r);
    }
    if (enter > leave)
        return false;
    const double startX = x0;
    const double startY = y0;
    x0 = startX + dx * enter;
    y0 = startY + dy * enter;
    x1 = startX + dx * leave;
    y1 = startY + dy * leave;
    return true;
}

} // namespace oszibel
