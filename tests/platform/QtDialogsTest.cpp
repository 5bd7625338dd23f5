#include "platform/qt/QtDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace oszibel {
namespace {

const QString ValueFilter = QStringLiteral("Oszibel File|*.osz|Alle Dateien|*.*");
const QString PictureFilter = QStringLiteral(
    "All (*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)|*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf|"
    "JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp|"
    "Icons (*.ico)|*.ico|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf|"
    "Alle Dateien|*.*");

struct FilterCase
{
    const char *name;
    QString classic;
    QStringList qt;
};

TEST(QtDialogs, ClassicFiltersBecomeQtNameFilters)
{
    const FilterCase cases[] = {
        {"none", QString(), {}},
        {"value files", ValueFilter, {"Oszibel File (*.osz)", "Alle Dateien (*)"}},
        {"several patterns", QStringLiteral("Bilder|*.bmp;*.jpg"), {"Bilder (*.bmp *.jpg)"}},
        {"every file among other patterns",
         QStringLiteral("Mix|*.osz;*.*;*.txt"),
         {"Mix (*.osz * *.txt)"}},
        {"patterns that only look like every file",
         QStringLiteral("Fast|*.**;a*.*"),
         {"Fast (*.** a*.*)"}},
        {"dangling name without patterns",
         QStringLiteral("Oszibel File|*.osz|Rest"),
         {"Oszibel File (*.osz)"}},
    };
    for (const FilterCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QtDialogs::qtNameFilters(c.classic), c.qt);
    }
}

