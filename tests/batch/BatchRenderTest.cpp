/*
 * Runs the built program's render command as a separate process and checks its exit status, its
 * messages and the files it writes. The usual path is that valueFile fills the parameters, they
 * are written as a value file, runProgram starts the binary through prepareProcess, and the
 * outputs are compared with windowOutputs, which drives the windows inside the test process, or
 * with points from CurveReference. The failure tests record what the folder holds after the last
 * set-up step and before the run, then compare it again afterwards. Output names are mostly
 * relative, so they land in the working directory given to the process.
 */
#include "app/Program.h"
#include "app/TForm1.h"
#include "app/TForm4.h"
#include "tests/support/CurveReference.h"
#include "tests/support/ProgramFixture.h"
#include "tests/support/SameBytes.h"
#include "tests/support/TestFiles.h"
#include "values/ValueFile.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <map>
#include <string>

namespace oszibel {
namespace {

using testing::ProgramFixture;
using testing::sameBytes;

// What a finished run left behind. A default-constructed result means that the program did not
// finish.
struct ProcessResult
{
    // Stands for a run that timed out, did not start or was ended by a signal, so it matches none
    // of the exit codes 0, 1 and 2 that the tests expect.
    int exitCode = -1;
    QString standardOutput;
    QString standardError;
};

// What a test changes about the process beyond its arguments.
struct ProcessSetup
{
    // A rename to this file name fails once (tests/support/FileFaults.h).
    QString failingRename;
    // Run as the unprivileged user, whom a write-protected file stops (root passes every check).
    bool unprivileged = false;
};

// The program as a script runs it: no display, no Qt platform chosen.
void prepareProcess(QProcess &process, const QString &workingDirectory,
                    const ProcessSetup &setup = {})
{
    // Starts from the environment of the test process and takes out the display variables, because
    // a test run may have them set and the child would inherit them.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    // Fault injection is set up only on request; the other runs see no preloaded library.
    if (!setup.failingRename.isEmpty()) {
        // The dynamic linker loads this library ahead of the others, so that its functions are
        // found before those of the C library. The path is a macro set at build time.
        environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(OSZIBEL_FILE_FAULTS));
        environment.insert(QStringLiteral("OSZIBEL_FAIL_RENAME_TO"), setup.failingRename);
        // The sanitizer build wants its own library first; a preloaded one is fine here.
        const QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
        // Options in this variable are separated by colons. An existing "a=1" becomes
        // "a=1:verify_asan_link_order=0", and an empty one gets no leading colon.
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           asan + (asan.isEmpty() ? "" : ":") + "verify_asan_link_order=0");
    }
    // Environment, modifier and working directory take effect when the process starts, so
    // prepareProcess has to run before start.
    process.setProcessEnvironment(environment);
    // The modifier runs in the child after the fork and before the program is loaded, so only the
    // child changes its user and the test process keeps its rights.
    if (setup.unprivileged)
        process.setChildProcessModifier([] { testing::becomeUnprivileged(); });
    process.setWorkingDirectory(workingDirectory);
}

