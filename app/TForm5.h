#pragma once

#include "platform/qt/Form.h"

#include <memory>

namespace oszibel {

class FileDialog;
class PointMemo;
class Program;
class WaveImage;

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
    std::unique_ptr<FileDialog> SaveDialog1;

protected:
    void FormShow() override;

private:
    WaveImage generate();

    Program &m_program;
};

} // namespace oszibel
