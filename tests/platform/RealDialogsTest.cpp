// Qt's dialogs as the program opens them, worked as a user works them: names typed into the
// name field, an entry of the list of file types chosen with the keyboard, Enter. ctest runs
// these tests in an English session (LANG=C.UTF-8); the dialogs speak German all the same.

#include "platform/qt/QtDialogs.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/QtPrinting.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace oszibel {
namespace {

using testing::OnNextModal;

const QString ValueFilter = QStringLiteral("Oszibel File|*.osz|Alle Dateien|*.*");
const QString PictureFilter = QStringLiteral(
    "PNG-Bild (*.png)|*.png|SVG-Vektorbild (*.svg)|*.svg|PDF-Dokument (*.pdf)|*.pdf|"
    "All (*.png;*.svg;*.pdf;*.jpg;*.bmp)|*.png;*.svg;*.pdf;*.jpg;*.bmp|"
    "JPEG Image File (*.jpg)|*.jpg|Alle Dateien|*.*");

QFileDialog &fileDialog(QWidget &modal)
{
    auto *dialog = qobject_cast<QFileDialog *>(&modal);
    EXPECT_NE(dialog, nullptr) << modal.metaObject()->className();
    return *dialog;
}

// The entry whose shown name starts with `entry`, chosen with the arrow keys as a user does.
void chooseEntry(QFileDialog &dialog, const QString &entry)
{
    auto *types = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    int wanted = -1;
    for (int i = 0; i < types->count() && wanted < 0; ++i) {
        if (types->itemText(i).startsWith(entry))
            wanted = i;
    }
    ASSERT_GE(wanted, 0) << entry.toStdString();
    while (types->currentIndex() < wanted)
        QTest::keyClick(types, Qt::Key_Down);
    while (types->currentIndex() > wanted)
        QTest::keyClick(types, Qt::Key_Up);
}

QLineEdit &nameField(QFileDialog &dialog)
{
    auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    EXPECT_NE(name, nullptr);
    return *name;
}

// Puts the name into the name field, replacing what it held, and presses Enter. Set rather
// than typed: the field would complete typed letters from the folder's files. The field has
// the focus, as it has for the user: only then does a new name undo the selection of a file
// that an earlier name picked in the list.
void enterName(QFileDialog &dialog, const QString &name)
{
    QLineEdit &field = nameField(dialog);
    dialog.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    field.setFocus();
    field.setText(name);
    QTest::keyClick(&field, Qt::Key_Return);
}

QStringList buttonTexts(const QWidget &dialog)
{
    QStringList texts;
    for (const QDialogButtonBox *box : dialog.findChildren<QDialogButtonBox *>()) {
        for (const QAbstractButton *button : box->buttons()) {
            if (button->isVisible())
                texts.append(button->text().remove(QLatin1Char('&')));
        }
    }
    texts.sort();
    return texts;
}

class RealDialogs : public ::testing::Test
{
protected:
    QString path(const char *name) const { return folder.filePath(QString::fromUtf8(name)); }
    QString inFolder() const { return folder.path() + QLatin1Char('/'); }

