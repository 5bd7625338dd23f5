#include "app/TForm5.h"

#include "app/PointMemo.h"
#include "app/Program.h"
#include "app/TForm1.h"
#include "audio/AudioGeneration.h"
#include "audio/WaveFileName.h"
#include "curve/CounterLoop.h"
#include "files/AtomicFile.h"
#include "platform/qt/BusyCursor.h"
#include "platform/qt/FileDialog.h"

#include <QFile>
#include <QVBoxLayout>

namespace oszibel {

TForm5::TForm5(Program &program)
    : Form(program.dialogs)
    , SaveDialog1(std::make_unique<FileDialog>(program.dialogs, Dialogs::FileMode::Save))
    , m_program(program)
{
    setWindowTitle(QStringLiteral("Audio speichern"));
    setWindowFlag(Qt::Tool);
    setFixedSize(305, 289);

    Memo1 = new PointMemo(program.decimalSeparator, {"Zum loeschen bitte klicken."}, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1);
    connect(Memo1, &PointMemo::memoClicked, this, &TForm5::Memo1Click);

    FormCreate();
}

TForm5::~TForm5() = default;

void TForm5::FormCreate()
{
    counterStart(m_program.parameters);
}

void TForm5::FormShow()
{
    const WaveImage image = generate();
    const std::optional<QString> chosen = SaveDialog1->execute();
    if (!chosen)
        return;
    BusyCursor busy;
    // Written whole or not at all: a failure leaves no half-written file behind.
    const std::string name = waveFileName(QFile::encodeName(*chosen).toStdString());
    writeFileAtomically(name, image.text());
}

WaveImage TForm5::generate()
{
    BusyCursor busy;
    const CurveKind kind = curveKindOf(m_program.Form1->selectorText().toStdString());
    return Memo1->appendLines(
        [&](PointLines &lines) { return generateAudio(kind, m_program.parameters, lines); });
}

void TForm5::Memo1Click()
{
    Memo1->clear();
}

} // namespace oszibel
