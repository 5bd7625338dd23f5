#include "app/Program.h"
#include "app/TForm1.h"
#include "app/TForm4.h"
#include "tests/support/ProgramFixture.h"
#include "values/ValueFile.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace oszibel {
namespace {

using testing::ProgramFixture;

struct ProcessResult
{
    int exitCode = -1;
    QString standardOutput;
    QString standardError;
};

// The program as a script runs it: no display, no Qt platform chosen.
ProcessResult runProgram(const QStringList &arguments, const QString &workingDirectory)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingDirectory);
    process.start(QStringLiteral(OSZIBEL_BINARY), arguments);
    if (!process.waitForFinished(120'000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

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
    change(p);
    return content;
}

class BatchRenderTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return folder.filePath(name); }
    QStringList namesInFolder() const { return QDir(folder.path()).entryList(QDir::Files); }

    QTemporaryDir folder;
};

// What the windows give for a value file: loaded with "Werte laden", drawn with "Bild" (whose
// refresh takes Loops from the kind's field, so the field holds the file's value), saved with
// "Audio speichern".
struct WindowOutputs
{
    std::string points;
    std::string wave;
    QImage picture;
};

QLineEdit *loopsField(TForm1 &form, const std::string &kind)
{
    if (kind == "Lissajou")
        return form.Edit32;
    if (kind == "Sinus")
        return form.Edit2;
    return form.Edit45;
}

WindowOutputs windowOutputs(const ValueFileContent &content, const QString &valueFilePath,
                            const QString &folder)
{
    // The picture window writes "temp.txt" into the program's own working folder.
    ProgramFixture f({.showControlWindow = false});
    TForm1 &form = f.form;
    form.ComboBox1->setCurrentText(QString::fromStdString(content.kindText));
    form.ComboBox1Change();
    loopsField(form, content.kindText)->setText(QString::number(content.parameters.Loops));

    f.dialogs.confirmFileName(valueFilePath);
    form.SpeedButton6Click();
    form.SpeedButton3Click();

    f.dialogs.confirmFileName(folder + QStringLiteral("/fenster"));
    form.Button1Click();
    EXPECT_TRUE(f.dialogs.boxes().empty());
    return {ProgramFixture::fileBytes(f.folderPath("temp.txt")),
            ProgramFixture::fileBytes(folder + QStringLiteral("/fenster.wav")),
            f.program.Form4->picture().convertToFormat(QImage::Format_RGB32)};
}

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
        ASSERT_GT(expected.points.size(), 0u);
        ASSERT_GT(expected.wave.size(), 46u);

        const ProcessResult run = runProgram({"render", valuePath, "--picture", "bild.bmp",
                                              "--wave", "klang.wav", "--points", "punkte.txt"},
                                             caseFolder.path());
        ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
        EXPECT_TRUE(run.standardOutput.isEmpty());
        EXPECT_TRUE(run.standardError.isEmpty());
        EXPECT_EQ(ProgramFixture::fileBytes(caseFolder.filePath(QStringLiteral("punkte.txt"))),
                  expected.points);
        EXPECT_EQ(ProgramFixture::fileBytes(caseFolder.filePath(QStringLiteral("klang.wav"))),
                  expected.wave);
        const QImage picture(caseFolder.filePath(QStringLiteral("bild.bmp")));
        ASSERT_FALSE(picture.isNull());
        EXPECT_TRUE(picture.convertToFormat(QImage::Format_RGB32) == expected.picture)
            << "the picture differs from the picture window's image";
    }
}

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
    EXPECT_EQ(namesInFolder(), (QStringList {"b.png", "w.osz"})) << "no point file is left";

    ASSERT_EQ(runProgram({"render", "w.osz", "--picture", "b.jpg"}, folder.path()).exitCode, 0);
    EXPECT_TRUE(ProgramFixture::fileBytes(path("b.jpg")).starts_with("\xFF\xD8\xFF"));
}

