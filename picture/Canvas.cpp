#include "picture/Canvas.h"

#include "picture/LineClipping.h"
#include "picture/LineRaster.h"
#include "picture/ScreenColor.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace oszibel {

namespace {

// Lines reaching further than this are first cut to the neighbourhood of the bitmap, which
// keeps the rasteriser's arithmetic small. Their cut ends are rounded to whole pixels, which
// can move such a line by half a pixel; no curve point on or near the bitmap comes close.
constexpr std::int64_t NearLimit = std::int64_t {1} << 20;
static_assert(NearLimit * 4 <= LargestRasterCoordinate);

bool isNear(std::int64_t x, std::int64_t y)
{
    return x > -NearLimit && x < NearLimit && y > -NearLimit && y < NearLimit;
}

ClipBox toClipBox(const PixelBox &box)
{
    return {static_cast<double>(box.left), static_cast<double>(box.top),
            static_cast<double>(box.right), static_cast<double>(box.bottom)};
}

} // namespace

Canvas::Canvas(int width, int height)
    : m_image(width, height, QImage::Format_RGB32)
    , m_stroke(m_image.width(), m_image.height())
    , m_width(m_image.width())
    , m_height(m_image.height())
{
    m_image.fill(Qt::white);
}

const QImage &Canvas::image() const
{
    paintStroke();
    return m_image;
}

void Canvas::setImage(const QImage &image)
{
    if (image.size() != m_image.size())
        throw std::invalid_argument("a picture of another size than the canvas");
    // The lines gathered so far belong to the picture being replaced.
    paintStroke();
    m_image = image.format() == QImage::Format_RGB32 ? image
                                                     : image.convertToFormat(QImage::Format_RGB32);
}

// The gathered lines all have the current pen: every change of the pen paints them first.
void Canvas::paintStroke() const
{
    if (m_stroke.empty())
        return;
    const QRgb rgb = *m_penRgb;
    uchar *bits = m_image.bits();
    const qsizetype bytesPerLine = m_image.bytesPerLine();
    m_stroke.paint([bits, bytesPerLine, rgb](int y, int from, int to) {
        QRgb *pixels = reinterpret_cast<QRgb *>(bits + y * bytesPerLine);
        std::fill(pixels + from, pixels + to + 1, rgb);
    });
}

void Canvas::setPenColor(Color color)
{
    // The picture sets its pen before every point; the screen colour is only looked up anew
    // when it changes.
    if (color == m_penColor)
        return;
    paintStroke();
    m_penColor = color;
    m_penRgb = screenColor(color);
}

int Canvas::drawnWidth() const
{
    // A pen as wide as the bitmap's width and height together covers all of it from any
    // point on it; wider pens are drawn that wide.
    const int widest = 2 * (width() + height()) + 1;
    return std::min(std::max(m_penWidth, 1), widest);
}

void Canvas::setPenWidth(std::int32_t width)
{
    if (width < 0 || width == m_penWidth)
        return;
    paintStroke();
    m_penWidth = width;
    if (drawnWidth() != m_stroke.penWidth())
        m_stroke.setPenWidth(drawnWidth());
}

void Canvas::setBrushColor(Color color)
{
    m_brushColor = color;
}

void Canvas::rectangle(int left, int top, int right, int bottom)
{
    if (right <= left || bottom <= top)
        return;
    paintStroke();
    const QRect area(left, top, right - left, bottom - top);
    QPainter painter(&m_image);
    if (const auto brush = screenColor(m_brushColor))
        painter.fillRect(area, QColor::fromRgb(*brush));
    if (const auto pen = screenColor(m_penColor)) {
        QPen outline(QColor::fromRgb(*pen), drawnWidth(), Qt::SolidLine, Qt::SquareCap,
                     Qt::MiterJoin);
        outline.setCosmetic(m_penWidth <= 1);
        painter.setPen(outline);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(area.adjusted(0, 0, -1, -1));
    }
}

// Taken afresh before every drawing: the bitmap may have been shared and detached since.
void Canvas::prepareRows()
{
    m_bits = m_image.bits();
    m_bytesPerLine = m_image.bytesPerLine();
}

inline QRgb *Canvas::row(std::int64_t y)
{
    return reinterpret_cast<QRgb *>(m_bits + y * m_bytesPerLine);
}

void Canvas::moveTo(std::int64_t x, std::int64_t y)
{
    m_penX = x;
    m_penY = y;
}

void Canvas::lineTo(std::int64_t x, std::int64_t y)
{
    // A line to where the pen stands draws nothing, as on the classic canvas; on a curve its
    // pixel is the end of the line before anyway.
    if (x != m_penX || y != m_penY)
        drawLine(m_penX, m_penY, x, y);
    m_penX = x;
    m_penY = y;
}

void Canvas::drawLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1)
{
    const auto rgb = m_penRgb;
    if (!rgb)
        return;
    const bool wide = m_penWidth > 1;
    // A wide pen's disc reaches into the bitmap from pixels of the line just outside it.
    const PixelBox box = wide ? m_stroke.centres() : PixelBox {0, 0, width() - 1, height() - 1};
    if (!isNear(x0, y0) || !isNear(x1, y1)) {
        auto fx0 = static_cast<double>(x0);
        auto fy0 = static_cast<double>(y0);
        auto fx1 = static_cast<double>(x1);
        auto fy1 = static_cast<double>(y1);
        if (!clipLine(fx0, fy0, fx1, fy1, toClipBox(box)))
            return;
        x0 = std::llround(fx0);
        y0 = std::llround(fy0);
        x1 = std::llround(fx1);
        y1 = std::llround(fy1);
    }
    if (wide) {
        m_stroke.addLine(x0, y0, x1, y1);
        return;
    }
    prepareRows();
    rasterLine(x0, y0, x1, y1, box, [&](std::int64_t x, std::int64_t y) { row(y)[x] = *rgb; });
}

void Canvas::setPixel(std::int64_t x, std::int64_t y, Color color)
{
    if (x < 0 || y < 0 || x >= width() || y >= height())
        return;
    if (const auto rgb = screenColor(color)) {
        paintStroke();
        prepareRows();
        row(y)[x] = *rgb;
    }
}

} // namespace oszibel
