#pragma once

#include "picture/Canvas.h"
#include "picture/GraphAnimation.h"
#include "platform/qt/Form.h"

class QTimer;

namespace oszibel {

class Program;

// The graph window: once shown it draws the curve point by point, one point per tick of its
// 10 ms timer, on the shared running values, and goes on drawing while hidden until the
// counter reaches its end. Clicking the image pauses the animation and resumes it.
class TForm2 : public Form
{
    Q_OBJECT

public:
    explicit TForm2(Program &program);

    void FormCreate();
    // The show handler: starts a new animation.
    void showing();
    void Timer1Timer();
    void Image1Click();
    // The white rectangle over the whole image.
    void clearImage();
    // The picture as drawn so far, for saving and for tests.
    const QImage &picture() { return Image1.image(); }

    Canvas Image1;
    QTimer *Timer1 = nullptr;

protected:
    void FormShow() override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // A tick of the timer: Timer1Timer at the edge where its errors become a box.
    void tick();
    void showRunningValues();

    Program &m_program;
    GraphAnimation m_animation;
    // Stopped by a click rather than by reaching the end.
    bool m_paused = false;
};

} // namespace oszibel
