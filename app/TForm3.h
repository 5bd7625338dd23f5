#pragma once

#include "Form.h"

class QTimer;

namespace oszibel {

class PointMemo;
class Program;
class WaveImage;

// The audio window: its show handler builds the curve's WAVE image, lists every point in the
// memo and plays the image before it returns; its timer then hides the window again.
class TForm3 : public Form
{
    Q_OBJECT

public:
    explicit TForm3(Program &program);
    ~TForm3() override;

    void FormCreate();
    void Memo1Click();
    void Timer1Timer();

    PointMemo *Memo1 = nullptr;
    QTimer *Timer1 = nullptr;

protected:
    void FormShow() override;

private:
    WaveImage generate();

    Program &m_program;
};

} // namespace oszibel
