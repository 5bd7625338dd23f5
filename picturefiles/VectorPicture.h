#pragma once

#include "curve/Color.h"
#include "picturefiles/VectorPictureFile.h"

#include <QRgb>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace oszibel {

// Draws into a vector file as into a Canvas: it takes the canvas's calls and writes the lines
// and pixels to the file as they come, so a picture of any number of points costs the memory
// of one bit per pixel of the page and the file's buffers. It follows the canvas's rules: pen
// colours show as their screen colours and "clNone" draws nothing, a negative pen width keeps
// the pen as it was, 0 and 1 both draw one pixel wide, a line to where the pen stands draws
// nothing, pixels off the page are not drawn, clearing makes the page white.
//
// Nothing is written twice in a row: a line to the pen's own position adds no point, and a
// line from where the last run of lines ends, in the same pen, continues that run. A pixel is
// written once per mark (a set of pixels of one colour, set one after the other): setting it
// again in the same colour changes nothing that shows, however long ago it was set, so a
// curve that passes its pixels many times costs no more than their number. A line reaching far
// beyond the page is cut to the page's neighbourhood (the canvas does the same before it
// rasterises), which ends the run there; vector renderers work in a limited range of
// coordinates and would otherwise draw such lines wrongly.
class VectorPicture
{
public:
    // Writes the file's start (a white page) at once.
    VectorPicture(int width, int height, VectorFormat format, ByteSink sink);
    // Draws into that file, which has the page's size.
    VectorPicture(int width, int height, std::unique_ptr<VectorPictureFile> file);

    int width() const { return m_width; }
    int height() const { return m_height; }

    // A white page over all that was drawn, with the pen as the canvas's clearing leaves it:
    // white, width 0.
    void clear();

    void setPenColor(Color color);
    void setPenWidth(std::int32_t width);
    void moveTo(std::int64_t x, std::int64_t y);
    void lineTo(std::int64_t x, std::int64_t y);
    void setPixel(std::int64_t x, std::int64_t y, Color color);

    // Ends the file. Nothing may be drawn after it; a picture left unfinished (after a
    // failure) leaves an incomplete file, which its caller throws away.
    void finish();

    // The points written so far: the lines' points and the pixels.
    std::uint64_t pointCount() const { return m_pointCount; }

private:
    enum class Mark { Nothing, Lines, Pixels };

    void resetPen();
    int drawnWidth() const;
    void addLine(VectorPoint from, VectorPoint to);

    std::unique_ptr<VectorPictureFile> m_file;
    int m_width;
    int m_height;
    Color m_penColor = ColorWhite;
    std::optional<QRgb> m_penRgb;
    std::int32_t m_penWidth = 0;
    VectorPoint m_pen;
    // The mark the file has open: its kind, colour, width and, for lines, the run's end.
    Mark m_mark = Mark::Nothing;
    QRgb m_markRgb = 0;
    int m_markWidth = 0;
    VectorPoint m_runEnd;
    // The page's pixels that the open mark, when it is one of pixels, already holds.
    std::vector<bool> m_pixelTaken;
    std::uint64_t m_pointCount = 0;
};

} // namespace oszibel
