#pragma once

#include "platform/qt/Dialogs.h"

#include <QColor>
#include <QObject>
#include <QPointer>

class QDialog;
class QFileDialog;
class QWidget;

namespace oszibel {

// The real dialogs: Qt's message boxes, colour dialog and file dialogs, centred over whichever
// window of the program is active, the one the user just asked in. They are Qt's own dialogs,
// never the desktop's, so that they speak German with the rest of the program (see
// QtGermanTexts) and behave the same on every desktop.
class QtDialogs : public Dialogs
{
public:
    QtDialogs();

    void errorBox(const QString &message) override;
    void messageBox(const QString &text, const QString &caption) override;
    bool question(const QString &text, const QString &caption) override;
    std::optional<Color> chooseColor(Color initial) override;
    std::optional<QString> fileName(FileMode mode, const QString &filter,
                                    const QString &initialName) override;
    void openWebAddress(const QString &address) override;
    std::unique_ptr<Progress> progress(const QString &text, std::int64_t total) override;

    // "Name|*.a;*.b|Other|*.*" in Qt's form "Name (*.a *.b);;Other (*)": "*.*" means every
    // file, as it does on Windows. The names are kept whole, also when they carry their own
    // parenthesised patterns; the dialog hides the pattern part that Qt needs, so the entries
    // read as given.
    static QStringList qtNameFilters(const QString &classicFilter);

    // The extension that a save dialog gives a name typed without one while this entry of
    // its list is chosen: that of the entry's first pattern ("Oszibel File (*.osz)": "osz"),
    // none for an entry of every file.
    static QString defaultSuffixFor(const QString &qtNameFilter);

    // Mode, filter and offered name or folder as every file dialog of the program has them: a
    // missing file may be named; a save dialog asks before it replaces a file and gives a
    // typed name without an extension that of the chosen entry.
    static void configureFileDialog(QFileDialog &dialog, FileMode mode, const QString &filter,
                                    const QString &initialName);

    // Between the program's 0x00BBGGRR colours and Qt's.
    static QColor toQColor(Color color);
    static Color fromQColor(const QColor &color);

private:
    // The window a dialog belongs to and opens over: the active one, or when none of the
    // program's windows is active (the user is in another program, or a dialog just closed and
    // the window manager has not yet handed the focus back), the window other than a dialog
    // that was active last.
    QWidget *askingWindow() const;
    // No larger than its screen has room for, where the dialog can be made that small.
    static void fitOnScreen(QDialog &dialog);

    QObject m_watch;
    QPointer<QWidget> m_lastActive;
};

} // namespace oszibel
