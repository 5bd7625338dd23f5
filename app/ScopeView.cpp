#include "app/ScopeView.h"

#include "scope/LiveScreen.h"

#include <QPainter>

#include <cmath>

namespace oszibel {

ScopeView::ScopeView(LiveScreen &screen, QWidget *parent)
    : QWidget(parent)
    , m_screen(screen)
{
    setObjectName(QStringLiteral("PaintBox1"));
    // Every pixel is painted each time: nothing of the window behind needs to be drawn first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(160, 120);
}

QSize ScopeView::displayPixels() const
{
    const qreal ratio = devicePixelRatioF();
    return {static_cast<int>(std::lround(width() * ratio)),
            static_cast<int>(std::lround(height() * ratio))};
}

void ScopeView::fitScreen()
{
    const QSize pixels = displayPixels();
    if (m_screen.hasScreen() && QSize(m_screen.width(), m_screen.height()) != pixels)
        m_screen.resize(pixels.width(), pixels.height());
}

void ScopeView::paintEvent(QPaintEvent *)
{
    // A move to a screen of another pixel ratio shows first here.
    fitScreen();
    QPainter painter(this);
    const QImage &picture = m_screen.picture();
    if (picture.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    painter.drawImage(QRectF(rect()), picture, QRectF(picture.rect()));
}

void ScopeView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitScreen();
}

} // namespace oszibel
