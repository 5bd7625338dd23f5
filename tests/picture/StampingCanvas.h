/*
 * Draws lines on an image by laying a round pen on each pixel of the line. setPenWidth prepares
 * the disc as horizontal spans, and lineTo passes the stretch from the current pen position to
 * drawLine. That shortens far-reaching lines, lets rasterLine walk the rest and hands each pixel
 * to stamp, or straight to the image for thin pens.
 */
#pragma once

#include "curve/Color.h"
#include "picture/LineRaster.h"
#include "picture/ScreenColor.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace oszibel::testing {

// The canvas's lines as they were first drawn: the pen's disc laid on every pixel of every
// line, one pixel at a time. Far too slow for wide pens on real pictures, but plainly right,
// so the canvas's own wide lines are checked against it pixel for pixel. Only the line and
// pixel operations are here; the image starts white.
class StampingCanvas
{
public:
    StampingCanvas(int width, int height)
        : m_image(width, height, QImage::Format_RGB32)
    {
        m_image.fill(Qt::white);
    }

    const QImage &image() const { return m_image; }

    // A colour with no screen value empties the pen: lineTo then draws nothing but still moves the
    // position.
    void setPenColor(Color color) { m_penRgb = screenColor(color); }

    void setPenWidth(std::int32_t width)
    {
        // A negative width leaves the pen as it was. The disc may stay empty at the initial width
        // 1, because thin lines never use it.
        if (width < 0 || width == m_penWidth)
            return;
        // Must be stored before the disc is built, since drawnWidth reads it.
        m_penWidth = width;
        // The pixels whose centres lie within w / 2 of the disc's centre, which sits on a
        // pixel centre for odd widths and between four pixels for even ones.
        m_disc.clear();
        const int w = drawnWidth();
        const double centre = (w - 1) / 2.0;
        const double radiusSquared = (w / 2.0) * (w / 2.0);
        // Turns rows and columns 0 to w - 1 into offsets from the line's pixel. Width 4 gives low
        // = -1 and offsets -1 to 2, one further right and down than left and up; its first row
        // covers columns 1 to 2, stored as 0 to 1.
        const int low = -((w - 1) / 2);
        for (int row = 0; row < w; ++row) {
            const double rowOffset = row - centre;
            const double halfSpan = std::sqrt(std::max(0.0, radiusSquared - rowOffset * rowOffset));
            const int from = static_cast<int>(std::ceil(centre - halfSpan));
            const int to = static_cast<int>(std::floor(centre + halfSpan));
            if (from <= to)
                m_disc.push_back({row + low, from + low, to + low});
        }
    }

    void moveTo(std::int64_t x, std::int64_t y)
    {
        m_penX = x;
        m_penY = y;
    }

    void lineTo(std::int64_t x, std::int64_t y)
    {
        // A line of no length leaves no mark, not even a dot.
        if (x != m_penX || y != m_penY)
            drawLine(m_penX, m_penY, x, y);
        m_penX = x;
        m_penY = y;
    }

    void setPixel(std::int64_t x, std::int64_t y, Color color)
    {
        if (x < 0 || y < 0 || x >= m_image.width() || y >= m_image.height())
            return;
        if (const auto rgb = screenColor(color))
            m_image.setPixel(static_cast<int>(x), static_cast<int>(y), *rgb);
    }

private:
    // One row of the disc relative to the line's pixel, with both ends included.
    struct Span
    {
        int dy, fromDx, toDx;
    };

    // Lines with both ends closer than this to zero on each axis keep their exact integer ends;
    // others are first cut in floating point.
    static constexpr std::int64_t NearLimit = std::int64_t {1} << 20;

    int drawnWidth() const
    {
        // Limits the spans built for huge pens. A 100 by 50 image gives 301, whose radius already
        // exceeds the distance between any two of its pixels.
        const int widest = 2 * (m_image.width() + m_image.height()) + 1;
        return std::min(std::max(m_penWidth, 1), widest);
    }