// What the user reads in the dialog's list of file types is each entry's name as given,
// also when the name carries patterns of its own.
TEST(QtDialogs, FileDialogShowsEntryNamesAsGiven)
{
    const struct
    {
        const char *name;
        QString filter;
        QStringList shown;
    } cases[] = {
        {"value files", ValueFilter, {"Oszibel File", "Alle Dateien"}},
        {"pictures",
         PictureFilter,
         {"All (*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)", "JPEG Image File (*.jpg)",
          "JPEG Image File (*.jpeg)", "Bitmaps (*.bmp)", "Icons (*.ico)",
          "Enhanced Metafiles (*.emf)", "Metafiles (*.wmf)", "Alle Dateien"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        QtDialogs::configureFileDialog(dialog, Dialogs::FileMode::SavePicture, c.filter, {});
        const auto *types = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        QStringList shown;
        for (int i = 0; i < types->count(); ++i)
            shown.append(types->itemText(i));
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(types->currentIndex(), 0) << "the first entry is preselected";
    }
}

// What the open dialog lists in its folder under each entry of the value file filter: under
// "Alle Dateien" also names without a dot.
TEST(QtDialogs, FileDialogListsFilesUnderEachEntry)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char *name : {"werte", "werte.osz", "notiz.txt"}) {
        QFile file(folder.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const struct
    {
        const char *entry;
        QStringList listed;
    } cases[] = {
        {"Oszibel File", {"werte.osz"}},
        {"Alle Dateien", {"notiz.txt", "werte", "werte.osz"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entry);
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        QtDialogs::configureFileDialog(dialog, Dialogs::FileMode::Open, ValueFilter, {});
        dialog.setDirectory(folder.path());
        const QStringList entries = dialog.nameFilters();
        const auto entry = std::find_if(entries.begin(), entries.end(), [&](const QString &e) {
            return e.startsWith(QString::fromUtf8(c.entry) + QStringLiteral(" ("));
        });
        ASSERT_NE(entry, entries.end());
        dialog.selectNameFilter(*entry);
        const auto *view = dialog.findChild<QListView *>(QStringLiteral("listView"));
        ASSERT_NE(view, nullptr);
        // The dialog reads the folder in the background.
        const auto listed = [&] {
            QStringList names;
            const QModelIndex root = view->rootIndex();
            for (int row = 0; row < view->model()->rowCount(root); ++row)
                names.append(view->model()->index(row, 0, root).data().toString());
            names.sort();
            return names;
        };
        EXPECT_TRUE(QTest::qWaitFor([&] { return listed() == c.listed; }, 5000))
            << listed().join(QLatin1Char(' ')).toStdString();
    }
}

TEST(QtDialogs, FileDialogModes)
{
    const struct
    {
        const char *name;
        Dialogs::FileMode mode;
        QFileDialog::AcceptMode accept;
        const char *selected; // the offered name as the dialog would return it
    } cases[] = {
        {"open", Dialogs::FileMode::Open, QFileDialog::AcceptOpen, "/werte"},
        {"save", Dialogs::FileMode::Save, QFileDialog::AcceptSave, "/werte.osz"},
        {"save picture", Dialogs::FileMode::SavePicture, QFileDialog::AcceptSave, "/werte.osz"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFileDialog dialog;
        QtDialogs::configureFileDialog(dialog, c.mode, ValueFilter, QStringLiteral("werte"));
        EXPECT_EQ(dialog.acceptMode(), c.accept);
        // Qt's own dialog, which speaks the program's language; a missing file may be named;
        // a save dialog asks before it replaces a file.
        EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(dialog.fileMode(), QFileDialog::AnyFile);
        EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
        ASSERT_FALSE(dialog.selectedFiles().isEmpty());
        EXPECT_TRUE(dialog.selectedFiles().constFirst().endsWith(QString::fromUtf8(c.selected)))
            << dialog.selectedFiles().constFirst().toStdString();
    }
}

// The extension a typed name gets under an entry of the list of file types.
TEST(QtDialogs, DefaultSuffixOfAnEntry)
{
    const struct
    {
        const char *entry;
        const char *suffix;
    } cases[] = {
        {"Oszibel File (*.osz)", "osz"},
        {"Alle Dateien (*)", ""},
        {"All (*.png;*.svg) (*.png *.svg)", "png"},
        {"PNG-Bild (*.png) (*.png)", "png"},
        {"Archiv (*.tar.gz)", "tar.gz"},
        {"Some (*.tx? *.osz)", ""},
        {"Dots (*.*)", ""},
        {"No patterns", ""},
        {"Not a pattern (werte.osz)", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(QtDialogs::defaultSuffixFor(QString::fromUtf8(c.entry)),
                  QString::fromUtf8(c.suffix));
    }
}

// A confirmed file dialog leaves the working directory where it was: a name given relative to
// it keeps naming the same file, and nothing the program writes follows the user into the
// folder chosen.
TEST(QtDialogs, ConfirmingAFileDialogKeepsTheWorkingDirectory)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString before = QDir::currentPath();
    ASSERT_NE(before, folder.path());
    QtDialogs dialogs;
    for (const Dialogs::FileMode mode :
         {Dialogs::FileMode::Open, Dialogs::FileMode::Save, Dialogs::FileMode::SavePicture}) {
        SCOPED_TRACE(static_cast<int>(mode));
        const QString name = folder.filePath(QStringLiteral("werte.osz"));
        // The dialog offers the name, in a folder of its own; the user confirms it once the
        // dialog is up.
        QTimer user;
        user.setInterval(10);
        QObject::connect(&user, &QTimer::timeout, [&] {
            if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget()))
                QMetaObject::invokeMethod(dialog, "accept");
        });
        user.start();
        EXPECT_EQ(dialogs.fileName(mode, ValueFilter, name), std::optional<QString>(name));
        EXPECT_EQ(QDir::currentPath(), before);
    }
}

TEST(QtDialogs, ColoursKeepRedInTheLowestByte)
{
    const struct
    {
        const char *name;
        Color color;
        QColor qt;
    } cases[] = {
        {"black", 0x00000000, QColor(0, 0, 0)},
        {"red", 0x000000FF, QColor(255, 0, 0)},
        {"lime", 0x0000FF00, QColor(0, 255, 0)},
        {"blue", 0x00FF0000, QColor(0, 0, 255)},
        {"no name", 0x00123456, QColor(0x56, 0x34, 0x12)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QtDialogs::toQColor(c.color), c.qt);
        EXPECT_EQ(QtDialogs::fromQColor(c.qt), c.color);
    }
}

// The progress dialog is up while its object lives, shows how far the work is, and its stop
// button is heard at the next report.
TEST(QtDialogs, TheProgressDialogShowsTheWorkAndStopsIt)
{
    QtDialogs dialogs;
    const auto shownDialog = [] {
        QProgressDialog *shown = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QProgressDialog *>(widget);
                dialog && dialog->isVisible())
                shown = dialog;
        }
        return shown;
    };
    {
        const auto progress = dialogs.progress(QStringLiteral("Film speichern: a.gif"), 300);
        EXPECT_TRUE(progress->report(1));
        EXPECT_TRUE(progress->report(120));
        QProgressDialog *dialog = shownDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->labelText(), QStringLiteral("Film speichern: a.gif"));
        EXPECT_EQ(dialog->maximum(), 300);
        EXPECT_EQ(dialog->value(), 120);
        EXPECT_TRUE(dialog->isModal());
        QPushButton *stop = dialog->findChild<QPushButton *>();
        ASSERT_NE(stop, nullptr);
        EXPECT_EQ(stop->text(), QStringLiteral("Abbrechen"));
        QTest::mouseClick(stop, Qt::LeftButton);
        EXPECT_FALSE(progress->report(121));
        EXPECT_FALSE(progress->report(300)) << "stopped stays stopped";
    }
    EXPECT_EQ(shownDialog(), nullptr) << "gone with its object";
}

} // namespace
} // namespace oszibel