    QTemporaryDir folder;
    QtDialogs dialogs;
};

// A name typed without an extension gets that of the entry chosen in a save dialog, so that it
// is listed under that entry later; a name with one, every file, and opening keep it.
TEST_F(RealDialogs, TypedNamesGetTheChosenEntrysExtension)
{
    const struct
    {
        const char *name;
        Dialogs::FileMode mode;
        QString filter;
        QString entry;
        QString typed;
        const char *returned;
        QString before = {}; // an entry chosen first
    } cases[] = {
        {"value file", Dialogs::FileMode::Save, ValueFilter, "Oszibel File", "werte", "werte.osz"},
        {"value file, every file", Dialogs::FileMode::Save, ValueFilter, "Alle Dateien", "werte",
         "werte"},
        {"value file, back from every file", Dialogs::FileMode::Save, ValueFilter, "Oszibel File",
         "werte", "werte.osz", "Alle Dateien"},
        {"picture, first entry", Dialogs::FileMode::SavePicture, PictureFilter, "PNG", "bild",
         "bild.png"},
        {"picture, SVG", Dialogs::FileMode::SavePicture, PictureFilter, "SVG", "bild", "bild.svg"},
        {"picture, all formats", Dialogs::FileMode::SavePicture, PictureFilter, "All (", "bild",
         "bild.png"},
        {"picture, from JPEG back to PDF", Dialogs::FileMode::SavePicture, PictureFilter, "PDF",
         "bild", "bild.pdf", "JPEG"},
        {"an extension typed", Dialogs::FileMode::SavePicture, PictureFilter, "PNG", "bild.jpg",
         "bild.jpg"},
        {"opening", Dialogs::FileMode::Open, ValueFilter, "Oszibel File", "werte", "werte"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const OnNextModal typing([&](QWidget &modal) {
            QFileDialog &dialog = fileDialog(modal);
            if (!c.before.isEmpty())
                chooseEntry(dialog, c.before);
            chooseEntry(dialog, c.entry);
            enterName(dialog, c.typed);
        });
        EXPECT_EQ(dialogs.fileName(c.mode, c.filter, inFolder()), path(c.returned));
        EXPECT_TRUE(typing.happened());
    }
}

// Qt's question before a file is replaced, in German: "yes" returns the name, "no" goes back
// to the dialog, where another name can be typed. Opening a file that exists asks nothing.
TEST_F(RealDialogs, SavingOverAFileAsksFirst)
{
    QFile existing(path("werte.osz"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    const struct
    {
        const char *name;
        Dialogs::FileMode mode;
        QString typed; // a save dialog adds the extension
        std::optional<QMessageBox::StandardButton> answer; // none: no question
        const char *returned;
    } cases[] = {
        {"yes", Dialogs::FileMode::Save, "werte", QMessageBox::Yes, "werte.osz"},
        {"no, then another name", Dialogs::FileMode::Save, "werte", QMessageBox::No, "neu.osz"},
        {"picture dialog, no", Dialogs::FileMode::SavePicture, "werte", QMessageBox::No, "neu.osz"},
        {"opening", Dialogs::FileMode::Open, "werte.osz", std::nullopt, "werte.osz"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList asked;
        const OnNextModal typing([&](QWidget &modal) {
            QFileDialog &dialog = fileDialog(modal);
            const OnNextModal answering(
                [&](QWidget &question) {
                    auto *box = qobject_cast<QMessageBox *>(&question);
                    ASSERT_NE(box, nullptr);
                    asked.append(box->text());
                    EXPECT_EQ(buttonTexts(*box), QStringList({"Ja", "Nein"}));
                    box->button(c.answer.value_or(QMessageBox::No))->click();
                },
                &dialog);
            // Typed without its extension: the question is about the file it becomes.
            enterName(dialog, c.typed);
            if (dialog.isVisible())
                enterName(dialog, QStringLiteral("neu"));
        });
        EXPECT_EQ(dialogs.fileName(c.mode, ValueFilter, inFolder()), path(c.returned));
        EXPECT_TRUE(typing.happened());
        if (c.answer) {
            ASSERT_EQ(asked.size(), 1);
            EXPECT_TRUE(
                asked.front().startsWith(QStringLiteral("Die Datei werte.osz existiert bereits.")))
                << asked.front().toStdString();
        } else {
            EXPECT_TRUE(asked.isEmpty());
        }
    }
}

// The program's own question: "Ja" is yes; "Nein", Escape, and Enter, which presses "Nein",
// are no.
TEST_F(RealDialogs, AQuestionIsYesOnlyForJa)
{
    const auto click = [](QMessageBox::StandardButton button) {
        return [button](QMessageBox &box) {
            box.button(button)->click();
        };
    };
    const auto key = [](Qt::Key pressed) {
        return [pressed](QMessageBox &box) {
            QTest::keyClick(&box, pressed);
        };
    };
    const struct
    {
        const char *name;
        std::function<void(QMessageBox &)> answer;
        bool yes;
    } cases[] = {
        {"Ja", click(QMessageBox::Yes), true},
        {"Nein", click(QMessageBox::No), false},
        {"Escape", key(Qt::Key_Escape), false},
        {"Enter", key(Qt::Key_Return), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const OnNextModal answering([&](QWidget &modal) {
            auto *box = qobject_cast<QMessageBox *>(&modal);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->text(), "Wirklich?");
            EXPECT_EQ(box->icon(), QMessageBox::Question);
            c.answer(*box);
        });
        EXPECT_EQ(dialogs.question(QStringLiteral("Wirklich?"), QStringLiteral("Frage")), c.yes);
        EXPECT_TRUE(answering.happened());
    }
}

// A dialog offered a folder opens there with an empty name field; offered a name, with it.
TEST_F(RealDialogs, OfferedNameOrFolder)
{
    const struct
    {
        const char *name;
        QString offered;
        QString field;
    } cases[] = {
        {"folder", inFolder(), QString()},
        {"name", path("bild.png"), QStringLiteral("bild.png")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const OnNextModal looking([&](QWidget &modal) {
            QFileDialog &dialog = fileDialog(modal);
            EXPECT_EQ(QDir(dialog.directory()).canonicalPath(),
                      QDir(folder.path()).canonicalPath());
            EXPECT_EQ(nameField(dialog).text(), c.field);
            dialog.reject();
        });
        EXPECT_EQ(dialogs.fileName(Dialogs::FileMode::SavePicture, PictureFilter, c.offered),
                  std::nullopt);
        EXPECT_TRUE(looking.happened());
    }
}

// Every dialog in German although the session speaks English: its title and its buttons.
TEST_F(RealDialogs, QtsOwnTextsAreGerman)
{
    ASSERT_NE(QLocale::system().language(), QLocale::German)
        << "run in an English session, as ctest does, or this shows nothing";
    dialogs.setApplicationTitle(QStringLiteral("Oszibel-Titel"));
    const struct
    {
        const char *name;
        std::function<void()> open;
        QString title;
        QStringList buttons;
    } cases[] = {
        {"open dialog",
         [&] { dialogs.fileName(Dialogs::FileMode::Open, ValueFilter, inFolder()); },
         "Öffnen",
         {"Abbrechen", "Öffnen"}},
        {"save dialog",
         [&] { dialogs.fileName(Dialogs::FileMode::Save, ValueFilter, inFolder()); },
         "Speichern unter",
         {"Abbrechen", "Speichern"}},
        {"picture dialog",
         [&] { dialogs.fileName(Dialogs::FileMode::SavePicture, PictureFilter, inFolder()); },
         "Speichern unter",
         {"Abbrechen", "Speichern"}},
        {"colour dialog",
         [&] { dialogs.chooseColor(ColorBlack); },
         "Farbauswahl",
         {"Abbrechen", "OK"}},
        {"error box",
         [&] { dialogs.errorBox(QStringLiteral("File not found")); },
         "Oszibel-Titel",
         {"OK"}},
        {"message box",
         [&] { dialogs.messageBox(QStringLiteral("Text"), QStringLiteral("Oszibel 3.0")); },
         "Oszibel 3.0",
         {"OK"}},
        {"question",
         [&] { dialogs.question(QStringLiteral("Text?"), QStringLiteral("Werte speichern")); },
         "Werte speichern",
         {"Ja", "Nein"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const OnNextModal looking([&](QWidget &dialog) {
            EXPECT_EQ(dialog.windowTitle(), c.title);
            EXPECT_EQ(buttonTexts(dialog), c.buttons);
            // Qt's own dialogs, not the desktop's, whose language the program cannot choose.
            if (auto *files = qobject_cast<QFileDialog *>(&dialog)) {
                EXPECT_TRUE(files->testOption(QFileDialog::DontUseNativeDialog));
            }
            if (auto *colours = qobject_cast<QColorDialog *>(&dialog)) {
                EXPECT_TRUE(colours->testOption(QColorDialog::DontUseNativeDialog));
            }
            qobject_cast<QDialog *>(&dialog)->reject();
        });
        c.open();
        EXPECT_TRUE(looking.happened());
    }
}

// Each dialog opens centred over the window that asked, wherever that window stands.
TEST_F(RealDialogs, DialogsOpenCentredOverTheAskingWindow)
{
    QWidget asking;
    asking.setWindowTitle(QStringLiteral("fragt"));
    asking.setGeometry(900, 380, 337, 377);
    asking.show();
    asking.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&asking));
    const QPoint centre = asking.frameGeometry().center();
    const struct
    {
        const char *name;
        std::function<void()> open;
    } cases[] = {
        {"file dialog",
         [&] {
             dialogs.fileName(Dialogs::FileMode::Save, ValueFilter, inFolder());
         }},
        {"colour dialog",
         [&] {
             dialogs.chooseColor(ColorBlack);
         }},
        {"error box",
         [&] {
             dialogs.errorBox(QStringLiteral("File not found"));
         }},
        {"message box",
         [&] {
             dialogs.messageBox(QStringLiteral("Text"), QStringLiteral("Oszibel 3.0"));
         }},
        {"question",
         [&] {
             dialogs.question(QStringLiteral("Text?"), QStringLiteral("Werte speichern"));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QPoint opened;
        const OnNextModal looking([&](QWidget &dialog) {
            opened = dialog.frameGeometry().center();
            qobject_cast<QDialog *>(&dialog)->reject();
        });
        c.open();
        EXPECT_TRUE(looking.happened());
        EXPECT_LE((opened - centre).manhattanLength(), 4)
            << opened.x() << "," << opened.y() << " instead of " << centre.x() << "," << centre.y();
    }
}

} // namespace
} // namespace oszibel
