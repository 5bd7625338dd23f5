#include "picturefiles/VectorPicture.h"

#include "picture/LineClipping.h"
#include "picture/ScreenColor.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace oszibel {

namespace {

// Lines with an end further out than this are cut to the page's neighbourhood, as the canvas
// cuts them; everything nearer keeps its exact integer points. Renderers that work in fixed
// point (cairo's 24.8 format) are still exact far beyond it.
constexpr std::int64_t NearLimit = std::int64_t {1} << 20;

bool isNear(VectorPoint p)
{
    return p.x > -NearLimit && p.x < NearLimit && p.y > -NearLimit && p.y < NearLimit;
}

} // namespace

VectorPicture::VectorPicture(int width, int height, VectorFormat format, ByteSink sink)
    : VectorPicture(width, height,
                    VectorPictureFile::create(format, width, height, std::move(sink)))
{ }

VectorPicture::VectorPicture(int width, int height, std::unique_ptr<VectorPictureFile> file)
    : m_file(std::move(file))
    , m_width(width)
    , m_height(height)
{
    resetPen();
}

void VectorPicture::resetPen()
{
    m_pen = {};
    m_penColor = ColorWhite;
    m_penRgb = screenColor(ColorWhite);
    m_penWidth = 0;
}

void VectorPicture::clear()
{
    m_file->clear();
    m_mark = Mark::Nothing;
    resetPen();
}

void VectorPicture::setPenColor(Color color)
{
    // Set before every point of a curve; only a new colour is looked up.
    if (color == m_penColor)
        return;
    m_penColor = color;
    m_penRgb = screenColor(color);
}

void VectorPicture::setPenWidth(std::int32_t width)
{
    if (width >= 0)
        m_penWidth = width;
}

int VectorPicture::drawnWidth() const
{
    // As on the canvas: a pen as wide as the page's width and height together covers all of
    // it from any point on it, so wider pens are drawn that wide.
    const int widest = 2 * (m_width + m_height) + 1;
    return std::min(std::max(m_penWidth, 1), widest);
}

void VectorPicture::moveTo(std::int64_t x, std::int64_t y)
{
    m_pen = {x, y};
}

void VectorPicture::lineTo(std::int64_t x, std::int64_t y)
{
    const VectorPoint from = m_pen;
    const VectorPoint to {x, y};
    m_pen = to;
    if (!m_penRgb || from == to)
        return;
    if (isNear(from) && isNear(to)) {
        addLine(from, to);
        return;
    }
    // Cut to the page and a margin the pen's width cannot reach across, so the cut ends and
    // their round caps stay out of sight.
    const double margin = drawnWidth() / 2.0 + 2.0;
    const ClipBox box {-margin, -margin, m_width - 1 + margin, m_height - 1 + margin};
    auto x0 = static_cast<double>(from.x);
    auto y0 = static_cast<double>(from.y);
    auto x1 = static_cast<double>(to.x);
    auto y1 = static_cast<double>(to.y);
    if (!clipLine(x0, y0, x1, y1, box))
        return;
    const VectorPoint cutFrom {std::llround(x0), std::llround(y0)};
    const VectorPoint cutTo {std::llround(x1), std::llround(y1)};
    if (cutFrom != cutTo)
        addLine(cutFrom, cutTo);
}

void VectorPicture::addLine(VectorPoint from, VectorPoint to)
{
    const QRgb rgb = *m_penRgb;
    const int width = drawnWidth();
    // A line from where the open run ends, in the same pen, continues that run.
    const bool continues
        = m_mark == Mark::Lines && m_markRgb == rgb && m_markWidth == width && m_runEnd == from;
    if (!continues) {
        m_file->startLines(rgb, width, from);
        m_mark = Mark::Lines;
        m_markRgb = rgb;
        m_markWidth = width;
        ++m_pointCount;
    }
    m_file->lineTo(to);
    m_runEnd = to;
    ++m_pointCount;
}

void VectorPicture::setPixel(std::int64_t x, std::int64_t y, Color color)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    const auto rgb = screenColor(color);
    if (!rgb)
        return;
    const auto index = static_cast<std::size_t>(y * m_width + x);
    if (m_mark != Mark::Pixels || m_markRgb != *rgb) {
        m_file->startPixels(*rgb);
        m_mark = Mark::Pixels;
        m_markRgb = *rgb;
        m_pixelTaken.assign(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height),
                            false);
    } else if (m_pixelTaken[index]) {
        return;
    }
    m_pixelTaken[index] = true;
    m_file->pixel({x, y});
    ++m_pointCount;
}

void VectorPicture::finish()
{
    m_file->finish();
    m_mark = Mark::Nothing;
}

} // namespace oszibel
