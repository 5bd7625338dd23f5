#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// For test targets that define OSZIBEL_BINARY, the program's path.
namespace oszibel::testing {

struct ScriptRun
{
    int exitCode = -1; // -1 when the program crashed or did not end in time
    QString standardError;
};

// The real program as a script runs it: no display, no Qt platform chosen, so that a render
// that reached for a window system would fail here.
inline ScriptRun runAsScript(const QStringList &arguments, const QString &workingDirectory = {},
                             int timeoutMilliseconds = 300'000)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(environment);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(QStringLiteral(OSZIBEL_BINARY), arguments);
    if (!process.waitForFinished(timeoutMilliseconds))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace oszibel::testing
