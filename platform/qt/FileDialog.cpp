/*
 * Both ways of running the dialog differ only in the name they offer; run() asks through Dialogs
 * and stores a confirmed answer, which the next run starts from.
 */
#include "platform/qt/FileDialog.h"

#include <QFile>
#include <QFileInfo>

#include <utility>

namespace oszibel {

std::string localFileName(const QString &name)
{
    return QFile::encodeName(name).toStdString();
}

FileDialog::FileDialog(Dialogs &dialogs, Dialogs::FileMode mode, QString classicFilter)
    : m_dialogs(dialogs)
    , m_mode(mode)
    , m_filter(std::move(classicFilter))
{ }

std::optional<QString> FileDialog::execute()
{
    return run(m_fileName);
}

std::optional<QString> FileDialog::executeWithoutName()
{
    if (m_fileName.isEmpty())
        return run(QString());
    QString folder = QFileInfo(m_fileName).absolutePath();
    // The closing slash marks a folder for Dialogs: "/a/b.osz" offers "/a/", while the root "/"
    // already ends in one and must not get a second.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return run(folder);
}

std::optional<QString> FileDialog::run(const QString &offered)
{
    std::optional<QString> chosen = m_dialogs.fileName(m_mode, m_filter, offered);
    if (chosen)
        m_fileName = *chosen;
    return chosen;
}

} // namespace oszibel
