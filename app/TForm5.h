#pragma once

#include "app/PointListForm.h"

#include <memory>

namespace oszibel {

class FileDialog;

// The audio export window: its show handler builds the curve's WAVE image, lists every point
// in the memo, asks for a file name and writes the image there. The window stays open.
class TForm5 : public PointListForm
{
    Q_OBJECT

public:
    explicit TForm5(CurveSession &session);
    ~TForm5() override;

    std::unique_ptr<FileDialog> SaveDialog1;

protected:
    void FormShow() override;
};

} // namespace oszibel
