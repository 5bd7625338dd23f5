#include "platform/qt/QtDialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

namespace oszibel {

QColor QtDialogs::toQColor(Color color)
{
    // System and special colours are never confirmed in the dialog, so their low bytes are
    // as good a starting point as any.
    return QColor(static_cast<int>(color & 0xFFU), static_cast<int>((color >> 8) & 0xFFU),
                  static_cast<int>((color >> 16) & 0xFFU));
}

Color QtDialogs::fromQColor(const QColor &color)
{
    return static_cast<Color>(color.red()) | (static_cast<Color>(color.green()) << 8)
        | (static_cast<Color>(color.blue()) << 16);
}

void QtDialogs::errorBox(const QString &message)
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(),
                    message + QLatin1Char('.'), QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

void QtDialogs::messageBox(const QString &text, const QString &caption)
{
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

std::optional<Color> QtDialogs::chooseColor(Color initial)
{
    const QColor chosen = QColorDialog::getColor(toQColor(initial), QApplication::activeWindow());
    if (!chosen.isValid())
        return std::nullopt;
    return fromQColor(chosen);
}

void QtDialogs::configureFileDialog(QFileDialog &dialog, FileMode mode, const QString &filter,
                                    const QString &initialName)
{
    dialog.setAcceptMode(mode == FileMode::Open ? QFileDialog::AcceptOpen
                                                : QFileDialog::AcceptSave);
    // A typed name of a missing file is returned too; opening it is what fails.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setDefaultSuffix(QString());
    const QStringList filters = qtNameFilters(filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (!initialName.isEmpty())
        dialog.selectFile(initialName);
}

std::optional<QString> QtDialogs::fileName(FileMode mode, const QString &filter,
                                           const QString &initialName)
{
    QFileDialog dialog(QApplication::activeWindow());
    configureFileDialog(dialog, mode, filter, initialName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // The working directory stays where it was: a relative name the program was started with
    // means the same file all along.
    return dialog.selectedFiles().constFirst();
}

void QtDialogs::openWebAddress(const QString &address)
{
    QDesktopServices::openUrl(QUrl(address));
}

QStringList QtDialogs::qtNameFilters(const QString &classicFilter)
{
    QStringList result;
    const QStringList parts = classicFilter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'));
        // On Windows "*.*" matches every name, on Linux only names with a dot: a value file
        // saved as "werte" would never be listed under "Alle Dateien".
        for (QString &pattern : patterns) {
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
        result.append(parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' '))
                      + QLatin1Char(')'));
    }
    return result;
}

} // namespace oszibel
