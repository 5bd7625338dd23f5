#pragma once

#include "platform/qt/Dialogs.h"

#include <QColor>

class QFileDialog;

namespace oszibel {

// The real dialogs: Qt's message boxes, colour dialog and file dialogs, owned by whichever
// window is active. The error box's caption is the application's display name, which the
// program sets to its title at start.
class QtDialogs : public Dialogs
{
public:
    void errorBox(const QString &message) override;
    void messageBox(const QString &text, const QString &caption) override;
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

    // Mode, filter and offered name as every file dialog of the program has them: no default
    // extension, no question before replacing a file, a missing file may be named.
    static void configureFileDialog(QFileDialog &dialog, FileMode mode, const QString &filter,
                                    const QString &initialName);

    // Between the program's 0x00BBGGRR colours and Qt's.
    static QColor toQColor(Color color);
    static Color fromQColor(const QColor &color);
};

} // namespace oszibel