    // Cuts the line to the box by the fractions of its length at which it enters and leaves, and
    // returns false if nothing remains. A level line from x = -10 to 30 with box columns 0 to 9
    // enters at 10/40 = 0.25 and leaves at 19/40 = 0.475, giving 0 and 9.
    static bool clipLine(double &x0, double &y0, double &x1, double &y1, const PixelBox &box)
    {
        const double dx = x1 - x0;
        const double dy = y1 - y0;
        const std::array<double, 4> p = {-dx, dx, -dy, dy};
        const std::array<double, 4> q
            = {x0 - static_cast<double>(box.left), static_cast<double>(box.right) - x0,
               y0 - static_cast<double>(box.top), static_cast<double>(box.bottom) - y0};
        double enter = 0.0;
        double leave = 1.0;
        for (std::size_t i = 0; i < p.size(); ++i) {
            // Parallel to this edge, the line is either wholly outside it or not limited by it;
            // dividing by zero is avoided too.
            if (p[i] == 0.0) {
                if (q[i] < 0.0)
                    return false;
                continue;
            }
            const double r = q[i] / p[i];
            if (p[i] < 0.0)
                enter = std::max(enter, r);
            else
                leave = std::min(leave, r);
        }
        if (enter > leave)
            return false;
        // Both new ends are measured from the old start, which the next assignments overwrite.
        const double startX = x0;
        const double startY = y0;
        x0 = startX + dx * enter;
        y0 = startY + dy * enter;
        x1 = startX + dx * leave;
        y1 = startY + dy * leave;
        return true;
    }

    void drawLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1)
    {
        if (!m_penRgb)
            return;
        const QRgb rgb = *m_penRgb;
        const bool wide = m_penWidth > 1;
        // Lines just outside the image can still show their rim. Width 5 reaches 2 pixels from its
        // centre and gets a margin of 3.
        const std::int64_t margin = wide ? drawnWidth() / 2 + 1 : 0;
        const PixelBox box {-margin, -margin, m_image.width() - 1 + margin,
                            m_image.height() - 1 + margin};
        const auto near = [](std::int64_t x, std::int64_t y) {
            return x > -NearLimit && x < NearLimit && y > -NearLimit && y < NearLimit;
        };
        if (!near(x0, y0) || !near(x1, y1)) {
            auto fx0 = static_cast<double>(x0);
            auto fy0 = static_cast<double>(y0);
            auto fx1 = static_cast<double>(x1);
            auto fy1 = static_cast<double>(y1);
            if (!clipLine(fx0, fy0, fx1, fy1, box))
                return;
            x0 = std::llround(fx0);
            y0 = std::llround(fy0);
            x1 = std::llround(fx1);
            y1 = std::llround(fy1);
        }
        // With a thin pen the box is exactly the image, so setPixel needs no bounds check; wide
        // pens also visit the margin and rely on stamp to trim.
        rasterLine(x0, y0, x1, y1, box, [&](std::int64_t x, std::int64_t y) {
            if (wide)
                stamp(x, y, rgb);
            else
                m_image.setPixel(static_cast<int>(x), static_cast<int>(y), rgb);
        });
    }

    void stamp(std::int64_t x, std::int64_t y, QRgb rgb)
    {
        for (const Span &span : m_disc) {
            const std::int64_t rowY = y + span.dy;
            if (rowY < 0 || rowY >= m_image.height())
                continue;
            // Trims the span to the image. A span wholly beside it ends up with fromX greater than
            // toX, and the loop writes nothing.
            const std::int64_t fromX = std::max<std::int64_t>(x + span.fromDx, 0);
            const std::int64_t toX = std::min<std::int64_t>(x + span.toDx, m_image.width() - 1);
            // Valid because the image is created as Format_RGB32, which stores one 32-bit QRgb per
            // pixel.
            auto *pixels = reinterpret_cast<QRgb *>(m_image.scanLine(static_cast<int>(rowY)));
            for (std::int64_t column = fromX; column <= toX; ++column)
                pixels[column] = rgb;
        }
    }

    QImage m_image;
    std::optional<QRgb> m_penRgb = qRgb(0, 0, 0);
    std::int32_t m_penWidth = 1;
    std::int64_t m_penX = 0;
    std::int64_t m_penY = 0;
    std::vector<Span> m_disc;
};

} // namespace oszibel::testing
