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
    m_imageArea->setWidget(new ImageView(Image1, m_imageArea));
    // The scroll bars are for moving, not for drawing on.
    m_imageArea->horizontalScrollBar()->setCursor(Qt::ArrowCursor);
    m_imageArea->verticalScrollBar()->setCursor(Qt::ArrowCursor);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_imageArea);

    // The image's size where the screen has room for it. Made smaller, the window scrolls;
    // made larger, it has room for little more than scroll bars.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_imageArea);
    setMaximumSize(PictureWidth + bar, PictureHeight + bar);
    resize(PictureWidth, PictureHeight);
}

QSize ImageForm::sizeWithin(const QSize &room) const
{
    // Whichever way the image has to scroll, its scroll bar takes room from the other way,
    // which may then have to scroll too.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_imageArea);
    QSize wanted(PictureWidth, PictureHeight);
    bool scrollsAcross = false;
    bool scrollsDown = false;
    for (int round = 0; round < 2; ++round) {
        scrollsAcross = PictureWidth + (scrollsDown ? bar : 0) > room.width();
        scrollsDown = PictureHeight + (scrollsAcross ? bar : 0) > room.height();
    }
    wanted.rwidth() += scrollsDown ? bar : 0;
    wanted.rheight() += scrollsAcross ? bar : 0;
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
    update();
}

void ImageForm::showRunningValues(std::string_view prefix, std::string_view counterText)
{
    const CurveParameters &p = m_session.parameters;
    setWindowTitle(QString::fromStdString(
        runningValuesCaption(prefix, m_session.selectorText.toStdString(), p.X, p.Y, counterText)));
}

} // namespace oszibel
