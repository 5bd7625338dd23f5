/*
 * Keeps the colour between runs, while the borrowed Dialogs, which must outlive this object, does
 * the asking.
 */
#include "platform/qt/ColorDialog.h"

namespace oszibel {

ColorDialog::ColorDialog(Dialogs &dialogs)
    : m_dialogs(dialogs)
{ }

std::optional<Color> ColorDialog::execute()
{
    std::optional<Color> chosen = m_dialogs.chooseColor(m_color);
    if (chosen)
        m_color = *chosen;
    return chosen;
}

} // namespace oszibel
