#pragma once

#include "Form.h"

namespace oszibel {

class PointMemo;
class Program;

// The audio export window: its show handler builds the curve's WAVE image, lists every point
// in the memo, asks for a file name and writes the image there. The window stays open.
class TForm5 : public Form
{
    Q_OBJECT

public:
    explicit TForm5(Program &program);
    ~TForm5() override;

    void FormCreate();
    void Memo1Click();

    PointMemo *Memo1 = nullptr;

protected:
    void FormShow() override;

private:
    Program &m_program;
};

} // namespace oszibel
