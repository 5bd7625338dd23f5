/*
 * Drives the two value commands of the control window through its buttons: SpeedButton4 saves the
 * current values to a file and SpeedButton6 loads them back. A test first queues the answers for
 * the scripted dialogs, then clicks, then compares the recorded dialogs and errors, the parameter
 * set p, the panel fields and the bytes on disk. Both commands refresh p from the visible panel
 * before they open a dialog, so a field that does not parse stops them early. A saved file has 18
 * lines ending in CR LF, in Windows-1252: the kind, eleven numbers, the colour, three comments and
 * two flags.
 */
#include "tests/support/ProgramFixture.h"

#include "values/ValueFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolButton>

#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

namespace oszibel {
namespace {

using testing::ProgramFixture;
using testing::ProgramTest;
using testing::ScriptedDialogs;

// Descriptions and patterns alternate between the bars, so this is two entries, with *.osz offered
// first. The save test compares the whole string with what the dialog was given.
const QString ValueFileFilter = QStringLiteral("Oszibel File|*.osz|Alle Dateien|*.*");

// Splits at CR LF and drops whatever follows the last one. A file whose final line lacks its line
// end therefore comes back one line short, so a check for 18 lines also proves that the eighteenth
// was terminated. A lone LF stays inside its line. A file that cannot be opened gives no lines.
std::vector<std::string> fileLines(const QString &path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos)
            break;
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

void writeFile(const QString &path, const std::string &bytes)
{
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // program can open the file right after. Binary mode keeps each CR LF as written.
    std::ofstream(path.toStdString(), std::ios::binary) << bytes;
}

// A "Sinus" value file whose numbers differ from every panel's initial texts.
ValueFileContent sinusFile()
{
    ValueFileContent content;
    content.kindText = "Sinus";
    CurveParameters &p = content.parameters;
    p.Loops = 400;
    p.Steps = 0.5;
    p.Amplitude1 = 70;
    p.Amplitude2 = 33;
    p.Frequency1 = 2.5;
    p.Frequency2 = 4;
    p.Phase1 = 0.25;
    p.Phase2 = 1.5;
    p.Fade1 = 3;
    p.Fade2 = 6;
    p.PenWidth = 3;
    // Red sits in the lowest byte, so this value appears in a colour field as "clRed". A colour
    // other than black also makes a later refresh ask for a colour.
    p.PenColor = 0x000000FF;
    p.Antialias = true;
    p.FadeOn = true;
    // The umlaut here and the euro sign below both exist in Windows-1252, so they survive the
    // file; the empty third comment checks that loading clears a field as well.
    content.sinusComment = "Sinus-Notiz ä";
    content.lissajouComment = "Lissajou-Notiz €";
    content.modulierterSinusComment = "";
    return content;
}

class ValueCommandsTest : public ProgramTest
{
protected:
    // Only joins the names and creates nothing, which is why path("fehlt/werte.osz") can stand for
    // a file in a folder that does not exist.
    QString path(const char *name) const { return folder.filePath(QString::fromLatin1(name)); }