TEST_F(BatchRenderTest, FailuresExplainThemselvesAndLeaveNoFile)
{
    WriteValueFile(path("gut.osz").toStdString(), valueFile("Sinus", [](CurveParameters &) {}),
                   ",");
    WriteValueFile(path("fade.osz").toStdString(),
                   valueFile("Lissajou",
                             [](CurveParameters &p) {
                                 p.Loops = 2;
                                 p.Steps = 1;
                                 p.FadeOn = true;
                             }),
                   ",");
    WriteValueFile(path("keine-art.osz").toStdString(),
                   valueFile("Anleitung", [](CurveParameters &) {}), ",");
    QFile bad(path("kaputt.osz"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("Sinus\r\nviele\r\n");
    bad.close();

    const QStringList valueFiles = namesInFolder();
    const QStringList outputs = {"--picture", "b.png", "--wave", "k.wav", "--points", "p.txt"};
    // Every message names the file it concerns, so that a script rendering many files shows
    // which one failed; the message itself is the error box's.
    const struct
    {
        const char *name;
        QStringList arguments;
        int exitCode;
        QString standardError; // the start of it
    } cases[] = {
        {"missing value file", QStringList {"render", "fehlt.osz"} + outputs, 1,
         "oszibel: fehlt.osz: File not found.\n"},
        {"line that does not convert", QStringList {"render", "kaputt.osz"} + outputs, 1,
         "oszibel: kaputt.osz: 'viele' is not a valid integer value.\n"},
        {"numeric error", QStringList {"render", "fade.osz"} + outputs, 1,
         "oszibel: fade.osz: Floating point division by zero.\n"},
        {"numeric error of the sound alone",
         {"render", "fade.osz", "--wave", "k.wav"},
         1,
         "oszibel: fade.osz: Floating point division by zero.\n"},
        {"no curve kind", QStringList {"render", "keine-art.osz"} + outputs, 1,
         "oszibel: keine-art.osz: Bitte erst eine Art auswählen.\n"},
        {"unwritable picture",
         QStringList {"render", "gut.osz", "--wave", "k.wav", "--points", "p.txt", "--picture",
                      "fehlt/b.png"},
         1,
         "oszibel: fehlt/b.png: Cannot create file \"fehlt/b.png\". No such file or "
         "directory.\n"},
        {"unwritable wave",
         QStringList {"render", "gut.osz", "--picture", "b.png", "--points", "p.txt", "--wave",
                      "fehlt/k.wav"},
         1,
         "oszibel: fehlt/k.wav: Cannot create file \"fehlt/k.wav\". No such file or "
         "directory.\n"},
        {"unwritable points",
         QStringList {"render", "gut.osz", "--picture", "b.png", "--wave", "k.wav", "--points",
                      "fehlt/p.txt"},
         1,
         "oszibel: fehlt/p.txt: Cannot create file \"fehlt/p.txt\". No such file or "
         "directory.\n"},
        {"no output option", {"render", "gut.osz"}, 2, "oszibel: Mindestens eine Ausgabe angeben"},
        {"unknown option", QStringList {"render", "gut.osz", "--farbe", "rot"} + outputs, 2,
         "oszibel: Unbekannte Option: --farbe\nAufruf: oszibel"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessResult run = runProgram(c.arguments, folder.path());
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.standardError.startsWith(c.standardError))
            << run.standardError.toStdString();
        if (c.exitCode == 1) {
            EXPECT_EQ(run.standardError.count(QLatin1Char('\n')), 1) << "one line, no usage";
        }
        EXPECT_TRUE(run.standardOutput.isEmpty());
        EXPECT_EQ(namesInFolder(), valueFiles) << "no output and no temporary file is left";
    }
}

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
        const QString explanation = help.standardOutput.section(QStringLiteral("\n\n"), 1);
        const QRegularExpression option(QStringLiteral("(--[a-z]+) ([A-ZÄÖÜ]+[A-Za-zÄÖÜ]*)"));
        int options = 0;
        for (const QRegularExpressionMatch &match : option.globalMatch(usage)) {
            SCOPED_TRACE(match.captured(0).toStdString());
            EXPECT_TRUE(explanation.contains(match.captured(0)));
            ++options;
        }
        EXPECT_GE(options, 6) << usage.toStdString();
    }
    const ProcessResult help = runProgram({"--help"}, folder.path());
    EXPECT_TRUE(help.standardOutput.contains("--points"));
    const ProcessResult version = runProgram({"--version"}, folder.path());
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.standardOutput, QStringLiteral("Oszibel 3.7.0.0\n"));
}

} // namespace
} // namespace oszibel
