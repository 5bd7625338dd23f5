#include "app/ImageForm.h"

#include "app/CurveSession.h"
#include "picture/PictureSize.h"
#include "picture/RunningValuesCaption.h"

#include <QPainter>

namespace oszibel {

ImageForm::ImageForm(CurveSession &session, const QString &title)
    : Form(session.dialogs)
    , Image1(PictureWidth, PictureHeight)
    , m_session(session)
{
    setWindowTitle(title);
    setCursor(Qt::CrossCursor);
    setFixedSize(PictureWidth, PictureHeight);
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

void ImageForm::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, Image1.image());
}

} // namespace oszibel
