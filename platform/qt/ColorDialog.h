#pragma once

#include "curve/Color.h"
#include "platform/qt/Dialogs.h"

#include <optional>

namespace oszibel {

// The colour dialog component: it opens at the colour last confirmed in it (black at first),
// and cancelling leaves that colour as it is.
class ColorDialog
{
public:
    explicit ColorDialog(Dialogs &dialogs);

    std::optional<Color> execute();

    Color color() const { return m_color; }
    void setColor(Color color) { m_color = color; }

private:
    Dialogs &m_dialogs;
    Color m_color = ColorBlack;
};

} // namespace oszibel
