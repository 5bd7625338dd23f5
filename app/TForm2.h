#pragma once

#include "app/ImageForm.h"
#include "computation/GraphAnimation.h"

class QTimer;

namespace oszibel {

// The graph window: once shown it draws the curve point by point, one point per tick of its
// 10 ms timer, on the shared running values, and goes on drawing while hidden until the
// counter reaches its end. Clicking the image pauses the animation and resumes it.
class TForm2 : public ImageForm
{
    Q_OBJECT

public:
    explicit TForm2(CurveSession &session);

    // The show handler: starts a new animation.
    void showing();
    void Timer1Timer();
    void Image1Click();
    // The caption with the running values and the counter as a decimal.
    void showCounter();

    QTimer *Timer1 = nullptr;

protected:
    void FormShow() override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // A tick of the timer: Timer1Timer at the edge where its errors become a box.
    void tick();

    GraphAnimation m_animation;
    // Stopped by a click rather than by reaching the end.
    bool m_paused = false;
};

} // namespace oszibel
