#include "TForm3.h"

#include "AudioGeneration.h"
#include "BusyCursor.h"
#include "CounterLoop.h"
#include "PointMemo.h"
#include "Program.h"
#include "SoundPlayer.h"
#include "TForm1.h"

#include <QTimer>
#include <QVBoxLayout>

namespace oszibel {

TForm3::TForm3(Program &program)
    : Form(program.dialogs)
    , m_program(program)
{
    setWindowTitle(QStringLiteral("Audio"));
    setWindowFlag(Qt::Tool);
    setFixedSize(305, 289);

    Memo1 = new PointMemo(program.decimalSeparator,
                          {"Bitte auf Kreiere klicken!", "um zu loeschen bitte klicken!"}, this);
    Memo1->setFrameShape(QFrame::NoFrame);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1);
    connect(Memo1, &PointMemo::memoClicked, this, &TForm3::Memo1Click);

    Timer1 = new QTimer(this);
    Timer1->setInterval(1);
    connect(Timer1, &QTimer::timeout, this, &TForm3::Timer1Timer);

    FormCreate();
}

TForm3::~TForm3() = default;

void TForm3::FormCreate()
{
    counterStart(m_program.parameters);
    Timer1->start();
}

void TForm3::FormShow()
{
    const WaveImage image = generate();
    // The player returns only when the sound has ended; the timer hides the window after that.
    BusyCursor busy;
    m_program.soundPlayer.playWave(image.bytes());
}

WaveImage TForm3::generate()
{
    BusyCursor busy;
    const CurveKind kind = curveKindOf(m_program.Form1->selectorText().toStdString());
    return Memo1->appendLines(
        [&](PointLines &lines) { return generateAudio(kind, m_program.parameters, lines); });
}

void TForm3::Memo1Click()
{
    Memo1->clear();
}

void TForm3::Timer1Timer()
{
    if (isVisible())
        close();
}

} // namespace oszibel
