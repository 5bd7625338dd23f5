#pragma once

#include "curve/Color.h"

#include <QString>

#include <optional>

namespace oszibel {

// Everything that asks the user or tells the user something goes through here, so tests
// can script the answers. The program uses QtDialogs; tests use ScriptedDialogs.
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // The standard error box: caption the application title, the message with a full stop
    // added, an error icon and OK.
    virtual void errorBox(const QString &message) = 0;

    // A plain message box with OK and no icon.
    virtual void messageBox(const QString &text, const QString &caption) = 0;

    // The colour dialog, modal, opened at `initial`; nothing when the user cancels.
    virtual std::optional<Color> chooseColor(Color initial) = 0;

    enum class FileMode { Open, Save, SavePicture };

    // A modal file dialog. `filter` is given in the classic "Name|patterns|Name|patterns"
    // form ("Oszibel File|*.osz|Alle Dateien|*.*", empty for none); the dialog offers
    // `initialName`. Returns the chosen name, or nothing when the user cancels.
    virtual std::optional<QString> fileName(FileMode mode, const QString &filter,
                                            const QString &initialName)
        = 0;

    // Hands a web address to the desktop's default browser; the result is not examined.
    virtual void openWebAddress(const QString &address) = 0;
};

} // namespace oszibel
