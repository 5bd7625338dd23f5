#include "platform/qt/FileDialog.h"

#include <utility>

namespace oszibel {

FileDialog::FileDialog(Dialogs &dialogs, Dialogs::FileMode mode, QString classicFilter)
    : m_dialogs(dialogs)
    , m_mode(mode)
    , m_filter(std::move(classicFilter))
{ }

std::optional<QString> FileDialog::execute()
{
    std::optional<QString> chosen = m_dialogs.fileName(m_mode, m_filter, m_fileName);
    if (chosen)
        m_fileName = *chosen;
    return chosen;
}

} // namespace oszibel
