#include "tests/picturewindows/PictureWindowFixture.h"

#include "app/TForm2.h"
#include "app/TForm4.h"
#include "curve/CurveKind.h"
#include "tests/support/FilmReader.h"

#include <QDir>

#include <gtest/gtest.h>

#include <numeric>

namespace oszibel::testing {
namespace {

// "Bild speichern" with the names of films: the picture window's curve builds up over 10 s at
// 30 frames a second, the graph window's bitmap becomes a film of one frame.
class FilmSaving : public PictureWindowFixture
{
protected:
    // The default "Sinus", drawn by the "Bild" command: 1000 single pixels from left to right,
    // so that the curve grows steadily.
    void drawPicture()
    {
        program.Form1->setSelectorTextWithoutChange(QStringLiteral("Sinus"));
        p.KindChanged = true;
        program.Form1->SpeedButton3Click();
        ASSERT_TRUE(errorTexts().isEmpty()) << errorTexts().join(u'\n').toStdString();
    }

    void save(const std::optional<QString> &graphName, const std::optional<QString> &pictureName)
    {
        graphName ? dialogs.confirmFileName(*graphName) : dialogs.cancelFileName();
        pictureName ? dialogs.confirmFileName(*pictureName) : dialogs.cancelFileName();
        program.Form1->SpeedButton5Click();
    }

    QStringList namesInFolder() const { return QDir(workingFolder->path()).entryList(QDir::Files); }
};

int inkCount(const QImage &image)
{
    return static_cast<int>(inkOf(image).size());
}

TEST_F(FilmSaving, ThePictureWindowsCurveBuildsUpInTenSeconds)
{
    drawPicture();
    const QString name = folderPath("aufbau.gif");
    save(std::nullopt, name);
    EXPECT_TRUE(errorTexts().isEmpty()) << errorTexts().join(u'\n').toStdString();

    ASSERT_EQ(dialogs.progressDialogs().size(), 1u);
    const ScriptedDialogs::ProgressRecord &shown = dialogs.progressDialogs().front();
    EXPECT_EQ(shown.text, QStringLiteral("Film speichern: ") + name);
    EXPECT_EQ(shown.total, 300);
    std::vector<std::int64_t> everyFrame(300);
    std::iota(everyFrame.begin(), everyFrame.end(), 1);
    EXPECT_EQ(shown.reports, everyFrame);

    const DecodedFilm film
        = decodeFilm(name.toStdString(), [](int k) { return k == 0 || k == 149 || k == 299; });
    EXPECT_EQ(film.videoCodec, "gif");
    EXPECT_EQ(film.frameCount, 300);
    ASSERT_EQ(film.frames.size(), 3u);
    const QImage &picture = program.Form4->picture();
    EXPECT_EQ(differingPixels(film.frames[2], picture), 0) << "the film ends on the picture";
    // 1000 points as single pixels: frame k shows ceil(k * 1000 / 300) of them.
    EXPECT_EQ(inkCount(picture), 1000);
    EXPECT_EQ(inkCount(film.frames[0]), 4);
    EXPECT_EQ(inkCount(film.frames[1]), 500);
}

TEST_F(FilmSaving, StoppingLeavesNoFilmAndAnOldFileWhole)
{
    drawPicture();
    const struct
    {
        const char *name;
        bool oldFile;
    } cases[] = {{"neu.mp4", false}, {"alt.webm", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = folderPath(c.name);
        if (c.oldFile) {
            QFile old(name);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("the old film");
        }
        const QStringList before = namesInFolder();
        dialogs.clearRecords();
        if (c.oldFile)
            dialogs.replaceExistingFile();
        dialogs.stopProgressAt(5);
        save(std::nullopt, name);
        EXPECT_TRUE(errorTexts().isEmpty()) << "stopping is no failure";
        ASSERT_EQ(dialogs.progressDialogs().size(), 1u);
        EXPECT_EQ(dialogs.progressDialogs().front().reports,
                  (std::vector<std::int64_t> {1, 2, 3, 4, 5}));
        EXPECT_EQ(namesInFolder(), before);
        if (c.oldFile) {
            EXPECT_EQ(fileBytes(name), "the old film");
        }
    }
}

TEST_F(FilmSaving, TheGraphWindowsBitmapIsAFilmOfOneFrame)
{
    // Marks in the graph window's bitmap; the picture window stays cleared.
    for (int x = 100; x < 200; ++x) {
        program.Form2->Image1.setPixel(x, 50, 0x000000FF);
        program.Form2->Image1.setPixel(x, 60, ColorBlack);
    }
    const struct
    {
        const char *name;
        const char *codec;
        QSize size;
    } cases[] = {{"graph.gif", "gif", QSize(1009, 753)}, {"graph.mp4", "h264", QSize(1010, 754)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clearRecords();
        save(folderPath(c.name), std::nullopt);
        EXPECT_TRUE(errorTexts().isEmpty()) << errorTexts().join(u'\n').toStdString();
        EXPECT_TRUE(dialogs.progressDialogs().empty()) << "one frame needs no progress";
        const DecodedFilm film = decodeFilm(folderPath(c.name).toStdString());
        EXPECT_EQ(film.videoCodec, c.codec);
        ASSERT_EQ(film.frameCount, 1);
        EXPECT_EQ(film.frames.at(0).size(), c.size);
        if (QByteArray(c.codec) == "gif") {
            EXPECT_EQ(differingPixels(film.frames[0], program.Form2->picture()), 0);
        }
    }

    // A picture window without a curve has only its white image to show: never shown, or
    // cleared by a "Bild" command while it was open that found no curve kind to draw.
    const auto savesWhiteStill = [&](const char *name) {
        SCOPED_TRACE(name);
        dialogs.clearRecords();
        save(std::nullopt, folderPath(name));
        EXPECT_TRUE(dialogs.progressDialogs().empty());
        const DecodedFilm still = decodeFilm(folderPath(name).toStdString());
        EXPECT_EQ(still.frameCount, 1);
        ASSERT_EQ(still.frames.size(), 1u);
        EXPECT_TRUE(isWhite(still.frames[0]));
    };
    savesWhiteStill("leer.gif");
    drawPicture();
    program.Form1->setSelectorTextWithoutChange(
        QString::fromUtf8(PromptText.data(), static_cast<qsizetype>(PromptText.size())));
    program.Form1->SpeedButton3Click();
    ASSERT_TRUE(program.Form4->isVisible());
    ASSERT_TRUE(isWhite(program.Form4->picture()));
    savesWhiteStill("geleert.gif");
}

} // namespace
} // namespace oszibel::testing