    // Each test gets its own fixture and so its own empty folder, removed with its contents
    // afterwards. The tests that expect nothing to be written rely on that when they check that
    // the folder is empty.
    QTemporaryDir folder;
};

// No refresh is called between the choice and the click: the command itself has to read the new
// panel, which also clears KindChanged. Without that read the file would hold the zeros the set
// starts with.
TEST_F(ValueCommandsTest, SavingRightAfterChoosingAKindWritesThePanelsInitialValues)
{
    pickSelectorItem(QStringLiteral("Lissajou"));
    dialogs.confirmFileName(path("lissajou.osz"));
    click(form.SpeedButton4);

    // The three comment fields are converted to UTF-8 here while the file holds Windows-1252. The
    // two agree only for ASCII, so an initial comment with an umlaut would need its bytes spelled
    // out.
    const std::vector<std::string> expected = {"Lissajou",
                                               "1000",
                                               "1",
                                               "100",
                                               "100",
                                               "1",
                                               "1",
                                               "0",
                                               "0",
                                               "1",
                                               "1",
                                               "1",
                                               "clBlack",
                                               form.Edit18->text().toStdString(),
                                               form.Edit44->text().toStdString(),
                                               form.Edit70->text().toStdString(),
                                               "false",
                                               "false"};
    EXPECT_EQ(fileLines(path("lissajou.osz")), expected);
    EXPECT_FALSE(p.KindChanged);
    ASSERT_EQ(dialogs.fileDialogs().size(), 1U);
    // The last member is the name the dialog proposes, empty because no name has been confirmed in
    // it yet.
    EXPECT_EQ(dialogs.fileDialogs()[0],
              (ScriptedDialogs::FileRequest {Dialogs::FileMode::Save, ValueFileFilter, QString()}));
}

TEST_F(ValueCommandsTest, SavingRightAfterStartWritesThePromptAndTheEmptySet)
{
    dialogs.confirmFileName(path("start.osz"));
    click(form.SpeedButton4);

    const std::vector<std::string> lines = fileLines(path("start.osz"));
    ASSERT_EQ(lines.size(), 18U);
    EXPECT_EQ(lines[0], "Bitte ausw\xE4hlen:") << "the file is Windows-1252";
    for (std::size_t line = 2; line <= 12; ++line)
        EXPECT_EQ(lines[line - 1], "0") << "line " << line;
    EXPECT_EQ(lines[12], "clBlack");
    EXPECT_EQ(lines[16], "false");
    EXPECT_EQ(lines[17], "false");
    EXPECT_TRUE(errorTexts().isEmpty());
}

TEST_F(ValueCommandsTest, CancellingTheDialogWritesNothingButTheRefreshHasRun)
{
    pickSelectorItem(QStringLiteral("Sinus"));
    dialogs.cancelFileName();
    click(form.SpeedButton4);
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
    // The refresh comes before the dialog, so cancelling does not undo it: p already holds the
    // panel's 1000 and 100.
    EXPECT_FALSE(p.KindChanged);
    EXPECT_EQ(p.Loops, 1000);
    EXPECT_EQ(p.Amplitude1, 100);

    // The dialog offers the name last confirmed in it, not a cancelled one.
    dialogs.confirmFileName(path("a.osz"));
    click(form.SpeedButton4);
    dialogs.cancelFileName();
    click(form.SpeedButton4);
    // The records add up over the three clicks: cancelled, confirmed with a.osz, cancelled. Index
    // 2 is the last one, and its proposed name must come from the second.
    ASSERT_EQ(dialogs.fileDialogs().size(), 3U);
    EXPECT_EQ(dialogs.fileDialogs()[2].initialName, path("a.osz"));
}

// Loading shows the file's kind with its panel, whose fields and boxes show the file's values,
// so that the window shows what the commands use; the other panels keep their fields.
TEST_F(ValueCommandsTest, LoadingShowsTheKindsPanelWithTheFilesValues)
{
    // Starting from another kind makes the load switch panels, from GroupBox1 to GroupBox2,
    // instead of finding the right one already open.
    pickSelectorItem(QStringLiteral("Lissajou"));
    WriteValueFile(path("sinus.osz").toStdString(), sinusFile(), ",");
    dialogs.confirmFileName(path("sinus.osz"));
    click(form.SpeedButton6);

    EXPECT_TRUE(errorTexts().isEmpty());
    EXPECT_TRUE(dialogs.colorDialogs().empty()) << "filling the red colour field asks nothing";
    EXPECT_EQ(form.selectorText(), QStringLiteral("Sinus"));
    EXPECT_FALSE(form.GroupBox1->isVisible());
    EXPECT_TRUE(form.GroupBox2->isVisible());
    EXPECT_FALSE(p.KindChanged);
    // The file carries no running values and no KindChanged, so these four are taken from p
    // itself; the comparison then covers what the file does hold, including values such as
    // Amplitude2 33 that differ from the panels' initial texts.
    CurveParameters expected = sinusFile().parameters;
    expected.Counter = p.Counter;
    expected.X = p.X;
    expected.Y = p.Y;
    expected.KindChanged = p.KindChanged;
    EXPECT_EQ(p, expected);
    EXPECT_EQ(form.Edit18->text(), QStringLiteral("Sinus-Notiz ä"));
    EXPECT_EQ(form.Edit44->text(), QStringLiteral("Lissajou-Notiz €"));
    EXPECT_EQ(form.Edit70->text(), QString());
    // The first eight fields belong to the "Sinus" panel and show the file's values with a decimal
    // comma. Edit32, Edit34 and Edit43 belong to the "Lissajou" panel and must keep their initial
    // texts.
    const struct
    {
        QLineEdit *field;
        QString text;
    } fields[] = {
        {form.Edit2, "400"},  {form.Edit8, "0,5"},      {form.Edit9, "70"},
        {form.Edit10, "2,5"}, {form.Edit11, "0,25"},    {form.Edit12, "3"},
        {form.Edit16, "3"},   {form.Edit17, "clRed"},   {form.Edit32, "1000"},
        {form.Edit34, "100"}, {form.Edit43, "clBlack"},
    };
    for (const auto &field : fields)
        EXPECT_EQ(field.field->text(), field.text) << field.field->objectName().toStdString();
    EXPECT_TRUE(form.CheckBox2->isChecked()) << "antialyzing";
    EXPECT_TRUE(form.CheckBox1->isChecked()) << "the hidden Fade box";
    EXPECT_FALSE(form.CheckBox4->isChecked()) << "another panel's box";

    // The next refresh takes Loops from the "Sinus" panel's field, which holds the file's.
    form.RefreshParameters();
    EXPECT_EQ(p.Loops, 400);

    // A change of kind and back re-reads the whole panel: the file's values again. The red
    // colour field asks for a colour, as any colour but black does.
    pickSelectorItem(QStringLiteral("Lissajou"));
    pickSelectorItem(QStringLiteral("Sinus"));
    // The answer has to be queued before the refresh, which opens the colour dialog while it reads
    // the field. Confirming the same red leaves the set equal to the file's.
    dialogs.confirmColor(0x000000FF);
    form.RefreshParameters();
    EXPECT_EQ(p, expected);
}

// A file whose first line names no kind is applied to the set and the selector alone.
TEST_F(ValueCommandsTest, AFileOfNoKindLeavesPanelsAndFields)
{
    pickSelectorItem(QStringLiteral("Lissajou"));
    ValueFileContent content = sinusFile();
    // The selector offers this text too, but it stands for the instructions and not for a curve,
    // so the load has no panel to fill.
    content.kindText = "Anleitung";
    WriteValueFile(path("anleitung.osz").toStdString(), content, ",");
    dialogs.confirmFileName(path("anleitung.osz"));
    click(form.SpeedButton6);

    EXPECT_TRUE(errorTexts().isEmpty());
    EXPECT_EQ(form.selectorText(), QStringLiteral("Anleitung"));
    EXPECT_TRUE(form.GroupBox1->isVisible());
    EXPECT_FALSE(form.Memo1->isVisible()) << "the instructions are not shown";
    // KindChanged stays false, so the values of the file are not marked for replacement by the
    // panel. The set and the fields now differ: p has the file's Amplitude1 of 70, while both
    // Loops fields still read 1000 and not 400.
    EXPECT_FALSE(p.KindChanged);
    EXPECT_EQ(p.Amplitude1, 70);
    EXPECT_EQ(form.Edit32->text(), QStringLiteral("1000"));
    EXPECT_EQ(form.Edit2->text(), QStringLiteral("1000"));
    EXPECT_FALSE(form.CheckBox2->isChecked());
}

TEST_F(ValueCommandsTest, AFileThatFailsChangesNothing)
{
    // Picking and refreshing first gives the set known values that differ from the file's, so a
    // partial load would show in the comparison with the copy.
    pickSelectorItem(QStringLiteral("Lissajou"));
    form.RefreshParameters();
    const CurveParameters before = p;
    const QString commentBefore = form.Edit44->text();

    std::string bytes = formatValueFile(sinusFile(), ",");
    bytes.replace(bytes.find("\r\n0,25\r\n"), 8, "\r\nPhase\r\n"); // line 8
    writeFile(path("kaputt.osz"), bytes);
    dialogs.confirmFileName(path("kaputt.osz"));
    click(form.SpeedButton6);

    EXPECT_EQ(errorTexts(), QStringList {"'Phase' is not a valid floating point value."});
    EXPECT_EQ(form.selectorText(), QStringLiteral("Lissajou"));
    EXPECT_EQ(p, before);
    EXPECT_EQ(form.Edit44->text(), commentBefore);
}

// An editor that saved the file as UTF-16 put a NUL after every character: the box shows the
// line whole, with its NULs as codes, not just the quote before the first one.
TEST_F(ValueCommandsTest, AUtf16FileShowsItsWholeLineInTheBox)
{
    // The byte order mark and the NULs land in the first line, which is free text and raises no
    // error. The first line that must parse is the second, with the 400 of Loops, and so that is
    // the one reported.
    std::string utf16 = "\xFF\xFE";
    for (const char byte : formatValueFile(sinusFile(), ",")) {
        utf16 += byte;
        // Appended as a character, because the literal "\0" would count as an empty string and add
        // nothing.
        utf16 += '\0';
    }
    writeFile(path("utf16.osz"), utf16);
    dialogs.confirmFileName(path("utf16.osz"));
    click(form.SpeedButton6);
    // Read each \x00 as one code: the text is NUL 4 NUL 0 NUL 0 NUL NUL. The digit after a code
    // belongs to the line and not to the code.
    EXPECT_EQ(errorTexts(),
              QStringList {"'\\x004\\x000\\x000\\x00\\x00' is not a valid integer value."});
}

TEST_F(ValueCommandsTest, ErrorsOfTheFileReachTheErrorBox)
{
    const struct
    {
        const char *name;
        QString file;
        QString expected;
    } cases[] = {
        {"missing file", path("fehlt.osz"), QStringLiteral("File not found.")},
        {"missing folder", path("fehlt/werte.osz"), QStringLiteral("Invalid filename.")},
        {"a folder", folder.path(), QStringLiteral("File access denied.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Errors add up across clicks, so each case clears them and then expects exactly one. The
        // selector must keep its prompt, which shows that the failed load applied no kind.
        dialogs.clearRecords();
        dialogs.confirmFileName(c.file);
        click(form.SpeedButton6);
        EXPECT_EQ(errorTexts(), QStringList {c.expected});
        EXPECT_EQ(form.selectorText(), QStringLiteral("Bitte auswählen:"));
    }
    dialogs.clearRecords();
    dialogs.confirmFileName(path("fehlt/werte.osz"));
    click(form.SpeedButton4);
    EXPECT_EQ(errorTexts(), QStringList {"Invalid filename."});
}

TEST_F(ValueCommandsTest, FilesLoadWhateverSeparatorTheyWereWrittenWith)
{
    // Steps is stored as 0,5 in the first round and as 0.5 in the second, over the same file; both
    // must read as one half.
    for (const char *separator : {",", "."}) {
        SCOPED_TRACE(separator);
        WriteValueFile(path("werte.osz").toStdString(), sinusFile(), separator);
        dialogs.confirmFileName(path("werte.osz"));
        click(form.SpeedButton6);
        EXPECT_TRUE(errorTexts().isEmpty());
        EXPECT_DOUBLE_EQ(p.Steps, 0.5);
        EXPECT_DOUBLE_EQ(p.Phase1, 0.25);
    }
}

TEST_F(ValueCommandsTest, ARefreshThatFailsOpensNoDialog)
{
    pickSelectorItem(QStringLiteral("Sinus"));
    replaceText(form.Edit8, QStringLiteral("x"));
    // Drops whatever typing into the field recorded, so that the two errors below come from the
    // two clicks, one for each command. Because the refresh failed, KindChanged stays set and the
    // second click reads the panel again.
    dialogs.clearRecords();
    click(form.SpeedButton6);
    click(form.SpeedButton4);
    EXPECT_TRUE(dialogs.fileDialogs().empty());
    EXPECT_EQ(errorTexts(),
              (QStringList {"'x' is not a valid floating point value.",
                            "'x' is not a valid floating point value."}));
    EXPECT_TRUE(p.KindChanged);
}

// A comment that a value file cannot hold whole is saved only when the user says so: the
// question names every character that would become "?" and comes before the file is named;
// "Nein" goes back to the window with nothing written, "Ja" goes on to the save dialog with
// its own question before it replaces a file. A comment that fits asks nothing.
TEST_F(ValueCommandsTest, CharactersAValueFileLacksAreSavedOnlyAfterAsking)
{
    const std::string OldBytes = "alt\r\n";
    const struct
    {
        const char *name;
        // A pointer to member, because the table is the same for each window; form.*c.comment
        // below turns it into the field of this test's form.
        QLineEdit *TForm1::*comment;
        std::size_t line; // the comment's line in the file, from 0
        QString text;
        std::optional<bool> answer; // none: nothing is asked
        // Each character is named once, in the order of its first appearance, though every
        // occurrence is replaced: "x → y, Ω ≠ 日, →" names four characters but is saved with five
        // question marks.
        QString named; // the characters as the question names them
        // Written as Windows-1252 bytes, for instance \xFC for ü and \x80 for €. A \x escape takes
        // in every hex digit that follows, so the literal must be split after \xDF or the e would
        // become part of the code.
        std::string saved; // the comment's bytes in the file
    } cases[] = {
        {"Sinus comment, Ja", &TForm1::Edit18, 13, "日 steht für Sonne", true, "„日“",
         "? steht f\xFCr Sonne"},
        {"Lissajou comment, several characters, Ja", &TForm1::Edit44, 14, "x → y, Ω ≠ 日, →", true,
         "„→“, „Ω“, „≠“, „日“", "x ? y, ? ? ?, ?"},
        {"modulierter Sinus comment, Nein", &TForm1::Edit70, 15, "Ω → ∞", false, "„Ω“, „→“, „∞“",
         ""},
        {"Sinus comment, Nein", &TForm1::Edit18, 13, "😀", false, "„😀“", ""},
        {"a comment that fits", &TForm1::Edit44, 14, "Größe 5 € „ok“", std::nullopt, "",
         "Gr\xF6\xDF"
         "e 5 \x80 \x84ok\x93"},
    };
    pickSelectorItem(QStringLiteral("Lissajou"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path("werte.osz");
        // Puts the old content back in each round, so that "Ja" has a file to replace and "Nein"
        // has bytes that must survive.
        writeFile(file, OldBytes);
        QLineEdit *comment = form.*c.comment;
        pasteOver(comment, c.text);
        ASSERT_EQ(comment->text(), c.text);
        dialogs.clearRecords();
        log.clear();
        // An empty optional does not equal false, so this holds for "Nein" alone. The plain tests
        // of c.answer below ask whether a question is expected at all, and are true for "Nein" as
        // well as "Ja".
        if (c.answer == false) {
            dialogs.answerNo();
        } else {
            if (c.answer)
                dialogs.answerYes();
            dialogs.confirmFileName(file);
            dialogs.replaceExistingFile();
        }

        click(form.SpeedButton4);

        if (c.answer) {
            ASSERT_EQ(dialogs.boxes().size(), 1U);
            EXPECT_EQ(dialogs.boxes()[0],
                      (ScriptedDialogs::Box {
                          ScriptedDialogs::Box::Kind::Question,
                          QStringLiteral("Eine Wertedatei kann diese Zeichen nicht speichern: %1.\n"
                                         "Sie werden als „?“ gespeichert.\n\nTrotzdem speichern?")
                              .arg(c.named),
                          "Werte speichern"}));
        } else {
            EXPECT_TRUE(dialogs.boxes().empty());
        }
        if (c.answer == false) {
            EXPECT_TRUE(dialogs.fileDialogs().empty());
            EXPECT_EQ(ProgramFixture::fileBytes(file), OldBytes) << "the file was touched";
        } else {
            // After the refresh, whose field handlers come first in the log.
            const std::vector<std::string> asked = c.answer
                ? std::vector<std::string> {"question", "file dialog", "replace question"}
                : std::vector<std::string> {"file dialog", "replace question"};
            ASSERT_GE(log.size(), asked.size());
            // Only the tail of the log is compared, since the number of handler entries the
            // refresh leaves before it is not fixed here.
            EXPECT_EQ(std::vector<std::string>(
                          log.end() - static_cast<std::ptrdiff_t>(asked.size()), log.end()),
                      asked);
            EXPECT_EQ(log.front(), "Edit32Change") << "the refresh came first";
            const std::vector<std::string> lines = fileLines(file);
            ASSERT_EQ(lines.size(), 18U);
            EXPECT_EQ(lines[c.line], c.saved);
        }
        EXPECT_EQ(comment->text(), c.text) << "the field keeps what was typed";
        // All three comments go into every file and are checked whichever kind is selected.
        // Without this reset the characters of one case would turn up in the question of the next.
        comment->setText(QString::fromUtf8(AuthorNotice));
    }
}

// However many characters a comment lacks, the question stays short; one that would not show
// between quotes is named by its number.
TEST_F(ValueCommandsTest, TheQuestionNamesAtMostTwentyCharacters)
{
    // The wide space U+2003 is invisible between quotes and so must appear as a number. The a and
    // b around it fit in the file and must not be named.
    QString text = QStringLiteral("a\u2003b");
    // Adds 24 characters, U+4E00 to U+4E17, which makes 25 that the file lacks. The question names
    // 20 of them, the space and the first 19 of these, so the last one named is U+4E12 and 5
    // remain.
    for (char16_t c = u'一'; c < u'一' + 24; ++c)
        text += QChar(c);
    pasteOver(form.Edit18, text);
    dialogs.answerNo();
    click(form.SpeedButton4);
    ASSERT_EQ(dialogs.boxes().size(), 1U);
    const QString &question = dialogs.boxes()[0].text;
    EXPECT_TRUE(question.startsWith(QStringLiteral(
        "Eine Wertedatei kann diese Zeichen nicht speichern: U+2003, „一“, „丁“, „丂“")))
        << question.toStdString();
    EXPECT_EQ(question.count(u'„'), 19 + 1) << "19 characters and the question mark";
    EXPECT_TRUE(question.contains(QStringLiteral("„\u4E12“ und 5 weitere.\n")))
        << question.toStdString();
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

} // namespace
} // namespace oszibel
