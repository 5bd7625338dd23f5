/*
 * Follows the program's start from its arguments to an open window. The arguments are turned into
 * either a WindowRequest or a UsageError, and openWindows() acts on a request by showing the main
 * window and loading the value file, if one is named. The in-process tests judge the outcome
 * against a second program that was brought to the same point by hand, so they need no table of
 * expected values. The last two tests run the built binary in a child process and see only its
 * exit code, its standard error and whether it keeps running.
 */
#include "app/Program.h"
#include "app/ProgramStart.h"
#include "app/TForm1.h"
#include "app/TForm4.h"
#include "batch/BatchRender.h"
#include "batch/RenderRequest.h"
#include "tests/support/Ink.h"
#include "tests/support/ProgramFixture.h"
#include "values/ValueFile.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace oszibel {
namespace {

using testing::ProgramFixture;
using testing::ScopedWorkingFolder;
using testing::ScriptedDialogs;

// A program as main() builds it, with scripted dialogs, working where the test works.
struct TestProgram : ProgramFixture
{
    // Without a working folder of its own, the program resolves a relative name such as
    // "sinus.osz" in the folder where the test wrote that file.
    TestProgram()
        : ProgramFixture({.showControlWindow = false, .ownWorkingFolder = false})
    { }
};

// The picture window writes "temp.txt" into the working folder; each test has its own.
class WindowStartTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return folder.filePath(name); }

    // "Bild" and what the picture window shows afterwards.
    static QImage picture(Program &program)
    {
        // The click comes first, because it draws the curve that the picture window then hands
        // out.
        program.Form1->SpeedButton3Click();
        // QImage's comparison also looks at the pixel format, so both sides are brought to the
        // same one and only the pixels can differ.
        return program.Form4->picture().convertToFormat(QImage::Format_RGB32);
    }

    // As a fixture member it outlives the programs, which are locals of the test bodies, so the
    // folder is still there while they shut down.
    ScopedWorkingFolder folder;
};

// Puts the program name in front, as main() receives it: one argument gives a count of 2. The
// pointers lead into the caller's strings, which live until the call is over. No null pointer
// closes the array, so the count alone marks its end.
std::variant<WindowRequest, UsageError> parse(const std::vector<std::string> &arguments)
{
    std::vector<const char *> argv {"oszibel"};
    for (const std::string &argument : arguments)
        argv.push_back(argument.c_str());
    return parseWindowArguments(static_cast<int>(argv.size()), argv.data());
}

// Numbers that differ from every panel's initial texts, so that a picture drawn from the
// fields alone would differ.
ValueFileContent valueFile(const char *kind)
{
    ValueFileContent content;
    content.kindText = kind;
    CurveParameters &p = content.parameters;
    p.Loops = 700;
    p.Steps = 1;
    p.Amplitude1 = 160;
    p.Amplitude2 = 90;
    p.Frequency1 = 3;
    p.Frequency2 = 2;
    p.Phase1 = 0.5;
    p.Phase2 = 1;
    p.Fade1 = 1;
    p.Fade2 = 1;
    p.PenWidth = 2;
    p.PenColor = 0x000000FF;
    p.Antialias = true;
    content.sinusComment = "Sinus-Notiz";
    content.lissajouComment = "Lissajou-Notiz";
    return content;
}

