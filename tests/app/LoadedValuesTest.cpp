// A value file loaded in the window gives what the command-line mode gives for it: the
// picture's points are those of "oszibel render FILE --points", and saving right after loading
// writes the file's values again.
#include "tests/support/ProgramFixture.h"
#include "tests/support/ScriptRun.h"

#include "values/ValueFile.h"

#include <QGroupBox>
#include <QTemporaryDir>
#include <QToolButton>

#include <functional>

namespace oszibel {
namespace {

using testing::ProgramFixture;

std::string renderedPoints(const QString &valueFile, const QString &pointFile)
{
    const testing::ScriptRun run = testing::runAsScript(
        {QStringLiteral("render"), valueFile, QStringLiteral("--points"), pointFile}, {}, 120'000);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    return ProgramFixture::fileBytes(pointFile);
}

ValueFileContent valueFile(const char *kind, const std::function<void(CurveParameters &)> &change)
{
    ValueFileContent content;
    content.kindText = kind;
    CurveParameters &p = content.parameters;
    p.Loops = 300;
    p.Steps = 1;
    p.Amplitude1 = 120;
    p.Amplitude2 = 80;
    p.Frequency1 = 3;
    p.Frequency2 = 2;
    p.Phase1 = 0.5;
    p.Phase2 = 1.25;
    p.Fade1 = 1.5;
    p.Fade2 = 2.5;
    p.PenWidth = 2;
    p.PenColor = 0x0000FF00;
    change(p);
    content.sinusComment = "Sinus-Notiz";
    content.lissajouComment = "Lissajou-Notiz ä";
    content.modulierterSinusComment = "moduliert";
    return content;
}

struct Row
{
    const char *name;
    ValueFileContent content;
    const char *fileSeparator; // the separator of the user who wrote the file
    const char *userSeparator; // this user's
    const char *kindBefore; // what the selector showed before the load
};

class LoadedValuesTest : public ::testing::Test
{
protected:
    QString path(const char *name) const { return m_folder.filePath(QString::fromUtf8(name)); }

private:
    QTemporaryDir m_folder;
};

TEST_F(LoadedValuesTest, APictureAndASaveAfterLoadingUseExactlyTheFilesSet)
{
    // A step that rounds to 4 never meets t = 0, where the fade would divide by zero.
    const Row rows[] = {
        {"Lissajou with fade and lines, comma file",
         valueFile("Lissajou",
                   [](CurveParameters &p) {
                       p.Steps = 3.6;
                       p.FadeOn = true;
                       p.Antialias = true;
                   }),
         ",", ",", "Sinus"},
        {"Sinus as pixels in a colour without a name, point file",
         valueFile("Sinus",
                   [](CurveParameters &p) {
                       p.Amplitude1 = 90;
                       p.Frequency1 = 2.5;
                       p.PenColor = 0x00123456;
                   }),
         ".", ",", "Bitte auswählen:"},
        {"modulated sine in red with lines, comma file read by a point user",
         valueFile("modulierter Sinus",
                   [](CurveParameters &p) {
                       p.Steps = 0.75;
                       p.Frequency1 = 50;
                       p.Frequency2 = 10;
                       p.PenColor = 0x000000FF;
                       p.Antialias = true;
                   }),
         ",", ".", "Lissajou"},
        {"modulated sine with fade, point file",
         valueFile("modulierter Sinus",
                   [](CurveParameters &p) {
                       p.Steps = 4.2;
                       p.Frequency1 = 40;
                       p.Frequency2 = 8;
                       p.FadeOn = true;
                   }),
         ".", ".", "Sinus"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString file = path("werte.osz");
        WriteValueFile(file.toStdString(), row.content, row.fileSeparator);
        const std::string expectedPoints = renderedPoints(file, path("render.txt"));
        ASSERT_FALSE(expectedPoints.empty());

        ProgramFixture f(QString::fromLatin1(row.userSeparator));
        if (QString::fromUtf8(row.kindBefore) != QStringLiteral("Bitte auswählen:"))
            f.pickSelectorItem(QString::fromUtf8(row.kindBefore));
        f.dialogs.confirmFileName(file);
        f.click(f.form.SpeedButton6); // "Werte laden"
        EXPECT_TRUE(f.dialogs.boxes().empty());
        EXPECT_TRUE(f.dialogs.colorDialogs().empty());
        EXPECT_EQ(f.form.selectorText().toStdString(), row.content.kindText);
        EXPECT_FALSE(f.p.KindChanged);

        f.click(f.form.SpeedButton3); // "Bild"
        EXPECT_TRUE(f.dialogs.boxes().empty());
        EXPECT_TRUE(ProgramFixture::fileBytes(ProgramFixture::pointFile()) == expectedPoints)
            << "the picture's points differ from those of the command-line mode";

        // The row before saved under this name: gone first, or the dialog would ask to replace.
        QFile::remove(path("gespeichert.osz"));
        f.dialogs.confirmFileName(path("gespeichert.osz"));
        f.click(f.form.SpeedButton4); // "Werte speichern"
        EXPECT_EQ(ProgramFixture::fileBytes(path("gespeichert.osz")),
                  formatValueFile(row.content, row.userSeparator));

        // A change of kind and back reads the panel again, which shows the file's values. A
        // colour field that is not black asks for a colour: the same one is confirmed.
        f.pickSelectorItem(row.content.kindText == "Sinus" ? QStringLiteral("Lissajou")
                                                           : QStringLiteral("Sinus"));
        f.pickSelectorItem(QString::fromStdString(row.content.kindText));
        f.dialogs.confirmColor(row.content.parameters.PenColor);
        QFile::remove(ProgramFixture::pointFile());
        f.click(f.form.SpeedButton3);
        EXPECT_TRUE(f.dialogs.boxes().empty());
        EXPECT_TRUE(ProgramFixture::fileBytes(ProgramFixture::pointFile()) == expectedPoints)
            << "after a change of kind and back";
    }
}

} // namespace
} // namespace oszibel
