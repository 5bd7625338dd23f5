/*
 * Runs the export window inside the whole program: showing it computes the sound, fills the memo,
 * asks for a file name and writes the WAVE file. The dialogs are scripted, so a test that reaches
 * the file dialog must set its answer before it shows the window or presses the button. Afterwards
 * the tests compare the files on disk, the memo's lines and the recorded dialogs and message
 * boxes.
 */
#include "app/TForm5.h"
#include "platform/qt/FileDialog.h"
#include "tests/audiowindows/AudioWindowFixture.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace oszibel {
namespace {

using testing::AudioWindowFixture;
using testing::ScriptedDialogs;

const QString InitialLine = QStringLiteral("Zum loeschen bitte klicken.");

class AudioExportWindow : public AudioWindowFixture
{
protected:
    TForm5 &form() { return *program.Form5; }
    PointMemo &memo() { return *program.Form5->Memo1; }

    QString path(const QString &name) const { return folder.filePath(name); }

    static QByteArray contents(const QString &file)
    {
        // The copy goes by length, so the zero bytes of the WAVE header do not cut it short.
        return QByteArray::fromStdString(fileBytes(file));
    }

    // Shows the window with its parameters as they stand and hides it again, as the user
    // closing it would.
    void generateOnce()
    {
        form().showForm();
        form().close();
    }

    // Each test has a fresh folder, which is deleted with its contents when the fixture goes.
    QTemporaryDir folder;
};

TEST_F(AudioExportWindow, CreatedHiddenWithItsDesignedLook)
{
    EXPECT_FALSE(form().isVisible());
    EXPECT_EQ(form().windowTitle(), "Audio speichern");
    EXPECT_TRUE(form().windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(form().size(), QSize(305, 289));
    EXPECT_NE(memo().frameShape(), QFrame::NoFrame);
    EXPECT_EQ(lines(memo()), std::vector<QString> {InitialLine});
    EXPECT_EQ(form().SaveDialog1->mode(), Dialogs::FileMode::Save);
    // Its one entry's extension is the one the sound is saved under, which the dialog gives a
    // name typed without one before it asks whether to replace that file.
    EXPECT_EQ(form().SaveDialog1->filter(), QStringLiteral("WAVE-Datei|*.wav"));
}

TEST_F(AudioExportWindow, SavesTheImageUnderTheChosenNameWithWav)
{
    ASSERT_TRUE(folder.isValid());
    QComboBox &selector = *program.Form1->ComboBox1;
    selector.setCurrentIndex(selector.findText("Sinus"));
    program.Form1->ComboBox1Change(); // what picking an item runs
    // Starts as true so that the check below also fails if the dialog never appears.
    bool cursorDuringDialog = true;
    dialogs.onShow = [&](const QString &) {
        cursorDuringDialog = QApplication::overrideCursor() != nullptr;
    };
    // Connected before the button is pressed, since the lines arrive during that call. The single
    // true expected below also means that they arrive just once.
    const auto cursors = cursorsWhenLinesArrive(memo());
    dialogs.confirmFileName(path("klang"));
    program.Form1->Button1Click();

    EXPECT_TRUE(dialogs.boxes().empty());
    EXPECT_EQ(*cursors, std::vector<bool> {true}) << "wait cursor while computing";
    EXPECT_FALSE(cursorDuringDialog) << "no wait cursor over the dialog";
    ASSERT_EQ(dialogs.fileDialogs().size(), 1u);
    EXPECT_EQ(
        dialogs.fileDialogs()[0],
        (ScriptedDialogs::FileRequest {Dialogs::FileMode::Save, "WAVE-Datei|*.wav", QString()}));
    const QByteArray file = contents(path("klang.wav"));
    ASSERT_EQ(file.size(), 4046);
    EXPECT_EQ(file.left(4), "RIFF");
    EXPECT_EQ(field32({file.begin(), file.end()}, 42), 4000u);
    EXPECT_EQ(memo().lineCount(), 1001);
    EXPECT_EQ(memo().lineText(1), "-499  von 500 x:-499 y:-66");
    EXPECT_TRUE(form().isVisible()) << "the window stays open";
    EXPECT_TRUE(player.played.empty());
}

// The cases build on one another: each expects the dialog to offer the name chosen in the case
// before, and the last one overwrites the file of the first.
TEST_F(AudioExportWindow, SuffixAndTheNameOfferedNextTime)
{
    ASSERT_TRUE(folder.isValid());
    struct Case
    {
        const char *name;
        QString chosen;
        QString written;
    };
    const Case cases[] = {
        {"plain name", "klang", "klang.wav"},
        {"name with .wav", "ton.wav", "ton.wav"},
        {"name with .WAV", "laut.WAV", "laut.WAV"},
        {"same name again replaces the file", "klang", "klang.wav"},
    };
    QString offered;
    std::int32_t loops = 2;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        selectWithStartValues("Sinus");
        // Set after the selection, so that the start values cannot replace it.
        program.parameters.Loops = loops;
        dialogs.clearRecords();
        dialogs.confirmFileName(path(c.chosen));
        generateOnce();
        ASSERT_EQ(dialogs.fileDialogs().size(), 1u);
        // Empty the first time; later it is the name as chosen, so "klang" is offered again and
        // not "klang.wav".
        EXPECT_EQ(dialogs.fileDialogs()[0].initialName, offered);
        // A different length every time shows which generation wrote the file.
        EXPECT_EQ(contents(path(c.written)).size(), 46 + 4 * loops);
        // A name that already ends in the suffix must not get a second one, as in "ton.wav.wav".
        EXPECT_FALSE(QFile::exists(path(c.written + ".wav")));
        offered = path(c.chosen);
        // Loops of 2, 4, 6 and 8 give files of 54, 62, 70 and 78 bytes, so "klang.wav" must have
        // grown from 54 to 78 in the last case.
        loops += 2;
    }
}

TEST_F(AudioExportWindow, CancelWritesNothing)
{
    ASSERT_TRUE(folder.isValid());
    selectWithStartValues("Lissajou");
    dialogs.cancelFileName();
    generateOnce();
    EXPECT_TRUE(dialogs.boxes().empty());
    // The memo is filled even so, because the sound is computed before the name is asked for.
    EXPECT_EQ(memo().lineCount(), 1001);
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

TEST_F(AudioExportWindow, UnwritableTargetGivesTheErrorAndWritesNothing)
{
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir("schreibgeschuetzt"));
    const QString locked = path("schreibgeschuetzt");
    // Takes away the right to write but keeps the right to list, which the check for an empty
    // folder at the end needs.
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0555), 0);
    const bool root = ::geteuid() == 0; // root writes into a read-only folder all the same
    struct Case
    {
        const char *name;
        QString chosen;
        QString target;
        bool applies;
    };
    const Case cases[] = {
        {"folder that does not exist", path("fehlt/klang"), path("fehlt/klang.wav"), true},
        {"read-only folder", locked + "/klang", locked + "/klang.wav", !root},
        {"a folder of that name", path("ordner"), path("ordner.wav"), true},
    };
    // Stands in the way of the third case: "ordner" becomes "ordner.wav" with the suffix, and a
    // folder already has that name.
    ASSERT_TRUE(QDir(folder.path()).mkdir("ordner.wav"));
    for (const Case &c : cases) {
        if (!c.applies)
            continue;
        SCOPED_TRACE(c.name);
        selectWithStartValues("Sinus");
        dialogs.clearRecords();
        dialogs.confirmFileName(c.chosen);
        generateOnce();
        ASSERT_EQ(dialogs.boxes().size(), 1u);
        const QString expectedStart = "Cannot create file \"" + c.target + "\". ";
        // Only the start and the closing full stop are compared; the reason between them is left
        // open.
        EXPECT_TRUE(dialogs.boxes()[0].text.startsWith(expectedStart))
            << dialogs.boxes()[0].text.toStdString();
        EXPECT_TRUE(dialogs.boxes()[0].text.endsWith("."));
        // Asks for a file and not for mere existence, since in the third case the target exists as
        // a folder.
        EXPECT_FALSE(QFileInfo(c.target).isFile());
        // The wait cursor must be gone after a failed save as well.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    // No temporary file left behind anywhere.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList {"ordner.wav", "schreibgeschuetzt"}));
    EXPECT_TRUE(QDir(locked).isEmpty());
    EXPECT_TRUE(QDir(path("ordner.wav")).isEmpty());
    ::chmod(QFile::encodeName(locked).constData(), 0755);
}

