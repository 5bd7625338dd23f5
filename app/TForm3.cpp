#include "TForm3.h"

#include "CounterLoop.h"
#include "Program.h"

#include <QTimer>

namespace oszibel {

TForm3::TForm3(Program &program)
    : Form(program.dialogs)
    , m_program(program)
{
    setWindowTitle(QStringLiteral("Audio"));
    setWindowFlag(Qt::Tool);
    resize(305, 289);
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

void TForm3::FormShow() { }

void TForm3::Memo1Click() { }

void TForm3::Timer1Timer()
{
    if (isVisible())
        close();
}

} // namespace oszibel
