#include "app/ProgramStart.h"

#include "app/Program.h"
#include "app/TForm1.h"
#include "platform/qt/EventEdge.h"

#include <QDir>
#include <QImageReader>
#include <QString>

#include <filesystem>

namespace oszibel {

QIcon applicationIcon()
{
    QIcon icon;
    const QDir folder(QStringLiteral(":/icons"));
    for (const QString &name : folder.entryList(QDir::Files)) {
        const QString path = folder.filePath(name);
        icon.addFile(path, QImageReader(path).size());
    }
    return icon;
}

bool openWindows(Program &program, const WindowRequest &request)
{
    program.Form1->showForm();
    if (!request.valueFile)
        return true;
    // The name's bytes go to the system as given: a name that is no valid text in the user's
    // encoding still names its file. A dialog gives the whole path; the shell may give one
    // relative to the working folder, which the dialog is then offered in full.
    return runEvent(program.dialogs, [&] {
        program.Form1->openValueFile(std::filesystem::absolute(*request.valueFile).string());
    });
}

} // namespace oszibel
