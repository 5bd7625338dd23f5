#pragma once

#include "Color.h"

#include <QImage>
#include <QLineF>
#include <QPen>
#include <QPointF>

#include <cstdint>
#include <vector>

namespace oszibel {

// A bitmap with the classic canvas operations the picture windows draw with: pen colour and
// width, brush colour, filled rectangle, move, line and single pixels. Coordinates are 64-bit
// so that any point a curve produces can be handed in; what lies outside the bitmap is
// clipped away.
//
// Consecutive lines of one pen are collected and drawn together: the painter's cost is mostly
// per call, and a curve is millions of short lines. The result is the same as drawing every
// line on its own. image() draws whatever is still collected, so callers always see the
// finished picture.
class Canvas
{
public:
    Canvas(int width, int height);

    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }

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

    const QImage &image();

private:
    void flushLines();
    void drawFarLine(QPointF from, QPointF to);
    QPen qtPen() const;

    QImage m_image;
    Color m_penColor = ColorBlack;
    std::int32_t m_penWidth = 1;
    Color m_brushColor = ColorWhite;
    std::int64_t m_penX = 0;
    std::int64_t m_penY = 0;
    std::vector<QPointF> m_polyline;
    std::vector<QLineF> m_lines;
};

} // namespace oszibel
