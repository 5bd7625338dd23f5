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
    // Whoever has it may share it, or keep a texture of it under its cache key, which only a
    // fresh bits() moves on.
    m_rowsChecked = false;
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
    m_rowsChecked = false;
    uchar *bits = m_image.bits();
    const qsizetype bytesPerLine = m_image.bytesPerLine();
    m_stroke.paint([bits, bytesPerLine, rgb](int y, int from, int to) {
        QRgb *pixels = reinterpret_cast<QRgb *>(bits + y * bytesPerLine);
        std::fill(pixels + from, pixels + to + 1, rgb);
    });
}

void Canvas::changePenColor(Color color)
{
    paintStroke();
    m_penColor = color;
    m_penRgb = screenColor(color);
    updateThinPen();
}

int Canvas::drawnWidth() const
{
    // A pen as wide as the bitmap's width and height together covers all of it from any
    // point on it; wider pens are drawn that wide.
    const int widest = 2 * (width() + height()) + 1;
    return std::min(std::max(m_penWidth, 1), widest);
}

void Canvas::changePenWidth(std::int32_t width)
{
    paintStroke();
    m_penWidth = width;
    updateThinPen();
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
    m_rowsChecked = false;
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

// Taken afresh before drawing when the bitmap may have been shared and detached since; bits()
// detaches it, and a curve's millions of lines would spend much of their time there.
void Canvas::prepareRows()
{
    if (m_rowsChecked && m_image.isDetached())
        return;
    m_bits = m_image.bits();
    m_bytesPerLine = m_image.bytesPerLine();
    m_rowsChecked = true;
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

// rasterLine's pixels for a line that lies wholly inside, without its clipping: a curve's
// lines are mostly a few pixels long, and the walk's setting up is most of their cost.
void Canvas::drawThinLineInside(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
                                QRgb rgb)
{
    prepareRows();
    const std::int64_t dx = x1 - x0;
    const std::int64_t dy = y1 - y0;
    const std::int64_t stepX = dx < 0 ? -1 : 1;
    const std::int64_t stepY = dy < 0 ? -m_bytesPerLine : m_bytesPerLine;
    const bool xMajor = lineraster::magnitude(dx) >= lineraster::magnitude(dy);
    const std::int64_t steps = lineraster::magnitude(xMajor ? dx : dy);
    const std::int64_t rise = lineraster::magnitude(xMajor ? dy : dx);
    // Offsets in bytes: each step moves along the major axis, and along the minor one where
    // the nearest pixel does.
    const std::int64_t majorStep = xMajor ? stepX * 4 : stepY;
    const std::int64_t minorStep = xMajor ? stepY : stepX * 4;
    const std::int64_t denominator = 2 * steps;
    std::int64_t remainder = steps;
    std::int64_t offset = y0 * m_bytesPerLine + x0 * 4;
    for (std::int64_t i = 0;; ++i) {
        *reinterpret_cast<QRgb *>(m_bits + offset) = rgb;
        if (i == steps)
            break;
        offset += majorStep;
        remainder += 2 * rise;
        if (remainder >= denominator) {
            remainder -= denominator;
            offset += minorStep;
        }
    }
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