// Runs the program to its end and collects its output. It blocks, so a test that has to act during
// the run uses prepareProcess and its own QProcess instead.
ProcessResult runProgram(const QStringList &arguments, const QString &workingDirectory,
                         const ProcessSetup &setup = {})
{
    QProcess process;
    prepareProcess(process, workingDirectory, setup);
    process.start(QStringLiteral(OSZIBEL_BINARY), arguments);
    // Gives up after two minutes. The default result then has exit code -1, and the QProcess
    // destructor kills a child that is still running.
    if (!process.waitForFinished(120'000))
        return {};
    // QProcess gives a meaningful exit code only after a normal exit, so an end by a signal is
    // turned into -1. The output is decoded as UTF-8 because the expected messages contain
    // umlauts.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Builds the content of a value file from a common set of values that the caller adjusts. The kind
// is taken as plain text, so a test can also pass one that is no curve, such as "Anleitung".
ValueFileContent valueFile(const char *kind, std::function<void(CurveParameters &)> change)
{
    ValueFileContent content;
    content.kindText = kind;
    CurveParameters &p = content.parameters;
    p.Loops = 3000;
    p.Steps = 2;
    p.Amplitude1 = 150;
    p.Amplitude2 = 90;
    p.Frequency1 = 3;
    p.Frequency2 = 2;
    p.Phase1 = 0.5;
    p.Phase2 = 1;
    p.Fade1 = 1;
    p.Fade2 = 1;
    p.PenWidth = 2;
    p.PenColor = 0x000000FF;
    // Runs after the defaults are set, so the caller can override any of them and has to name only
    // what differs.
    change(p);
    return content;
}

// Gives each test its own temporary folder, which is deleted together with the fixture object.
class BatchRenderTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return folder.filePath(name); }
    // QDir sorts by name and leaves hidden files out, so the result can be compared directly with
    // a list written in that order.
    QStringList namesInFolder() const { return QDir(folder.path()).entryList(QDir::Files); }

    QTemporaryDir folder;
};

// What the windows give for a value file: loaded with "Werte laden", drawn with "Bild" (whose
// refresh takes Loops from the kind's field, so the field holds the file's value), saved with
// "Audio speichern".
struct WindowOutputs
{
    // The bytes of the point file and of the WAV file, kept as strings that may contain NULs. The
    // picture is held as RGB32, the format the comparisons convert the rendered file to.
    std::string points;
    std::string wave;
    QImage picture;
};

// Finds the edit field that holds Loops for a kind. A kind other than "Lissajou" and "Sinus" gets
// the field of the modulated sine, so a new kind needs its own branch here.
QLineEdit *loopsField(TForm1 &form, const std::string &kind)
{
    if (kind == "Lissajou")
        return form.Edit32;
    if (kind == "Sinus")
        return form.Edit2;
    return form.Edit45;
}

// Takes one value file through the windows and returns the results. The order matters: the kind is
// picked first, then its Loops field is filled, then the file is loaded, drawn and saved as sound.
WindowOutputs windowOutputs(const ValueFileContent &content, const QString &valueFilePath,
                            const QString &folder)
{
    // The picture window writes "temp.txt" into the program's own cache folder.
    ProgramFixture f({.showControlWindow = false});
    TForm1 &form = f.form;
    form.ComboBox1->setCurrentText(QString::fromStdString(content.kindText));
    // The test calls the handler itself, as picking an item in the window would.
    form.ComboBox1Change();
    loopsField(form, content.kindText)->setText(QString::number(content.parameters.Loops));

    // The answer is queued before the click, because the click opens the file dialog and expects
    // its answer to be there.
    f.dialogs.confirmFileName(valueFilePath);
    form.SpeedButton6Click();
    form.SpeedButton3Click();

    // The name is given without an ending, and the sound is read back below as "fenster.wav".
    f.dialogs.confirmFileName(folder + QStringLiteral("/fenster"));
    form.Button1Click();
    // An ASSERT macro returns without a value, which this function cannot do, so an unexpected box
    // is recorded as a failure and the outputs are still returned.
    EXPECT_TRUE(f.dialogs.boxes().empty());
    // The return value is built before the fixture is destroyed, so the files are read and the
    // picture is copied while the windows still exist.
    return {ProgramFixture::fileBytes(ProgramFixture::pointFile()),
            ProgramFixture::fileBytes(folder + QStringLiteral("/fenster.wav")),
            f.program.Form4->picture().convertToFormat(QImage::Format_RGB32)};
}

// Renders the same value file once through the windows and once through the command, and expects
// identical points, sound and pixels.
TEST_F(BatchRenderTest, OutputsAreWhatTheWindowsGiveForTheSameValueFile)
{
    const struct
    {
        const char *name;
        ValueFileContent content;
    } cases[] = {
        {"Lissajou in line mode",
         valueFile("Lissajou", [](CurveParameters &p) { p.Antialias = true; })},
        {"Sinus as pixels", valueFile("Sinus", [](CurveParameters &p) { p.Steps = 1.4; })},
        {"modulated sine in line mode with fractional values",
         valueFile("modulierter Sinus",
                   [](CurveParameters &p) {
                       p.Antialias = true;
                       p.Frequency1 = 50;
                       p.Frequency2 = 10;
                       p.Loops = 20001;
                       p.PenWidth = 1;
                       p.PenColor = 0x00FF8000;
                   })},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir caseFolder;
        const QString valuePath = caseFolder.filePath(QStringLiteral("werte.osz"));
        WriteValueFile(valuePath.toStdString(), c.content, ",");
        const WindowOutputs expected = windowOutputs(c.content, valuePath, caseFolder.path());
        // Guards against an empty match: if the windows had written nothing, two empty files would
        // compare as equal. The sound has to be longer than its 46 bytes of header.
        ASSERT_GT(expected.points.size(), 0u);
        ASSERT_GT(expected.wave.size(), 46u);

        const ProcessResult run = runProgram({"render", valuePath, "--picture", "bild.bmp",
                                              "--wave", "klang.wav", "--points", "punkte.txt"},
                                             caseFolder.path());
        // Stops here on failure, since the comparisons below would only repeat that the files are
        // missing. A successful run is also expected to print nothing.
        ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
        EXPECT_TRUE(run.standardOutput.isEmpty());
        EXPECT_TRUE(run.standardError.isEmpty());
        EXPECT_PRED_FORMAT2(
            sameBytes, ProgramFixture::fileBytes(caseFolder.filePath(QStringLiteral("punkte.txt"))),
            expected.points);
        EXPECT_PRED_FORMAT2(
            sameBytes, ProgramFixture::fileBytes(caseFolder.filePath(QStringLiteral("klang.wav"))),
            expected.wave);
        const QImage picture(caseFolder.filePath(QStringLiteral("bild.bmp")));
        // A missing or unreadable file gives a null image, which is reported here as such and not
        // as a difference in pixels.
        ASSERT_FALSE(picture.isNull());
        EXPECT_TRUE(picture.convertToFormat(QImage::Format_RGB32) == expected.picture)
            << "the picture differs from the picture window's image";
    }
}

// Little-endian 32-bit values from a file's bytes.
std::int32_t field32(const std::string &bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    // Goes from the highest byte down to the lowest, so each shift makes room for the next one.
    // The bytes 01 02 00 00 give 0x00000201, that is 513. The test i-- > 0 lets the unsigned index
    // take the values 3, 2, 1, 0 and stop without wrapping round. An offset past the end makes
    // at() throw.
    for (std::size_t i = 4; i-- > 0;)
        value = value << 8 | static_cast<std::uint8_t>(bytes.at(offset + i));
    // Brings back the sign: the bytes FE FF FF FF are 0xFFFFFFFE as unsigned and become -2.
    return static_cast<std::int32_t>(value);
}

// The point file as the reference's points: x and y lines, CR LF.
std::string pointFileOf(const std::vector<testing::ReferencePoint> &points)
{
    // The point (1, -2) becomes "1\r\n-2\r\n", so each point takes two lines and the last line is
    // ended too.
    std::string text;
    for (const testing::ReferencePoint &point : points)
        text += std::to_string(point.x) + "\r\n" + std::to_string(point.y) + "\r\n";
    return text;
}

// With the fade on every point is multiplied by Fade / t, which has no value at t = 0: that
// point is left out of every output, and the windows give the same as render. The expected
// points come from the formulas written out apart from the program (tests/support).
TEST_F(BatchRenderTest, TheFadeLeavesOutTheCounterZeroInEveryOutput)
{
    const struct
    {
        const char *name;
        ValueFileContent content;
    } cases[] = {
        {"Lissajou 3:2 in line mode",
         valueFile("Lissajou",
                   [](CurveParameters &p) {
                       // With a step of 1 the counter meets 0, so one point has to be missing.
                       p.Loops = 600;
                       p.Steps = 1;
                       p.FadeOn = true;
                       p.Fade1 = 40;
                       p.Fade2 = -25;
                       p.Antialias = true;
                   })},
        {"Lissajou in steps of 3 that meet 0",
         valueFile("Lissajou",
                   [](CurveParameters &p) {
                       p.Loops = 601;
                       p.Steps = 3;
                       p.FadeOn = true;
                       p.Fade1 = 7.5;
                       p.Fade2 = 12;
                   })},
        {"Sinus with a fade of 0",
         valueFile("Sinus",
                   [](CurveParameters &p) {
                       p.Loops = 500;
                       p.Steps = 1;
                       p.FadeOn = true;
                       // Fade / t is 0 at every other counter, so the curve lies flat. At t = 0 it
                       // is 0 / 0, which still has no value, and the point must be left out, not
                       // drawn at 0.
                       p.Fade1 = 0;
                       p.Antialias = true;
                   })},
        {"Sinus whose audio counter passes 0 by",
         valueFile("Sinus",
                   [](CurveParameters &p) {
                       p.Loops = 500;
                       p.Steps = 1.5;
                       p.FadeOn = true;
                       p.Fade1 = 90;
                   })},
        {"modulated sine",
         valueFile("modulierter Sinus",
                   [](CurveParameters &p) {
                       p.Loops = 2000;
                       p.Steps = 1;
                       p.Frequency1 = 50;
                       p.Frequency2 = 10;
                       p.Phase1 = 0.25; // C is never a whole half
                       p.Phase2 = 30;
                       p.FadeOn = true;
                       p.Fade1 = 400;
                       p.Antialias = true;
                   })},
        {"modulated sine, fade off",
         valueFile("modulierter Sinus",
                   [](CurveParameters &p) {
                       // The same frequencies and phases as in the row above but without the fade,
                       // as a control in which the counter 0 keeps its point.
                       p.Loops = 2000;
                       p.Steps = 1;
                       p.Frequency1 = 50;
                       p.Frequency2 = 10;
                       p.Phase1 = 0.25;
                       p.Phase2 = 30;
                   })},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Computes picture and sound separately, because the two do not run over the same counters
        // and may leave out different points.
        testing::CurveReference reference(c.content.kindText, c.content.parameters);
        const testing::ReferenceCurve picture = reference.picture();
        const testing::ReferenceCurve audio = reference.audio();
        // Coordinates are rounded to whole numbers. A value within 1e-9 of a half could round
        // either way in two correct computations, so such a row would prove nothing and its
        // parameters have to be changed.
        ASSERT_GT(picture.nearestHalf, 1e-9L) << "a value too close to a half to tell";
        ASSERT_GT(audio.nearestHalf, 1e-9L) << "a value too close to a half to tell";

        QTemporaryDir caseFolder;
        const QString valuePath = caseFolder.filePath(QStringLiteral("werte.osz"));
        WriteValueFile(valuePath.toStdString(), c.content, ",");
        const ProcessResult run
            = runProgram({"render", valuePath, "--picture", "bild.bmp", "--wave", "klang.wav",
                          "--points", "punkte.txt", "--scope", "oszi.wav"},
                         caseFolder.path());
        ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();

        EXPECT_PRED_FORMAT2(
            sameBytes, ProgramFixture::fileBytes(caseFolder.filePath(QStringLiteral("punkte.txt"))),
            pointFileOf(picture.points));
        const std::string wave
            = ProgramFixture::fileBytes(caseFolder.filePath(QStringLiteral("klang.wav")));
        // A Lissajou entry holds y and then x, four bytes each; the other kinds store y alone.
        const bool lissajou = c.content.kindText == "Lissajou";
        const std::size_t entry = lissajou ? 8 : 4;
        // A sound of 1000 points has 46 + 4 * 1000 = 4046 bytes, or 8046 for Lissajou, so a fade
        // point written by mistake shows up as one entry too many. The check also keeps the reads
        // below inside the file.
        ASSERT_EQ(wave.size(), 46 + entry * audio.points.size());
        for (std::size_t i = 0; i < audio.points.size(); ++i) {
            SCOPED_TRACE("sound point " + std::to_string(i));
            // Stops at the first wrong point, because one shifted entry would make all the
            // following ones fail as well. For Lissajou, point 2 has its y at 46 + 16 = 62 and its
            // x at 66.
            ASSERT_EQ(field32(wave, 46 + entry * i), static_cast<std::int32_t>(audio.points[i].y));
            if (lissajou) {
                ASSERT_EQ(field32(wave, 50 + entry * i),
                          static_cast<std::int32_t>(audio.points[i].x));
            }
        }
        const std::string scope
            = ProgramFixture::fileBytes(caseFolder.filePath(QStringLiteral("oszi.wav")));
        // The scope file has a 44-byte header and four bytes per frame, and it follows the points
        // of the picture, not those of the sound.
        EXPECT_EQ(scope.size(), 44 + 4 * picture.points.size()) << "one frame per point";

        // The windows come last and save as "fenster.wav", so they do not overwrite the files of
        // the command. Their sound is compared with the one already checked against the reference.
        const WindowOutputs windows = windowOutputs(c.content, valuePath, caseFolder.path());
        EXPECT_PRED_FORMAT2(sameBytes, windows.points, pointFileOf(picture.points));
        EXPECT_PRED_FORMAT2(sameBytes, windows.wave, wave);
        const QImage rendered(caseFolder.filePath(QStringLiteral("bild.bmp")));
        EXPECT_TRUE(rendered.convertToFormat(QImage::Format_RGB32) == windows.picture)
            << "the picture differs from the picture window's image";
    }
}

// The ending of the file name chooses the picture format, which is checked by the first bytes of
// the file and not by its name.
TEST_F(BatchRenderTest, PictureFormatFollowsTheNameAndSizeIsHonoured)
{
    WriteValueFile(path("w.osz").toStdString(), valueFile("Lissajou", [](CurveParameters &) {}),
                   ".");
    const ProcessResult run
        = runProgram({"render", "w.osz", "--picture", "b.png", "--size", "320x200"}, folder.path());
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_TRUE(ProgramFixture::fileBytes(path("b.png")).starts_with("\x89PNG"));
    const QImage picture(path("b.png"));
    EXPECT_EQ(picture.size(), QSize(320, 200));
    // The whole listing is compared, so an additional file of any name that is not hidden would
    // fail the test.
    EXPECT_EQ(namesInFolder(), (QStringList {"b.png", "w.osz"})) << "no point file is left";

    // The same value file with another ending gives a JPEG, which starts with the bytes FF D8 FF.
    ASSERT_EQ(runProgram({"render", "w.osz", "--picture", "b.jpg"}, folder.path()).exitCode, 0);
    EXPECT_TRUE(ProgramFixture::fileBytes(path("b.jpg")).starts_with("\xFF\xD8\xFF"));
}

// Each row provokes one failure and checks the exit code, the start of the message and that the
// folder has gained no file.
TEST_F(BatchRenderTest, FailuresExplainThemselvesAndLeaveNoFile)
{
    WriteValueFile(path("gut.osz").toStdString(), valueFile("Sinus", [](CurveParameters &) {}),
                   ",");
    // The carrier frequency 0 divides by zero at the first point.
    WriteValueFile(path("fehler.osz").toStdString(),
                   valueFile("modulierter Sinus", [](CurveParameters &p) { p.Frequency1 = 0; }),
                   ",");
    WriteValueFile(path("keine-art.osz").toStdString(),
                   valueFile("Anleitung", [](CurveParameters &) {}), ",");
    // Written by hand because formatValueFile takes numbers and could not produce a line such as
    // "viele".
    QFile bad(path("kaputt.osz"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("Sinus\r\nviele\r\n");
    bad.close();
    // What an editor makes of a value file it saves as UTF-16.
    std::string utf16 = "\xFF\xFE";
    // Each byte followed by a NUL is little-endian UTF-16 for plain ASCII text. Split at the line
    // feeds, the second line starts with the NUL that belongs to the line feed before it, so the
    // value 3000 is reported with \x00 in front of the 3.
    for (const char byte : formatValueFile(valueFile("Sinus", [](CurveParameters &) {}), ",")) {
        utf16 += byte;
        utf16 += '\0';
    }
    QFile utf16File(path("utf16.osz"));
    ASSERT_TRUE(utf16File.open(QIODevice::WriteOnly));
    // The length is passed explicitly, since the text contains NULs and would otherwise end at the
    // first one.
    utf16File.write(utf16.data(), static_cast<qint64>(utf16.size()));
    utf16File.close();

    // Taken once all the inputs exist. Every row is compared with this list, so an input file
    // added later has to be written above this line.
    const QStringList valueFiles = namesInFolder();
    const QStringList outputs = {"--picture", "b.png", "--wave", "k.wav", "--points", "p.txt"};
    // Every message names the file it concerns, so that a script rendering many files shows
    // which one failed; the message itself is the error box's.
    const struct
    {
        const char *name;
        QStringList arguments;
        // 1 means that the work itself failed, 2 that the command line was refused.
        int exitCode;
        QString standardError; // the start of it
    } cases[] = {
        {"missing value file", QStringList {"render", "fehlt.osz"} + outputs, 1,
         "oszibel: fehlt.osz: File not found.\n"},
        {"line that does not convert", QStringList {"render", "kaputt.osz"} + outputs, 1,
         "oszibel: kaputt.osz: 'viele' is not a valid integer value.\n"},
        {"a line full of NULs", QStringList {"render", "utf16.osz"} + outputs, 1,
         "oszibel: utf16.osz: '\\x003\\x000\\x000\\x000\\x00\\x00' is not a valid integer "
         "value.\n"},
        {"numeric error", QStringList {"render", "fehler.osz"} + outputs, 1,
         "oszibel: fehler.osz: Floating point division by zero.\n"},
        {"numeric error of the sound alone",
         {"render", "fehler.osz", "--wave", "k.wav"},
         1,
         "oszibel: fehler.osz: Floating point division by zero.\n"},
        {"no curve kind", QStringList {"render", "keine-art.osz"} + outputs, 1,
         "oszibel: keine-art.osz: Bitte erst eine Art auswählen.\n"},
        {"unwritable picture",
         QStringList {"render", "gut.osz", "--wave", "k.wav", "--points", "p.txt", "--picture",
                      "fehlt/b.png"},
         1,
         "oszibel: fehlt/b.png: Cannot create file \"fehlt/b.png\". Datei oder Ordner nicht "
         "vorhanden (No such file or directory).\n"},
        {"unwritable wave",
         QStringList {"render", "gut.osz", "--picture", "b.png", "--points", "p.txt", "--wave",
                      "fehlt/k.wav"},
         1,
         "oszibel: fehlt/k.wav: Cannot create file \"fehlt/k.wav\". Datei oder Ordner nicht "
         "vorhanden (No such file or directory).\n"},
        {"unwritable points",
         QStringList {"render", "gut.osz", "--picture", "b.png", "--wave", "k.wav", "--points",
                      "fehlt/p.txt"},
         1,
         "oszibel: fehlt/p.txt: Cannot create file \"fehlt/p.txt\". Datei oder Ordner nicht "
         "vorhanden (No such file or directory).\n"},
        // The longest scope has 1073741814 frames (5592.40528125 s at 192000 per second): 4 GiB
        // and 4 bytes, whose RIFF size (the file's less 8) still fits 32 bits.
        {"a scope one frame beyond 4 GiB",
         {"render", "gut.osz", "--scope", "s.wav", "--rate", "192000", "--seconds", "5592.405286"},
         1,
         "oszibel: s.wav: Die Audiodaten wären größer als 4 GiB"},
        {"no output option", {"render", "gut.osz"}, 2, "oszibel: Mindestens eine Ausgabe angeben"},
        {"unknown option", QStringList {"render", "gut.osz", "--farbe", "rot"} + outputs, 2,
         "oszibel: Unbekannte Option: --farbe\nAufruf: oszibel"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one folder, so a file left behind by one row also fails the rows after
        // it.
        const ProcessResult run = runProgram(c.arguments, folder.path());
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.standardError.startsWith(c.standardError))
            << run.standardError.toStdString();
        // A refused command line may be followed by the usage text, so only the failures with
        // status 1 are held to a single line.
        if (c.exitCode == 1) {
            EXPECT_EQ(run.standardError.count(QLatin1Char('\n')), 1) << "one line, no usage";
        }
        EXPECT_TRUE(run.standardOutput.isEmpty());
        EXPECT_EQ(namesInFolder(), valueFiles) << "no output and no temporary file is left";
    }
}

// What the folder holds: every file, hidden ones too, with its bytes (only the size of a large
// one, which a failure message could not show anyway).
std::map<QString, std::string> folderContents(const QString &folder)
{
    // The map is ordered by file name, so two states of a folder can be compared as a whole,
    // whatever order the files were created in.
    std::map<QString, std::string> contents;
    // QDir leaves out names that start with a dot unless asked for hidden files, and a temporary
    // file could have such a name.
    for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
        contents[file.fileName()] = file.size() > 4096 ? std::to_string(file.size()) + " bytes"
                                                       : ProgramFixture::fileBytes(file.filePath());
    }
    return contents;
}

// One output into another or into the value file would lose a file while reporting success.
// The value file here fails while computing, so the refusal has to come before that.
TEST_F(BatchRenderTest, TheSameFileTwiceIsRefusedBeforeAnythingIsComputed)
{
    // The carrier frequency 0 divides by zero at the first point.
    WriteValueFile(path("fehler.osz").toStdString(),
                   valueFile("modulierter Sinus", [](CurveParameters &p) { p.Frequency1 = 0; }),
                   ",");
    const std::map<QString, std::string> before = folderContents(folder.path());
    const struct
    {
        const char *name;
        QStringList arguments;
        QString message;
    } cases[] = {
        {"picture and points",
         {"render", "fehler.osz", "--picture", "out.bmp", "--points", "./out.bmp"},
         "oszibel: Zwei Ausgaben in dieselbe Datei: out.bmp (--picture) und ./out.bmp "
         "(--points)\n"},
        {"sound and scope",
         {"render", "fehler.osz", "--wave", "s.wav", "--scope", "./s.wav"},
         "oszibel: Zwei Ausgaben in dieselbe Datei: s.wav (--wave) und ./s.wav (--scope)\n"},
        {"points into the value file",
         {"render", "fehler.osz", "--points", "fehler.osz"},
         "oszibel: Die Ausgabe fehler.osz (--points) ist die Wertedatei fehler.osz\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The rows write one file in two ways, "out.bmp" and "./out.bmp", so comparing the names
        // as text would not find the clash.
        const ProcessResult run = runProgram(c.arguments, folder.path());
        // Computing this value file would end with status 1 and the division error, so status 2
        // also shows that the refusal came first.
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.standardError.startsWith(c.message)) << run.standardError.toStdString();
        EXPECT_EQ(folderContents(folder.path()), before);
    }
}

// How much the process has written so far, from the kernel's count.
long long bytesWritten(qint64 pid)
{
    // Each line of this Linux file is a key with its colon and a number, such as "wchar: 4096",
    // which the loop reads as a pair.
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value) {
        // wchar counts the bytes handed to write calls, whether or not they have reached the disk
        // yet.
        if (key == "wchar:")
            return value;
    }
    // The file could not be read, for instance because the process has gone. The value is below
    // any threshold, so the caller keeps waiting and then notices the end itself.
    return -1;
}

// An interrupted or killed run leaves no file at all, and the old output stays as it was.
// The scope is the longest the command takes, so these rows also show it is accepted.
TEST_F(BatchRenderTest, AnInterruptedRunLeavesNothing)
{
    WriteValueFile(path("w.osz").toStdString(), valueFile("Sinus", [](CurveParameters &) {}), ",");
    // An earlier output under the same name, which the interrupted run must not touch.
    QFile old(path("big.wav"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old sound");
    old.close();
    const std::map<QString, std::string> before = folderContents(folder.path());
    const bool unnamedFiles = testing::hasUnnamedFiles(folder.path().toStdString());
    for (const int signalNumber : {SIGINT, SIGTERM, SIGKILL}) {
        SCOPED_TRACE(strsignal(signalNumber));
        // SIGKILL cannot be caught, so the program has no chance to clean up. Only a file that
        // never had a name disappears by itself when the process ends, and not every file system
        // offers that.
        if (signalNumber == SIGKILL && !unnamedFiles) {
            std::fprintf(stderr, "SIGKILL skipped: %s has no unnamed files (O_TMPFILE)\n",
                         qPrintable(folder.path()));
            continue;
        }
        QProcess process;
        // Started without runProgram, which would wait for the end and leave no moment to send the
        // signal.
        prepareProcess(process, folder.path());
        // 5592.40528125 * 192000 is exactly 1073741814 frames, hence 44 + 4 * 1073741814 =
        // 4294967300 bytes.
        process.start(QStringLiteral(OSZIBEL_BINARY),
                      {"render", "w.osz", "--scope", "big.wav", "--rate", "192000", "--seconds",
                       "5592.40528125"});
        ASSERT_TRUE(process.waitForStarted());
        // Well into the 4 GiB, so the signal comes in the middle of the long write.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        bool finished = false;
        // Waits until 64 MiB, that is 67108864 bytes, have been written, the process has ended or
        // a minute has passed. waitForFinished(5) doubles as the pause between two looks.
        while (!finished && bytesWritten(process.processId()) < (64 << 20)
               && std::chrono::steady_clock::now() < deadline)
            finished = process.waitForFinished(5);
        // A run that has already ended would leave no process to signal and the row would show
        // nothing, so its error output is printed instead.
        ASSERT_FALSE(finished) << process.readAllStandardError().toStdString();
        ::kill(static_cast<pid_t>(process.processId()), signalNumber);
        ASSERT_TRUE(process.waitForFinished(60'000));
        // QProcess reports death by a signal as CrashExit. A program that caught the signal and
        // then exited with a code of its own would fail here.
        EXPECT_EQ(process.exitStatus(), QProcess::CrashExit) << "ends by the signal";
        EXPECT_EQ(folderContents(folder.path()), before);
    }
}

// Every pair of outputs, with a failure of the second in every place it can fail: the
// command ends with status 1 and the folder is as it was, whether the first output is new
// or replaces an old file. A failure at commit comes after the first output may already have
// its name, which must then be put back.
TEST_F(BatchRenderTest, AFailureAnywhereLeavesEveryOutputAsItWas)
{
    // One kind of output: a label for messages, the option that asks for it and the file name it
    // gets.
    struct Output
    {
        const char *name;
        const char *option;
        const char *file;
    };
    // Both pictures use the same option and cannot be combined. That leaves 5 * 4 - 2 = 18 ordered
    // pairs, and with four places and an old file or none the test makes 144 runs.
    const Output outputs[] = {
        {"raster picture", "--picture", "bild.png"},
        {"vector picture", "--picture", "bild.svg"},
        {"sound", "--wave", "klang.wav"},
        {"points", "--points", "punkte.txt"},
        {"scope", "--scope", "oszi.wav"},
    };
    enum class Place { MissingFolder, WriteProtected, Computing, Commit };
    const struct
    {
        const char *name;
        Place place;
    } places[] = {
        {"missing folder", Place::MissingFolder},
        {"write-protected target", Place::WriteProtected},
        {"while computing", Place::Computing},
        {"at commit", Place::Commit},
    };
    // Root may write anything: the write-protected rows run as the unprivileged user, who
    // must reach the folder and replace the old outputs in it.
    QFile::setPermissions(folder.path(), QFileDevice::Permissions(0x7777));
    // Creates or replaces a file that every user may read and write. The permissions are set
    // explicitly because the umask could take some of them away.
    const auto writeFile = [this](const QString &name, const std::string &bytes) {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        file.close();
        file.setPermissions(QFileDevice::Permissions(0x6666));
    };
    writeFile("w.osz",
              formatValueFile(valueFile("Lissajou",
                                        [](CurveParameters &p) {
                                            p.Loops = 300;
                                            p.Antialias = true;
                                        }),
                              ","));
    // Its carrier frequency 0 makes the computation fail, which serves the Computing rows.
    writeFile(
        "fehler.osz",
        formatValueFile(
            valueFile("modulierter Sinus", [](CurveParameters &p) { p.Frequency1 = 0; }), ","));
    // The value files are written anew from this copy before each run. They have to stay within
    // 4096 bytes, because folderContents keeps only the size of a larger file.
    const std::map<QString, std::string> valueFiles = folderContents(folder.path());
    for (const Output &first : outputs) {
        for (const Output &failing : outputs) {
            // Skips an output paired with itself and the two pictures paired with each other. The
            // QByteArray makes this a comparison of text; two plain char pointers would be
            // compared by address.
            if (&first == &failing || QByteArray(first.option) == failing.option)
                continue;
            for (const auto &place : places) {
                for (const bool firstExists : {false, true}) {
                    SCOPED_TRACE(::testing::Message()
                                 << first.name << (firstExists ? " (replacing a file)" : "")
                                 << ", then " << failing.name << " failing: " << place.name);
                    // Clears what the previous run used or left. A write-protected file goes too,
                    // since on Unix removing it takes write permission on the folder and not on
                    // the file.
                    for (const QString &name : QDir(folder.path()).entryList(QDir::Files))
                        QFile::remove(path(name));
                    for (const auto &[name, bytes] : valueFiles)
                        writeFile(name, bytes);
                    if (firstExists)
                        writeFile(first.file, "old first");
                    QString failingFile = failing.file;
                    ProcessSetup setup;
                    QString valueFilePath = "w.osz";
                    // arg replaces both occurrences of %1, so the name appears at the start and
                    // again inside the quotes. The reason for the failure is added in the switch.
                    QString expected = QString("oszibel: %1: Cannot create file \"%1\". ");
                    switch (place.place) {
                    case Place::MissingFolder:
                        // No folder "fehlt" is ever created, so the file cannot be opened there.
                        failingFile = "fehlt/" + failingFile;
                        expected = expected.arg(failingFile)
                            + "Datei oder Ordner nicht vorhanden (No such file or directory).\n";
                        break;
                    case Place::WriteProtected:
                        // Must come before the permissions are taken away, because writeFile makes
                        // the file writable again.
                        writeFile(failing.file, "old protected");
                        QFile::setPermissions(path(failing.file),
                                              QFileDevice::ReadOwner | QFileDevice::ReadGroup
                                                  | QFileDevice::ReadOther);
                        setup.unprivileged = true;
                        expected = expected.arg(failingFile)
                            + "Zugriff verweigert (Permission denied).\n";
                        break;
                    case Place::Computing:
                        // The failure comes from the value file, so the message names that file
                        // and the template with the output's name is dropped.
                        valueFilePath = "fehler.osz";
                        expected = "oszibel: fehler.osz: Floating point division by zero.\n";
                        break;
                    case Place::Commit:
                        // Only the rename to the second output's name fails, so everything before
                        // it, computing and writing included, goes through.
                        setup.failingRename = failing.file;
                        expected = expected.arg(failingFile)
                            + "Der Datenträger meldet einen Ein-/Ausgabefehler (Input/output "
                              "error).\n";
                        break;
                    }
                    // Taken after the switch, so it includes the protected old file and the first
                    // output's old content, both of which must survive.
                    const std::map<QString, std::string> before = folderContents(folder.path());
                    const ProcessResult run = runProgram({"render", valueFilePath, first.option,
                                                          first.file, failing.option, failingFile},
                                                         folder.path(), setup);
                    EXPECT_EQ(run.exitCode, 1);
                    // The complete text is compared, which also rules out a second message, such
                    // as one about putting the first output back.
                    EXPECT_EQ(run.standardError, expected);
                    EXPECT_EQ(folderContents(folder.path()), before);
                }
            }
        }
    }
}

// Help and version are results and not errors, so they end with status 0 and go to standard
// output.
TEST_F(BatchRenderTest, HelpAndVersionGoToStandardOutput)
{
    for (const QStringList &arguments :
         {QStringList {"--help"}, QStringList {"render", "--help"}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const ProcessResult help = runProgram(arguments, folder.path());
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_TRUE(help.standardOutput.startsWith("Aufruf: oszibel [Qt-Optionen] [WERTE.osz]\n"
                                                   "       oszibel render WERTE.osz"));
        EXPECT_TRUE(help.standardError.isEmpty()) << help.standardError.toStdString();
        // Each option is explained under the name of its argument that the usage gives it.
        const QString usage = help.standardOutput.section(QStringLiteral("\n\n"), 0, 0);
        // The usage ends at the first blank line; everything after that counts as explanation.
        const QString explanation = help.standardOutput.section(QStringLiteral("\n\n"), 1);
        // Matches an option together with the capitalised name of its argument. Options without an
        // argument are not matched and so not checked.
        const QRegularExpression option(QStringLiteral("(--[a-z]+) ([A-ZÄÖÜ]+[A-Za-zÄÖÜ]*)"));
        int options = 0;
        for (const QRegularExpressionMatch &match : option.globalMatch(usage)) {
            SCOPED_TRACE(match.captured(0).toStdString());
            // Looks for option and argument name as one piece, so an explanation that uses another
            // argument name fails as well as a missing one.
            EXPECT_TRUE(explanation.contains(match.captured(0)));
            ++options;
        }
        // Without a lower bound the loop would also pass if the pattern matched nothing, for
        // example after a change to the layout of the usage.
        EXPECT_GE(options, 6) << usage.toStdString();
    }
    const ProcessResult help = runProgram({"--help"}, folder.path());
    EXPECT_TRUE(help.standardOutput.contains("--points"));
    const ProcessResult version = runProgram({"--version"}, folder.path());
    EXPECT_EQ(version.exitCode, 0);
    // An exact comparison, so it has to be updated together with the program's version number.
    EXPECT_EQ(version.standardOutput, QStringLiteral("Oszibel 3.7.0.0\n"));
}

} // namespace
} // namespace oszibel
