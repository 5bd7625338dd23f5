#include "app/ImageForm.h"

#include "app/CurveSession.h"
#include "computation/RunningValuesCaption.h"
#include "picture/PictureSize.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

namespace oszibel {

namespace {

// The image at its own size, one of its pixels on each of the window's.
class ImageView : public QWidget
{
public:
    ImageView(const Canvas &canvas, QWidget *parent)
        : QWidget(parent)
        , m_canvas(canvas)
    {
        setFixedSize(m_canvas.image().size());
        // The image covers every pixel of the widget.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, m_canvas.image());
    }

private:
    const Canvas &m_canvas;
};

} // namespace

ImageForm::ImageForm(CurveSession &session, const QString &title)
    : Form(session.dialogs)
    , Image1(PictureWidth, PictureHeight)
    , m_session(session)
{
    setWindowTitle(title);
    setCursor(Qt::CrossCursor);

    m_imageArea = new QScrollArea(this);
    m_imageArea->setFrameShape(QFrame::NoFrame);
    m_imageView = new ImageView(Image1, m_imageArea);
    m_imageArea->setWidget(m_imageView);
    // The scroll bars are for moving, not for drawing on.
    m_imageArea->horizontalScrollBar()->setCursor(Qt::ArrowCursor);
    m_imageArea->verticalScrollBar()->setCursor(Qt::ArrowCursor);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_imageArea);

    // The image's size where the screen has room for it. Made smaller, the window scrolls;
    // made larger, it has room for little more than scroll bars.
    setMaximumSize(fullSize() + QSize(scrollBarExtent(), scrollBarExtent()));
    resize(fullSize());
}

void ImageForm::addBarBelow(QWidget *bar)
{
    m_bar = bar;
    layout()->addWidget(bar);
    setMaximumSize(fullSize() + QSize(scrollBarExtent(), scrollBarExtent()));
    resize(fullSize());
}

int ImageForm::scrollBarExtent() const
{
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_imageArea);
}

QSize ImageForm::fullSize() const
{
    const int barHeight = m_bar != nullptr ? m_bar->sizeHint().height() : 0;
    return {PictureWidth, PictureHeight + barHeight};
}

QSize ImageForm::sizeWithin(const QSize &room) const
{
    // Whichever way the image has to scroll, its scroll bar takes room from the other way,
    // which may then have to scroll too. The bar under the image keeps its height.
    const int bar = scrollBarExtent();
    const int barHeight = fullSize().height() - PictureHeight;
    const QSize imageRoom(room.width(), room.height() - barHeight);
    QSize wanted(PictureWidth, PictureHeight);
    bool scrollsAcross = false;
    bool scrollsDown = false;
    for (int round = 0; round < 2; ++round) {
        scrollsAcross = PictureWidth + (scrollsDown ? bar : 0) > imageRoom.width();
        scrollsDown = PictureHeight + (scrollsAcross ? bar : 0) > imageRoom.height();
    }
    wanted.rwidth() += scrollsDown ? bar : 0;
    wanted.rheight() += (scrollsAcross ? bar : 0) + barHeight;
    return wanted.boundedTo(room);
}

void ImageForm::FormCreate()
{
    clearImage();
    m_session.parameters.Counter = 0.0;
}

void ImageForm::clearImage()
{
    // The rectangle reaches past the image on purpose: it is the one the windows have always
    // painted, whatever their size.
    Image1.setPenColor(ColorWhite);
    Image1.setPenWidth(0);
    Image1.setBrushColor(ColorWhite);
    Image1.rectangle(0, 0, 1500, 1000);
    showImage();
}

void ImageForm::showImage()
{
    m_imageView->update();
}

void ImageForm::showRunningValues(std::string_view prefix, std::string_view counterText)
{
    const CurveParameters &p = m_session.parameters;
    setWindowTitle(QString::fromStdString(
        runningValuesCaption(prefix, m_session.selectorText.toStdString(), p.X, p.Y, counterText)));
}

} // namespace oszibel
