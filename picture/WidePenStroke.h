#pragma once

#include "picture/LineRaster.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace oszibel {

// What a wide pen covers along its lines: the pen's disc laid on every pixel of them. Laying
// the disc pixel by pixel costs its area for every pixel of a line, which with a pen as wide as
// the picture turns a second's curve into hours. Here the lines' own pixels, the disc
// centres, are only marked, and painting then walks each row of the covered region once: in
// every column only the centre nearest above a row and the one nearest below it can matter,
// because the disc's rows narrow from its middle outwards and each row's span holds those
// further out. Painting thus costs the covered region and the marked columns, whatever the
// pen's width, and covers exactly the pixels that laying every disc would.
//
// Plain pixel arithmetic: the caller rasterises the lines and fills the runs it is handed.
class WidePenStroke
{
public:
    // A stroke on an image of the given size; its pen is one pixel wide until set.
    WidePenStroke(int imageWidth, int imageHeight);

    int penWidth() const { return m_penWidth; }
    // The disc of a pen of width w (at least 1): the pixels whose centres lie within w / 2 of
    // its centre, which sits on the marked pixel for odd widths and half a pixel to the lower
    // right of it, between four pixels, for even ones. Forgets any centres not yet painted.
    void setPenWidth(int width);

    // Where centres are taken: the image widened by a pixel more than the disc reaches.
    PixelBox centres() const
    {
        return {-m_margin, -m_margin, m_width - 1 + m_margin, m_height - 1 + m_margin};
    }
    // Marks the pixels of the line (rasterLine's) that lie in centres() as centres. The ends'
    // coordinates must be within LargestRasterCoordinate.
    void addLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1);
    bool empty() const { return m_top > m_bottom; }

    // Calls fill(row, from, to) for runs of pixels in the image, from and to included, that
    // together are every pixel of the image within the disc of a centre marked since the last
    // painting; a pixel may lie in two runs. The centres are then forgotten.
    void paint(const std::function<void(int row, int from, int to)> &fill);

private:
    struct Span
    {
        int from, to; // columns relative to the centre; empty when from > to
    };

    void mark(std::int64_t x, std::int64_t y);
    void forgetCentres();
    std::size_t column(std::int64_t x) const;
    bool marked(std::size_t column, int row) const;
    // Adds the span of the disc row dy around the centre column to the row's runs.
    void reach(std::size_t column, int dy);
    void fillRuns(int row, const std::function<void(int, int, int)> &fill);

    int m_width;
    int m_height;
    int m_penWidth = 1;
    // The disc's rows from its top, dy = m_discTop, down to m_discTop + width - 1.
    std::vector<Span> m_disc;
    int m_discTop = 0;
    int m_margin = 1;
    std::size_t m_columns = 0; // the image's columns and a margin on both sides
    std::size_t m_wordsPerRow = 0;
    // One bit per column of centres in each row of the image; for centres above and below it
    // only the nearest row to the image in each column matters.
    std::vector<std::uint64_t> m_marks;
    std::vector<int> m_nearestAbove;
    std::vector<int> m_nearestBelow;
    // The box around the marked centres; empty when top > bottom.
    std::int64_t m_left = 0;
    std::int64_t m_right = -1;
    std::int64_t m_top = 0;
    std::int64_t m_bottom = -1;
    // While painting: per column the row of the centre nearest on the side being walked, and
    // per image column the furthest column a run starting there reaches.
    std::vector<int> m_nearest;
    std::vector<int> m_runEnd;
};

} // namespace oszibel
