#include "app/Program.h"
#include "app/ProgramStart.h"
#include "batch/BatchRender.h"
#include "batch/RenderRequest.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtGermanTexts.h"
#include "platform/sound/AlsaSoundPlayer.h"
#include "platform/sound/AlsaSoundStream.h"

#include <QApplication>
#include <QLocale>

#include <cstdlib>
#include <string>

#include <variant>

int main(int argc, char *argv[])
{
    // Its own commands make the program a command-line tool: no window, display or sound.
    if (oszibel::selectsCommandLineMode(argc, argv))
        return oszibel::runCommandLine(argc, argv);

    // Qt takes its own options (-style, -platform, ...) out of the arguments here; what is
    // left is for us.
    QApplication application(argc, argv);
    const auto request = oszibel::parseWindowArguments(argc, argv);
    if (const auto *usage = std::get_if<oszibel::UsageError>(&request))
        return oszibel::reportUsageError(usage->message);

    // The task bar finds the installed desktop entry, and with it the icon, through this name.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(oszibel::ApplicationId));
    QApplication::setWindowIcon(oszibel::applicationIcon());
    const oszibel::QtGermanTexts germanTexts;

    oszibel::QtDialogs dialogs;
    // OSZIBEL_ALSA_DEVICE names another ALSA device than the user's default output.
    const char *device = std::getenv("OSZIBEL_ALSA_DEVICE");
    const std::string pcmName = device != nullptr && *device != '\0' ? device : "default";
    oszibel::AlsaSoundPlayer soundPlayer(pcmName);
    oszibel::AlsaSoundStream soundStream(pcmName);
    // Field texts and captions use the user's decimal separator.
    oszibel::Program program(dialogs, soundPlayer, soundStream, QLocale::system().decimalPoint());
    oszibel::openWindows(program, std::get<oszibel::WindowRequest>(request));
    return QApplication::exec();
}
