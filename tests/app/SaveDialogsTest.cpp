// The program's save dialogs: each asks before it replaces a file, and a name typed without an
// extension gets the one of the chosen entry.

#include "tests/support/ProgramFixture.h"

#include "app/TForm2.h"
#include "app/TForm4.h"
#include "app/TForm5.h"
#include "platform/qt/QtDialogs.h"
#include "tests/support/TestFiles.h"

#include <QFileDialog>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace oszibel {
namespace {

using testing::ProgramTest;

using SaveDialogs = ProgramTest;

// Every dialog through which the program saves a file is one that Qt's file dialog asks in
// before it replaces a file, and gives a name typed without an extension that of its first
// entry: for value files the ".osz" under which "Werte laden" lists them, for sounds the
// ".wav" they are saved under. Opening asks nothing and adds nothing.
TEST_F(SaveDialogs, EachAsksBeforeReplacingAndAddsItsExtension)
{
    const struct
    {
        const char *name;
        const FileDialog *dialog;
        bool asks;
        const char *suffix;
    } cases[] = {
        {"Werte speichern", &form.SaveDialog1, true, "osz"},
        {"Bild speichern", &form.SavePictureDialog1, true, "png"},
        {"Audio speichern", program.Form5->SaveDialog1.get(), true, "wav"},
        {"Werte laden", &form.OpenDialog1, false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFileDialog dialog;
        QtDialogs::configureFileDialog(dialog, c.dialog->mode(), c.dialog->filter(), QString());
        EXPECT_EQ(dialog.acceptMode() == QFileDialog::AcceptSave
                      && !dialog.testOption(QFileDialog::DontConfirmOverwrite),
                  c.asks);
        EXPECT_EQ(dialog.defaultSuffix(), QString::fromUtf8(c.suffix));
    }
}

// Declining the question goes back to the dialog: cancelled there, the command leaves the
// file as it was.
TEST_F(SaveDialogs, DecliningKeepsTheFile)
{
    selectWithStartValues(QStringLiteral("Sinus"));
    p.Loops = 4;
    const std::string old = "a file of the user's";
    // The file dialogs' answers in order: the file that exists, then, after "no" to the
    // question, cancelling the dialog it went back to; or cancelling a dialog outright.
    const std::optional<QString> Existing = QStringLiteral("existing");
    const std::optional<QString> Cancel = std::nullopt;
    const struct
    {
        const char *name;
        const char *file;
        std::vector<std::optional<QString>> answers;
        std::function<void()> command;
    } cases[] = {
        {"Werte speichern",
         "werte.osz",
         {Existing, Cancel},
         [&] {
             form.SpeedButton4Click();
         }},
        {"Bild speichern, the graph window's picture",
         "graph.png",
         {Existing, Cancel, Cancel},
         [&] {
             form.SpeedButton5Click();
         }},
        {"Bild speichern, the picture window's picture",
         "bild.png",
         {Cancel, Existing, Cancel},
         [&] {
             form.SpeedButton5Click();
         }},
        {"Audio speichern",
         "klang.wav",
         {Existing, Cancel},
         [&] {
             program.Form5->close();
             form.Button1Click();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = folderPath(c.file);
        testing::writeBytes(file.toStdString(), old);
        dialogs.clearRecords();
        for (const std::optional<QString> &answer : c.answers) {
            if (answer)
                dialogs.confirmFileName(file);
            else
                dialogs.cancelFileName();
        }
        dialogs.keepExistingFile();
        c.command();
        EXPECT_EQ(dialogs.replaceQuestions(), std::vector<QString> {file});
        EXPECT_EQ(fileBytes(file), old);
        EXPECT_TRUE(errorTexts().isEmpty()) << errorTexts().join(u'\n').toStdString();
    }
}

} // namespace
} // namespace oszibel