TEST_F(WindowStartTest, AValueFileOnTheCommandLineIsLoadedAsIfChosenInTheDialog)
{
    const struct
    {
        const char *name;
        const char *kind;
        QString argument; // as the file manager (absolute) or a shell (relative) gives it
    } cases[] = {
        {"Lissajou, whole path", "Lissajou", path(QStringLiteral("lissajou.osz"))},
        {"Sinus, relative to the working folder", "Sinus", QStringLiteral("sinus.osz")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The file is written, and later looked for in the dialog, by its whole path. A relative
        // argument is completed with the current folder, a whole path stays as it is.
        const QString file = QFileInfo(c.argument).absoluteFilePath();
        WriteValueFile(file.toStdString(), valueFile(c.kind), ",");

        const auto request = parse({c.argument.toStdString()});
        ASSERT_TRUE(std::holds_alternative<WindowRequest>(request));
        TestProgram started;
        EXPECT_TRUE(openWindows(started.program, std::get<WindowRequest>(request)));
        EXPECT_TRUE(started.program.Form1->isVisible());
        EXPECT_TRUE(started.dialogs.boxes().empty());
        EXPECT_TRUE(started.dialogs.fileDialogs().empty()) << "no dialog opens at start";

        // The yardstick: a second program that gets the same file through the open dialog.
        TestProgram byHand;
        byHand.program.Form1->showForm();
        // The answer has to be scripted before the click, since the click opens the dialog and
        // waits for it.
        byHand.dialogs.confirmFileName(file);
        byHand.program.Form1->SpeedButton6Click();

        TForm1 &form = *started.program.Form1;
        EXPECT_EQ(form.selectorText(), QString::fromLatin1(c.kind));
        EXPECT_EQ(started.program.parameters, byHand.program.parameters);
        // Expected for the Sinus file too, because valueFile() fills in both comments whatever the
        // kind.
        EXPECT_EQ(form.Edit44->text(), QStringLiteral("Lissajou-Notiz"));
        EXPECT_EQ(form.OpenDialog1.fileName(), file) << "the next \"Werte laden\" offers it";

        const QImage expected = picture(byHand.program);
        // Two blank pictures would compare equal and prove nothing, so the expected one must show
        // a curve first.
        ASSERT_FALSE(testing::isWhite(expected));
        EXPECT_TRUE(picture(started.program) == expected)
            << "\"Bild\" draws the file's curve as after loading it by hand";
    }
}

// The shell hands the program a name's bytes as they are: a name that is no valid text in the
// user's encoding names its file all the same.
TEST_F(WindowStartTest, AValueFileNamedInAnyBytesOpens)
{
    // The names are put together as bytes. Passing "\xff" through a QString would not bring the
    // same byte back, as it is no valid UTF-8.
    const std::string folderBytes = QFile::encodeName(folder.path()).toStdString();
    const struct
    {
        const char *name;
        // A hex escape takes in every hex digit that follows. Here the dot ends it; a name going
        // on with "a" would need the literal split.
        std::string argument;
        std::string file;
    } cases[] = {
        {"relative to the working folder", "w\xff.osz", folderBytes + "/w\xff.osz"},
        {"whole path", folderBytes + "/x\xfe\xff.osz", folderBytes + "/x\xfe\xff.osz"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WriteValueFile(c.file, valueFile("Sinus"), ",");
        TestProgram started;
        // The request is built directly, so this covers opening and loading but not the parsing of
        // arguments.
        EXPECT_TRUE(openWindows(started.program, WindowRequest {c.argument}));
        // The message after << is evaluated only when the expectation fails, which is when there
        // is a box for front() to return.
        EXPECT_TRUE(started.dialogs.boxes().empty())
            << started.dialogs.boxes().front().text.toStdString();
        EXPECT_EQ(started.program.Form1->selectorText(), QStringLiteral("Sinus"));
        EXPECT_EQ(started.program.parameters.Amplitude1, 160);
    }
}

TEST_F(WindowStartTest, AValueFileThatFailsShowsTheErrorBoxAndChangesNothing)
{
    QFile broken(path(QStringLiteral("kaputt.osz")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The first line is a valid kind and the second fails, so a loader that applied values while
    // still reading could already have changed the selector.
    broken.write("Sinus\r\nviele\r\n");
    // Closing writes out what QFile still buffers, before the program reads the file.
    broken.close();
    const struct
    {
        const char *name;
        QString file;
        QString box;
    } cases[] = {
        {"missing file", path(QStringLiteral("fehlt.osz")), QStringLiteral("File not found.")},
        {"line that does not convert", broken.fileName(),
         QStringLiteral("'viele' is not a valid integer value.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TestProgram started;
        // Shown and refreshed without any file: the state in which a failed load has to leave the
        // other program.
        TestProgram plain;
        plain.program.Form1->showForm();
        plain.program.Form1->RefreshParameters();

        EXPECT_FALSE(openWindows(started.program, WindowRequest {c.file.toStdString()}));
        EXPECT_TRUE(started.program.Form1->isVisible()) << "the window stays open";
        // Has to stop the test, because the next lines call front() on this list.
        ASSERT_EQ(started.dialogs.boxes().size(), 1u);
        EXPECT_EQ(started.dialogs.boxes().front().kind, ScriptedDialogs::Box::Kind::Error);
        EXPECT_EQ(started.dialogs.boxes().front().text, c.box);
        EXPECT_EQ(started.program.Form1->selectorText(), plain.program.Form1->selectorText());
        EXPECT_EQ(started.program.parameters, plain.program.parameters) << "nothing applied";
    }
}

TEST(WindowArguments, WhatIsLeftAfterQtsOptions)
{
    // No argument at all is a valid request that simply names no file. If parse() refused it,
    // std::get would throw and fail the test.
    EXPECT_FALSE(std::get<WindowRequest>(parse({})).valueFile);
    EXPECT_EQ(std::get<WindowRequest>(parse({"werte.osz"})).valueFile, "werte.osz");
    // The message names the first argument that does not fit: the second file in the first case,
    // and "--farbe" rather than "rot" in the second.
    const struct
    {
        const char *name;
        std::vector<std::string> arguments;
        const char *message;
    } refused[] = {
        {"two files", {"a.osz", "b.osz"}, "Nur eine Wertedatei angeben: b.osz"},
        {"an option Qt does not know", {"--farbe", "rot"}, "Unbekannte Option: --farbe"},
        {"an option after the file", {"a.osz", "-x"}, "Unbekannte Option: -x"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        const auto request = parse(c.arguments);
        ASSERT_TRUE(std::holds_alternative<UsageError>(request));
        EXPECT_EQ(std::get<UsageError>(request).message, c.message);
    }
}

TEST(WindowArguments, OnlyTheProgramsOwnCommandsSelectTheCommandLineMode)
{
    // A command counts only as the first argument: "render" behind "-platform offscreen" still
    // starts the windows.
    const struct
    {
        std::vector<const char *> arguments;
        bool commandLine;
    } cases[] = {
        {{"oszibel"}, false},
        {{"oszibel", "render", "w.osz"}, true},
        {{"oszibel", "--help"}, true},
        {{"oszibel", "-h"}, true},
        {{"oszibel", "--version"}, true},
        {{"oszibel", "werte.osz"}, false},
        {{"oszibel", "-style", "fusion"}, false},
        {{"oszibel", "-platform", "offscreen", "render"}, false},
    };
    for (const auto &c : cases) {
        // The last argument differs from case to case and so names it. No list is empty, since the
        // program name is always there.
        SCOPED_TRACE(c.arguments.back());
        EXPECT_EQ(selectsCommandLineMode(static_cast<int>(c.arguments.size()), c.arguments.data()),
                  c.commandLine);
    }
}

TEST(ApplicationIcon, TheWindowsCarryTheIconInEverySize)
{
    const QIcon icon = applicationIcon();
    const QList<QSize> sizes = icon.availableSizes();
    // The list of sizes is the sharper check: with only the 256 pixel image present, pixmap(16)
    // would still return a scaled one.
    for (const int side : {16, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(side);
        EXPECT_TRUE(sizes.contains(QSize(side, side)));
        EXPECT_FALSE(icon.pixmap(side).isNull());
    }
}

// The real program, started as a desktop starts it.
class ProgramProcess
{
public:
    explicit ProgramProcess(const QStringList &arguments, const QString &workingFolder)
    {
        // Starts from the test's own environment and replaces one variable, so no display is
        // needed. Environment and folder must be set before start(), which hands them to the
        // child.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_process.setProcessEnvironment(environment);
        m_process.setWorkingDirectory(workingFolder);
        m_process.start(QStringLiteral(OSZIBEL_BINARY), arguments);
    }
    // Finds the program still running if a test did not end it or finish() ran out of time. The
    // wait after the kill lets QProcess see the end before it is destroyed.
    ~ProgramProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // Whether the program still runs after a while: a window is open and its event loop waits.
    bool runsAfter(int milliseconds)
    {
        // Running out of time is the good result here, as waitForFinished() then returns false. A
        // program that could not be started fails in the first half.
        return m_process.waitForStarted() && !m_process.waitForFinished(milliseconds);
    }
    // Ends it as the desktop would at logout; returns what it wrote to standard error.
    QString terminate()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(10'000))
            m_process.kill();
        // Returns at once if the program has already ended, and otherwise waits for the kill to
        // take effect, so that the error output is complete when it is read.
        m_process.waitForFinished();
        return QString::fromUtf8(m_process.readAllStandardError());
    }
    // For a program that ends by itself.
    int finish()
    {
        // Both a timeout and a crash give -1, which no expected exit code equals; exitCode() means
        // something only after a normal exit.
        if (!m_process.waitForFinished(30'000))
            return -1;
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }
    // Reading takes the text away: a later call, or terminate(), returns only what arrived since.
    QString standardError() { return QString::fromUtf8(m_process.readAllStandardError()); }

private:
    QProcess m_process;
};

TEST_F(WindowStartTest, TheProgramOpensItsWindowWithQtOptionsOrAValueFile)
{
    WriteValueFile(path(QStringLiteral("werte.osz")).toStdString(), valueFile("Sinus"), ",");
    const struct
    {
        const char *name;
        QStringList arguments;
    } cases[] = {
        {"Qt's style option", {"-style", "fusion"}},
        {"Qt's platform option and a value file", {"-platform", "offscreen", "werte.osz"}},
        {"a value file by its whole path", {path(QStringLiteral("werte.osz"))}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ProgramProcess program(c.arguments, folder.path());
        // Takes the full second in each case that passes, since only the timeout shows that the
        // program stays.
        EXPECT_TRUE(program.runsAfter(1000)) << program.standardError().toStdString();
        const QString errors = program.terminate();
        // Looks for the words of the usage message only; other output on standard error, such as
        // Qt's own, is let pass.
        EXPECT_FALSE(errors.contains(QStringLiteral("Aufruf:"))) << errors.toStdString();
        EXPECT_FALSE(errors.contains(QStringLiteral("Unbekannt"))) << errors.toStdString();
    }
}

TEST_F(WindowStartTest, ArgumentsThatMakeNoSenseGiveTheUsageAndNoWindow)
{
    const struct
    {
        const char *name;
        QStringList arguments;
        QString firstLine;
    } cases[] = {
        {"two value files", {"a.osz", "b.osz"}, "oszibel: Nur eine Wertedatei angeben: b.osz\n"},
        {"an option neither Qt nor we know",
         {"--farbe", "rot"},
         "oszibel: Unbekannte Option: --farbe\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ProgramProcess program(c.arguments, folder.path());
        // A program that opened a window instead would not end by itself and would give -1 after
        // thirty seconds.
        EXPECT_EQ(program.finish(), 2);
        // Qt may say something of its own first (a missing runtime folder, say).
        const QString errors = program.standardError();
        // The first line ends in a newline, so the usage must begin on the very next line.
        EXPECT_TRUE(errors.contains(c.firstLine + QStringLiteral("Aufruf: oszibel")))
            << errors.toStdString();
    }
}

} // namespace
} // namespace oszibel
