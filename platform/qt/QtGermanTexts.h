#pragma once

#include <QTranslator>

namespace oszibel {

// Qt's own texts in German, whatever language the user's session speaks: the titles and
// buttons of the file, colour and message dialogs ("Speichern unter", "Abbrechen", "Ja") and
// the question before a file is replaced. The whole program speaks German, and a dialog in
// another language inside it would be the odd one out. The texts come from Qt's translations
// as the system installs them (Debian: qt6-translations-l10n); without them Qt speaks English.
class QtGermanTexts
{
public:
    // Installs the translation in the running application, which must exist.
    QtGermanTexts();
    ~QtGermanTexts();
    QtGermanTexts(const QtGermanTexts &) = delete;
    QtGermanTexts &operator=(const QtGermanTexts &) = delete;

private:
    QTranslator m_translator;
    bool m_loaded = false;
};

} // namespace oszibel
