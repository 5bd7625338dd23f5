#pragma once

#include "curve/Color.h"
#include "picture/WidePenStroke.h"

#include <QImage>

#include <cstdint>
#include <optional>

namespace oszibel {

// A bitmap with the classic canvas operations the picture windows draw with: pen colour and
// width, brush colour, filled rectangle, move, line and single pixels. Coordinates are 64-bit
// so that any point a curve produces can be handed in; what lies outside the bitmap is
// clipped away.
//
// Lines are rasterised here rather than by QPainter: a curve is millions of lines a pixel or
// two long, where QPainter's cost per line dominates the whole picture. A line covers both its
// end points and, in between, the pixel nearest to the ideal line in every column (or row,
// for steep lines). A wide pen lays a disc of its width on each of those pixels, which gives
// the line round ends and round joins. Such lines are gathered while the pen stays as it is
// and painted all at once (see WidePenStroke), before anything else is drawn and whenever the
// image is looked at, so the picture is always what drawing them one by one would give.
class Canvas
{
public:
    Canvas(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }

    Color penColor() const { return m_penColor; }
    std::int32_t penWidth() const { return m_penWidth; }
    void setPenColor(Color color);
    // A negative width leaves the pen as it is; 0 and 1 both draw one pixel wide.
    void setPenWidth(std::int32_t width);
    void setBrushColor(Color color);

    // Fills the pixels from (left, top) up to but excluding (right, bottom) with the brush
    // and outlines them with the pen. The pen's position does not change.
    void rectangle(int left, int top, int right, int bottom);

    void moveTo(std::int64_t x, std::int64_t y);
    // Draws from the pen's position to (x, y), where the pen then stays.
    void lineTo(std::int64_t x, std::int64_t y);
    void setPixel(std::int64_t x, std::int64_t y, Color color);

    // The picture becomes `image`, one of the canvas's size drawn elsewhere (on another thread,
    // say), as if it had been drawn here; the pen stays as it is. The bitmap is shared with
    // `image` until either is drawn on.
    void setImage(const QImage &image);

    // The picture with everything drawn so far. Wide lines drawn after this call show in the
    // returned image only once image() is called again.
    const QImage &image() const;

private:
    void drawLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1);
    void prepareRows();
    QRgb *row(std::int64_t y);
    int drawnWidth() const;
    void paintStroke() const;

    // The wide pen's lines not yet painted belong to the picture already; looking at it paints
    // them in.
    mutable QImage m_image;
    mutable WidePenStroke m_stroke;
    int m_width;
    int m_height;
    Color m_penColor = ColorBlack;
    std::optional<QRgb> m_penRgb = qRgb(0, 0, 0);
    std::int32_t m_penWidth = 1;
    Color m_brushColor = ColorWhite;
    std::int64_t m_penX = 0;
    std::int64_t m_penY = 0;
    uchar *m_bits = nullptr;
    qsizetype m_bytesPerLine = 0;
};

} // namespace oszibel
