#include "platform/qt/QtGermanTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

namespace oszibel {

QtGermanTexts::QtGermanTexts()
{
    // "qtbase_de.qm" in Qt's own translations folder, where the system's package puts it.
    m_loaded = m_translator.load(QLocale(QLocale::German, QLocale::Germany),
                                 QStringLiteral("qtbase"), QStringLiteral("_"),
                                 QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (m_loaded)
        QCoreApplication::installTranslator(&m_translator);
}

QtGermanTexts::~QtGermanTexts()
{
    if (m_loaded)
        QCoreApplication::removeTranslator(&m_translator);
}

} // namespace oszibel
