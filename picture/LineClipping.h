#pragma once

namespace oszibel {

// A rectangle in picture coordinates, all four bounds included.
struct ClipBox
{
    double left, top, right, bottom;
};

// Liang-Barsky: cuts the line to the box, false when nothing of it lies inside. The canvas
// and the vector recording cut far lines alike, so both show the same part of them.
bool clipLine(double &x0, double &y0, double &x1, double &y1, const ClipBox &box);

} // namespace oszibel
