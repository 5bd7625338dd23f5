#pragma once

#include "platform/qt/Dialogs.h"

#include <QString>

#include <optional>
#include <string>

namespace oszibel {

// A name the dialog gave, as the bytes the file system knows it by.
std::string localFileName(const QString &name);

// One file dialog component of a window: its mode and filter are fixed when it is created,
// and every run offers the name of the last confirmed run (empty at first).
class FileDialog
{
public:
    FileDialog(Dialogs &dialogs, Dialogs::FileMode mode, QString classicFilter = QString());

    // Runs the dialog; the confirmed name is returned and remembered, cancelling keeps the
    // remembered name.
    std::optional<QString> execute();
    // The same, but opened in the folder of the remembered name with no name filled in: for
    // a second file saved right after a first one, which Enter alone must not replace.
    std::optional<QString> executeWithoutName();

    QString fileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }
    Dialogs::FileMode mode() const { return m_mode; }
    QString filter() const { return m_filter; }

private:
    std::optional<QString> run(const QString &offered);

    Dialogs &m_dialogs;
    Dialogs::FileMode m_mode;
    QString m_filter;
    QString m_fileName;
};

} // namespace oszibel
