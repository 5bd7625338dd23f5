#include "AlsaSoundPlayer.h"
#include "BatchRender.h"
#include "Program.h"
#include "QtDialogs.h"
#include "TForm1.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char *argv[])
{
    // With arguments the program is a command-line tool: no window, no display, no sound.
    if (argc > 1)
        return oszibel::runCommandLine(argc, argv);

    QApplication application(argc, argv);
    oszibel::QtDialogs dialogs;
    oszibel::AlsaSoundPlayer soundPlayer;
    // Field texts and captions use the user's decimal separator.
    oszibel::Program program(dialogs, soundPlayer, QLocale::system().decimalPoint());
    program.Form1->showForm();
    return QApplication::exec();
}
