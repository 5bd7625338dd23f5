#include "AlsaSoundPlayer.h"
#include "Program.h"
#include "QtDialogs.h"
#include "TForm1.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char *argv[])
{
    // The program takes nothing from its command line. A command-line mode would branch off
    // here, before any QApplication exists, to a runner of its own.

    QApplication application(argc, argv);
    oszibel::QtDialogs dialogs;
    oszibel::AlsaSoundPlayer soundPlayer;
    // Field texts and captions use the user's decimal separator.
    oszibel::Program program(dialogs, soundPlayer, QLocale::system().decimalPoint());
    program.Form1->showForm();
    return QApplication::exec();
}