TEST_F(AudioExportWindow, GenerationErrorsComeBeforeTheDialog)
{
    selectWithStartValues("Sinus");
    program.parameters.Steps = 0.0;
    generateOnce(); // no answer is scripted: a dialog would fail the test
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_TRUE(dialogs.fileDialogs().empty());
    // The refused step ends the generation before its first point, so the memo gains no line.
    EXPECT_EQ(lines(memo()), std::vector<QString> {InitialLine});
}

// The window stays open after saving; pressing "Audio speichern" again computes the sound
// anew, asks for a name again and saves there.
TEST_F(AudioExportWindow, PressingAgainWhileOpenGeneratesAndSavesAgain)
{
    ASSERT_TRUE(folder.isValid());
    QComboBox &selector = *program.Form1->ComboBox1;
    selector.setCurrentIndex(selector.findText("Sinus"));
    program.Form1->ComboBox1Change(); // what picking an item runs
    dialogs.confirmFileName(path("klang"));
    program.Form1->Button1Click();
    ASSERT_TRUE(form().isVisible());
    const QByteArray first = contents(path("klang.wav"));
    ASSERT_EQ(first.size(), 4046);

    // This field sets the number of points: 10 of them make a file of 86 bytes.
    program.Form1->Edit2->setText(QStringLiteral("10"));
    dialogs.clearRecords();
    dialogs.confirmFileName(path("kurz"));
    program.Form1->Button1Click();
    EXPECT_TRUE(dialogs.boxes().empty());
    ASSERT_EQ(dialogs.fileDialogs().size(), 1u);
    EXPECT_EQ(dialogs.fileDialogs()[0].initialName, path("klang"));
    EXPECT_EQ(contents(path("kurz.wav")).size(), 46 + 4 * 10);
    // Saving under the new name must leave the earlier file as it was.
    EXPECT_EQ(contents(path("klang.wav")), first);
    // The lines pile up over both runs: 1 initial line, 1000 points and then 10 more.
    EXPECT_EQ(memo().lineCount(), 1011);
    EXPECT_TRUE(form().isVisible());
}

TEST_F(AudioExportWindow, ClickingTheMemoClearsIt)
{
    selectWithStartValues("Sinus");
    program.parameters.Loops = 2;
    // Showing the window asks for a name here too, so an answer is needed although no file
    // matters.
    dialogs.cancelFileName();
    form().showForm();
    // The initial line and two points; the click must remove all three.
    ASSERT_EQ(memo().lineCount(), 3);
    // The click goes to the viewport, the child widget that receives a scroll area's mouse events.
    QTest::mouseClick(memo().viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(memo().lineCount(), 0);
}

} // namespace
} // namespace oszibel
