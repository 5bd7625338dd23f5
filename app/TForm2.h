#pragma once

#include "Canvas.h"
#include "Form.h"

class QTimer;

namespace oszibel {

class Program;

// The graph window: once shown it draws the curve point by point, one point per tick of its
// timer, and goes on drawing while hidden until the counter reaches its end.
class TForm2 : public Form
{
    Q_OBJECT

public:
    explicit TForm2(Program &program);

    void FormCreate();
    void showing();
    void Timer1Timer();
    // Pauses a running animation or resumes a paused one.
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

private:
    Program &m_program;
};

} // namespace oszibel
