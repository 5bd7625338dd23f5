#include "app/ProgramStart.h"

#include "app/Program.h"
#include "app/TForm1.h"
#include "platform/qt/EventEdge.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QString>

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
    // A dialog gives the whole path; the shell may give one relative to the working folder.
    const QString name
        = QFileInfo(QFile::decodeName(request.valueFile->c_str())).absoluteFilePath();
    return runEvent(program.dialogs, [&] { program.Form1->openValueFile(name); });
}

} // namespace oszibel
