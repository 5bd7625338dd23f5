#include "Canvas.h"

#include "ScreenColor.h"

#include <QPainter>

#include <algorithm>
#include <array>

namespace oszibel {

namespace {

// Points within this distance of the origin go to Qt as they are; lines reaching further are
// cut to the neighbourhood of the bitmap first, so no coordinate near the range of Qt's
// fixed-point rasteriser is ever handed on.
constexpr std::int64_t NearLimit = std::int64_t {1} << 20;

// A pen this wide already covers the whole bitmap from any point near it; wider pens are drawn
// this wide so that the stroker never flattens arcs of absurd size.
constexpr std::int32_t WidestDrawnPen = 1 << 14;

// How many points one polyline holds at most before it is drawn. Large enough to pay the
// per-call cost rarely, small enough that a wide pen's outline stays cheap to fill.
constexpr std::size_t PolylineBatch = 1024;

bool isNear(std::int64_t x, std::int64_t y)
{
    return x > -NearLimit && x < NearLimit && y > -NearLimit && y < NearLimit;
}

QPointF toPoint(std::int64_t x, std::int64_t y)
{
    return {static_cast<double>(x), static_cast<double>(y)};
}

// Liang-Barsky: cuts the line to the box, false when nothing of it lies inside.
bool clipLine(QPointF &from, QPointF &to, const QRectF &box)
{
    const double dx = to.x() - from.x();
    const double dy = to.y() - from.y();
    const std::array<double, 4> p = {-dx, dx, -dy, dy};
    const std::array<double, 4> q = {from.x() - box.left(), box.right() - from.x(),
                                     from.y() - box.top(), box.bottom() - from.y()};
    double enter = 0.0;
    double leave = 1.0;
    for (std::size_t i = 0; i < p.size(); ++i) {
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
    const QPointF start = from;
    from = start + QPointF(dx * enter, dy * enter);
    to = start + QPointF(dx * leave, dy * leave);
    return true;
}

} // namespace

Canvas::Canvas(int width, int height)
    : m_image(width, height, QImage::Format_RGB32)
{
    m_image.fill(Qt::white);
}

void Canvas::setPenColor(Color color)
{
    if (color == m_penColor)
        return;
    flushLines();
    m_penColor = color;
}

void Canvas::setPenWidth(std::int32_t width)
{
    if (width < 0 || width == m_penWidth)
        return;
    flushLines();
    m_penWidth = width;
}

void Canvas::setBrushColor(Color color)
{
    m_brushColor = color;
}

QPen Canvas::qtPen() const
{
    const auto rgb = screenColor(m_penColor);
    if (!rgb)
        return QPen(Qt::NoPen);
    if (m_penWidth <= 1) {
        // Width 0 is Qt's one-pixel cosmetic pen, which takes the fast line rasteriser.
        QPen pen(QColor::fromRgb(*rgb), 0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        pen.setCosmetic(true);
        return pen;
    }
    const int width = std::min(m_penWidth, WidestDrawnPen);
    return QPen(QColor::fromRgb(*rgb), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void Canvas::rectangle(int left, int top, int right, int bottom)
{
    flushLines();
    if (right <= left || bottom <= top)
        return;
    const QRect area(left, top, right - left, bottom - top);
    QPainter painter(&m_image);
    if (const auto brush = screenColor(m_brushColor))
        painter.fillRect(area, QColor::fromRgb(*brush));
    painter.setPen(qtPen());
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(area.adjusted(0, 0, -1, -1));
}

void Canvas::moveTo(std::int64_t x, std::int64_t y)
{
    flushLines();
    m_penX = x;
    m_penY = y;
}

void Canvas::lineTo(std::int64_t x, std::int64_t y)
{
    // A line to where the pen already stands leaves nothing a line from the pen would not.
    if (x == m_penX && y == m_penY)
        return;
    if (isNear(m_penX, m_penY) && isNear(x, y)) {
        if (m_polyline.empty())
            m_polyline.push_back(toPoint(m_penX, m_penY));
        m_polyline.push_back(toPoint(x, y));
        if (m_polyline.size() >= PolylineBatch)
            flushLines();
    } else {
        flushLines();
        drawFarLine(toPoint(m_penX, m_penY), toPoint(x, y));
    }
    m_penX = x;
    m_penY = y;
}

void Canvas::drawFarLine(QPointF from, QPointF to)
{
    const double margin = std::min(m_penWidth, WidestDrawnPen) + 2.0;
    const QRectF box(QPointF(-margin, -margin), QPointF(width() + margin, height() + margin));
    if (!clipLine(from, to, box))
        return;
    QPainter painter(&m_image);
    painter.setPen(qtPen());
    painter.drawLine(from, to);
}

void Canvas::flushLines()
{
    if (m_polyline.size() < 2) {
        m_polyline.clear();
        return;
    }
    {
        QPainter painter(&m_image);
        painter.setPen(qtPen());
        if (m_penWidth <= 1) {
            // Qt's thin polylines leave out a vertex's pixel now and then; single lines end
            // on their end points, so every point of the curve shows.
            m_lines.clear();
            for (std::size_t i = 1; i < m_polyline.size(); ++i)
                m_lines.emplace_back(m_polyline[i - 1], m_polyline[i]);
            painter.drawLines(m_lines.data(), static_cast<int>(m_lines.size()));
        } else {
            // Wide lines with round caps and joins: the polyline covers what its lines would,
            // at a fraction of the stroker's cost.
            painter.drawPolyline(m_polyline.data(), static_cast<int>(m_polyline.size()));
        }
    }
    // The next line goes on from where this one ended.
    m_polyline.clear();
}

void Canvas::setPixel(std::int64_t x, std::int64_t y, Color color)
{
    flushLines();
    if (x < 0 || y < 0 || x >= width() || y >= height())
        return;
    const auto rgb = screenColor(color);
    if (!rgb)
        return;
    auto *row = reinterpret_cast<QRgb *>(m_image.scanLine(static_cast<int>(y)));
    row[x] = *rgb;
}

const QImage &Canvas::image()
{
    flushLines();
    return m_image;
}

} // namespace oszibel
