#include "app/Program.h"

#include "app/ProgramStart.h"
#include "app/TForm1.h"
#include "app/TForm2.h"
#include "app/TForm3.h"
#include "app/TForm4.h"
#include "app/TForm5.h"
#include "app/TForm6.h"

#include <QCoreApplication>

#include <utility>

namespace oszibel {

Program::Program(Dialogs &dialogs_, SoundPlayer &soundPlayer_, SoundStream &soundStream_,
                 QString decimalSeparator_)
    : CurveSession(dialogs_, soundPlayer_, soundStream_, std::move(decimalSeparator_))
{
    // The application title is the standard error box's caption. The application's name is
    // the desktop's name for the program: Qt gives it to the window system as the windows'
    // class, by which task bars match them to the desktop entry and its icon.
    dialogs_.setApplicationTitle(QString::fromUtf8(ApplicationTitle));
    QCoreApplication::setApplicationName(QString::fromLatin1(ApplicationId));

    // Created in this order, each running its creation handler; the control window comes
    // first, so that the others find the parameter set and the selector's text ready.
    CurveSession &session = *this;
    Form1 = std::make_unique<TForm1>(session);
    Form2 = std::make_unique<TForm2>(session);
    Form3 = std::make_unique<TForm3>(session);
    Form4 = std::make_unique<TForm4>(session);
    Form5 = std::make_unique<TForm5>(session);
    Form6 = std::make_unique<TForm6>(session);
    Form1->setShownWindows({Form2.get(), Form3.get(), Form4.get(), Form5.get(), Form6.get()});
}

Program::~Program() = default;

} // namespace oszibel
