#include "app/Program.h"

#include "app/TForm1.h"
#include "app/TForm2.h"
#include "app/TForm3.h"
#include "app/TForm4.h"
#include "app/TForm5.h"

#include <QCoreApplication>

#include <utility>

namespace oszibel {

Program::Program(Dialogs &dialogs_, SoundPlayer &soundPlayer_, QString decimalSeparator_)
    : dialogs(dialogs_)
    , soundPlayer(soundPlayer_)
    , decimalSeparator(std::move(decimalSeparator_))
{
    // The application title is the standard error box's caption. It is the application's
    // name rather than its display name: Qt would append a display name to every window's
    // caption.
    QCoreApplication::setApplicationName(QString::fromUtf8(ApplicationTitle));

    // Created in this order, each running its creation handler; the control window comes
    // first, so that the others find it and the parameter set ready.
    Form1 = std::make_unique<TForm1>(*this);
    Form2 = std::make_unique<TForm2>(*this);
    Form3 = std::make_unique<TForm3>(*this);
    Form4 = std::make_unique<TForm4>(*this);
    Form5 = std::make_unique<TForm5>(*this);
}

Program::~Program() = default;

} // namespace oszibel
