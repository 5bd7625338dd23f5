#pragma once

#include "platform/qt/Form.h"

#include <string>
#include <vector>

namespace oszibel {

class CurveSession;
class PointMemo;
class WaveImage;

// A window that lists the curve's points while it builds its sound (the audio window and the
// audio export window): a small tool window filled by its memo, which a click empties.
class PointListForm : public Form
{
    Q_OBJECT

public:
    PointListForm(CurveSession &session, const QString &title,
                  std::vector<std::string> initialTexts);
    ~PointListForm() override;

    // The creation handler: the counter at its start.
    void FormCreate();
    void Memo1Click();

    PointMemo *Memo1 = nullptr;

protected:
    // The WAVE image of the selected kind, under the busy cursor, every point listed in the
    // memo as it is computed; what was listed before an error stays.
    WaveImage generate();

    CurveSession &m_session;
};

} // namespace oszibel
