/*
 * Lays out a fixed-size tool window around one memo and fills it from the audio generation. Each
 * run works on the session's shared parameters and adds to the lines already listed.
 */
#include "app/PointListForm.h"

#include "app/CurveSession.h"
#include "app/PointMemo.h"
#include "audio/AudioGeneration.h"
#include "curve/CounterLoop.h"
#include "platform/qt/BusyCursor.h"

#include <QVBoxLayout>

#include <utility>

namespace oszibel {

namespace {

constexpr int Width = 305;
constexpr int Height = 289;

} // namespace

PointListForm::PointListForm(CurveSession &session, const QString &title,
                             std::vector<std::string> initialTexts)
    : Form(session.dialogs)
    , m_session(session)
{
    setWindowTitle(title);
    setWindowFlag(Qt::Tool);
    setFixedSize(Width, Height);

    Memo1 = new PointMemo(session.decimalSeparator, std::move(initialTexts), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1);
    connect(Memo1, &PointMemo::memoClicked, this, &PointListForm::Memo1Click);

    FormCreate();
}

PointListForm::~PointListForm() = default;

void PointListForm::FormCreate()
{
    counterStart(m_session.parameters);
}

void PointListForm::Memo1Click()
{
    Memo1->clear();
}

WaveImage PointListForm::generate()
{
    BusyCursor busy;
    const CurveKind kind = m_session.kind();
    // The lambda writes straight into the memo's storage; the new lines appear together once it
    // returns or throws, and an exception goes on to the caller.
    return Memo1->appendLines(
        [&](PointLines &lines) { return generateAudio(kind, m_session.parameters, lines); });
}

} // namespace oszibel
