#include "platform/qt/QtDialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QWindow>

namespace oszibel {

namespace {

// Qt's progress dialog, modal to the whole program: while the work runs, only its stop button
// takes input. Reporting progress lets the dialog's events run, so the button is heard.
class QtProgress : public Dialogs::Progress
{
public:
    QtProgress(const QString &text, std::int64_t total, QWidget *parent)
        : m_dialog(text, QStringLiteral("Abbrechen"), 0, static_cast<int>(total), parent)
    {
        // The program's long title would be cut off over so small a dialog.
        m_dialog.setWindowTitle(QStringLiteral("Oszibel"));
        m_dialog.setWindowModality(Qt::ApplicationModal);
        m_dialog.setMinimumDuration(0);
        m_dialog.setAutoClose(false);
        m_dialog.setAutoReset(false);
        m_dialog.setValue(0);
    }

    bool report(std::int64_t done) override
    {
        m_dialog.setValue(static_cast<int>(done));
        return !m_dialog.wasCanceled();
    }

private:
    QProgressDialog m_dialog;
};

// The dialog names a chosen entry as it shows it, without the patterns that Qt needs and hides.
QString fullEntry(const QStringList &filters, const QString &shown)
{
    for (const QString &filter : filters) {
        if (filter == shown || filter.startsWith(shown + QStringLiteral(" (")))
            return filter;
    }
    return shown;
}

} // namespace

QtDialogs::QtDialogs()
{
    // The dialogs themselves are not remembered: they go when they close.
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &m_watch, [this](QWindow *now) {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (now != nullptr && window->windowHandle() == now
                && qobject_cast<QDialog *>(window) == nullptr)
                m_lastActive = window;
        }
    });
}

QWidget *QtDialogs::askingWindow() const
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    if (m_lastActive != nullptr && m_lastActive->isVisible())
        return m_lastActive;
    return nullptr;
}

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
    QMessageBox box(QMessageBox::Critical, applicationTitle(), message + QLatin1Char('.'),
                    QMessageBox::Ok, askingWindow());
    box.exec();
}

void QtDialogs::messageBox(const QString &text, const QString &caption)
{
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, askingWindow());
    box.exec();
}

bool QtDialogs::question(const QString &text, const QString &caption)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                    askingWindow());
    // German also where Qt's translations are missing.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Ja"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&Nein"));
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

std::optional<Color> QtDialogs::chooseColor(Color initial)
{
    QColorDialog dialog(toQColor(initial), askingWindow());
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    fitOnScreen(dialog);
    if (dialog.exec() != QDialog::Accepted || !dialog.selectedColor().isValid())
        return std::nullopt;
    return fromQColor(dialog.selectedColor());
}

void QtDialogs::fitOnScreen(QDialog &dialog)
{
    // The screen of the window it opens over, less that window's frame, which the dialog's
    // will be like.
    const QWidget *owner = dialog.parentWidget();
    const QScreen *screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    QSize room = screen->availableGeometry().size();
    if (owner != nullptr)
        room -= owner->frameGeometry().size() - owner->size();
    dialog.resize(dialog.sizeHint().boundedTo(room).expandedTo(dialog.minimumSizeHint()));
}

void QtDialogs::configureFileDialog(QFileDialog &dialog, FileMode mode, const QString &filter,
                                    const QString &initialName)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode == FileMode::Open ? QFileDialog::AcceptOpen
                                                : QFileDialog::AcceptSave);
    // A typed name of a missing file is returned too; opening it is what fails.
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt's own question before a file is replaced; "No" goes back to the dialog.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    const QStringList filters = qtNameFilters(filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    // The name is asked about with the extension it is saved under, so the question comes
    // for the very file that would be replaced. Opening takes a typed name as it is.
    dialog.setDefaultSuffix(QString());
    if (mode != FileMode::Open && !filters.isEmpty()) {
        dialog.setDefaultSuffix(defaultSuffixFor(filters.constFirst()));
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog, filters](const QString &shown) {
                             dialog.setDefaultSuffix(defaultSuffixFor(fullEntry(filters, shown)));
                         });
    }
    if (initialName.endsWith(QLatin1Char('/')))
        dialog.setDirectory(initialName);
    else if (!initialName.isEmpty())
        dialog.selectFile(initialName);
}

std::optional<QString> QtDialogs::fileName(FileMode mode, const QString &filter,
                                           const QString &initialName)
{
    QFileDialog dialog(askingWindow());
    configureFileDialog(dialog, mode, filter, initialName);
    fitOnScreen(dialog);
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

std::unique_ptr<Dialogs::Progress> QtDialogs::progress(const QString &text, std::int64_t total)
{
    return std::make_unique<QtProgress>(text, total, askingWindow());
}

QString QtDialogs::defaultSuffixFor(const QString &qtNameFilter)
{
    // The patterns stand in the last pair of parentheses: "All (*.a;*.b) (*.a *.b)".
    const qsizetype open = qtNameFilter.lastIndexOf(QLatin1Char('('));
    const qsizetype close = qtNameFilter.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close < open)
        return QString();
    const QString patterns = qtNameFilter.mid(open + 1, close - open - 1);
    const QString first = patterns.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    const QString extension = first.startsWith(QLatin1String("*.")) ? first.mid(2) : QString();
    // "*" or "*.*" is every file; "*.tx?" names no one extension.
    for (const QChar c : extension) {
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('['))
            return QString();
    }
    return extension;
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
