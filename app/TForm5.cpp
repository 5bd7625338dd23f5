#include "TForm5.h"

#include "CounterLoop.h"
#include "Program.h"

namespace oszibel {

TForm5::TForm5(Program &program)
    : Form(program.dialogs)
    , m_program(program)
{
    setWindowTitle(QStringLiteral("Audio speichern"));
    setWindowFlag(Qt::Tool);
    resize(305, 289);
    FormCreate();
}

TForm5::~TForm5() = default;

void TForm5::FormCreate()
{
    counterStart(m_program.parameters);
}

void TForm5::FormShow() { }

void TForm5::Memo1Click() { }

} // namespace oszibel
