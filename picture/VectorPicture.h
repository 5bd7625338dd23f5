#pragma once

#include "curve/Color.h"

#include <QRgb>

#include <cstdint>
#include <optional>
#include <vector>

namespace oszibel {

// A point of a recorded drawing, in pixels of the page.
struct VectorPoint
{
    std::int64_t x = 0;
    std::int64_t y = 0;

    bool operator==(const VectorPoint &) const = default;
};

// One piece of a recorded drawing, all in one colour: a run of lines joined end to end (a
// polyline drawn with a round pen of the given width, through the centres of its pixels), or
// a set of single pixels (each the 1 x 1 square at its point).
struct VectorMark
{
    enum class Kind { Lines, Pixels };

    Kind kind = Kind::Lines;
    QRgb rgb = 0;
    int penWidth = 1; // lines only: the drawn width, at least 1
    std::vector<VectorPoint> points;
};

// The same drawing a Canvas receives, kept as lines and pixels instead of a bitmap, so that it
// can be written as a vector file (see VectorPictureFile.h). It takes the canvas's calls and
// follows the canvas's rules: pen colours show as their screen colours and "clNone" draws
// nothing, a negative pen width keeps the pen as it was, 0 and 1 both draw one pixel wide, a
// line to where the pen stands draws nothing, pixels off the page are not drawn.
//
// Nothing is kept twice in a row: a line to the pen's own position adds no point. A pixel is
// kept once per mark: setting it again in the same colour changes nothing that shows, however
// long ago it was set, so a curve that passes its pixels many times costs no more than their
// number. A line reaching far beyond the page is cut to the page's neighbourhood (the
// canvas does the same before it rasterises), which ends the run there; vector renderers
// work in a limited range of coordinates and would otherwise draw such lines wrongly.
class VectorPicture
{
public:
    VectorPicture(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }

    // A white page without marks, with the pen as the canvas's clearing leaves it: white,
    // width 0.
    void clear();

    void setPenColor(Color color);
    void setPenWidth(std::int32_t width);
    void moveTo(std::int64_t x, std::int64_t y);
    void lineTo(std::int64_t x, std::int64_t y);
    void setPixel(std::int64_t x, std::int64_t y, Color color);

    const std::vector<VectorMark> &marks() const { return m_marks; }
    // The number of points of all marks together.
    std::size_t pointCount() const;

private:
    int drawnWidth() const;
    void addLine(VectorPoint from, VectorPoint to);

    int m_width;
    int m_height;
    Color m_penColor = ColorWhite;
    std::optional<QRgb> m_penRgb;
    std::int32_t m_penWidth = 0;
    VectorPoint m_pen;
    std::vector<VectorMark> m_marks;
    // The page's pixels that the last mark, when it is one of pixels, already holds.
    std::vector<bool> m_pixelTaken;
};

} // namespace oszibel
