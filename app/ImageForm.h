#pragma once

#include "picture/Canvas.h"
#include "platform/qt/Form.h"

#include <string_view>

namespace oszibel {

class CurveSession;

// A window that is one fixed-size image (the graph window and the picture window): a white
// image of the picture's size on the screen under a cross cursor, and a caption that shows
// the running values.
class ImageForm : public Form
{
    Q_OBJECT

public:
    ImageForm(CurveSession &session, const QString &title);

    // The creation handler: a white image and a counter of 0.
    void FormCreate();
    // The white rectangle over the whole image, as before every picture.
    virtual void clearImage();
    // The picture as drawn so far, for saving and for tests.
    const QImage &picture() { return Image1.image(); }
    // The caption names what the window does (prefix), the selector's text, the running
    // values X and Y and the counter, which each window writes in its own way.
    void showRunningValues(std::string_view prefix, std::string_view counterText);

    Canvas Image1;

protected:
    void paintEvent(QPaintEvent *event) override;

    CurveSession &m_session;
};

} // namespace oszibel
