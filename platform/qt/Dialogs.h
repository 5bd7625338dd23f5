#pragma once

#include "curve/Color.h"

#include <QString>

#include <cstdint>
#include <memory>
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

    // A question with the buttons "Ja" and "Nein"; true for "Ja". Escape and closing the box
    // answer "Nein", and so does Enter: nothing happens that the user has not chosen.
    virtual bool question(const QString &text, const QString &caption) = 0;

    // The colour dialog, modal, opened at `initial`; nothing when the user cancels.
    virtual std::optional<Color> chooseColor(Color initial) = 0;

    enum class FileMode { Open, Save, SavePicture };

    // A modal file dialog. `filter` is given in the classic "Name|patterns|Name|patterns"
    // form ("Oszibel File|*.osz|Alle Dateien|*.*", empty for none). `initialName` is the name
    // the dialog offers, or a folder ending in '/' that it opens with no name filled in.
    // Returns the chosen name, or nothing when the user cancels. A save dialog asks before it
    // returns the name of a file that exists; declining goes back to the dialog.
    virtual std::optional<QString> fileName(FileMode mode, const QString &filter,
                                            const QString &initialName)
        = 0;

    // Hands a web address to the desktop's default browser; the result is not examined.
    virtual void openWebAddress(const QString &address) = 0;

    // How far a long piece of work has come, in a modal dialog with a bar and a button that
    // stops the work. The dialog stays while the object lives.
    class Progress
    {
    public:
        virtual ~Progress() = default;
        // Shows `done` of the total and lets the dialog's events run; false once the user has
        // asked to stop.
        virtual bool report(std::int64_t done) = 0;
    };

    // A progress dialog with `text` above a bar from 0 to total.
    virtual std::unique_ptr<Progress> progress(const QString &text, std::int64_t total) = 0;

    // The caption of the error box, which the program sets once at start.
    const QString &applicationTitle() const { return m_applicationTitle; }
    void setApplicationTitle(const QString &title) { m_applicationTitle = title; }

private:
    QString m_applicationTitle;
};

} // namespace oszibel
