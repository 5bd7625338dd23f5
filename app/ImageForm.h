#pragma once

#include "picture/Canvas.h"
#include "platform/qt/Form.h"

#include <string_view>

class QScrollArea;

namespace oszibel {

class CurveSession;

// A window that is one fixed-size image (the graph window and the picture window): a white
// image of the picture's size under a cross cursor, and a caption that shows the running
// values. The window is as large as the image where the screen has room for it; on a smaller
// screen, or one scaled up, it is as large as the screen allows and shows the image pixel for
// pixel in scroll bars, never shrunk.
class ImageForm : public Form
{
    Q_OBJECT

public:
    ImageForm(CurveSession &session, const QString &title);

    // The creation handler: a white image and a counter of 0.
    void FormCreate();
    // The white rectangle over the whole image, as before every picture.
    virtual void clearImage();
    // Paints the image again on the screen: to be called after every change of Image1. The
    // image is painted by a widget of its own inside the scroll area, which a repaint of the
    // window does not reach.
    void showImage();
    // The picture as drawn so far, for saving and for tests.
    const QImage &picture() { return Image1.image(); }
    // The caption names what the window does (prefix), the selector's text, the running
    // values X and Y and the counter, which each window writes in its own way.
    void showRunningValues(std::string_view prefix, std::string_view counterText);

    // The scroll area that holds the image at its full size.
    QScrollArea *imageArea() const { return m_imageArea; }

    Canvas Image1;

protected:
    QSize sizeWithin(const QSize &room) const override;
    // Puts a bar of controls under the image, across the window, which grows by its height.
    void addBarBelow(QWidget *bar);

    CurveSession &m_session;

private:
    // The window's size with the whole image and the bar.
    QSize fullSize() const;
    int scrollBarExtent() const;

    QScrollArea *m_imageArea = nullptr;
    QWidget *m_imageView = nullptr;
    QWidget *m_bar = nullptr;
};

} // namespace oszibel
