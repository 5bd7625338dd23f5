#include "tests/picturewindows/PictureWindowFixture.h"

#include "app/TForm2.h"
#include "app/TForm4.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QTest>
#include <QToolButton>

namespace oszibel::testing {
namespace {

const QString PictureFilter = QStringLiteral(
    "All (*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)|*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf|JPEG Image "
    "File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp|Icons "
    "(*.ico)|*.ico|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf|GIF-Film "
    "(*.gif)|*.gif|MP4-Film (*.mp4)|*.mp4|WebM-Film (*.webm)|*.webm|Alle Dateien|*.*");

struct ReadBack
{
    QByteArray format;
    QImage image;
};

// Read by Qt's readers, the format decided by the bytes alone.
ReadBack readBack(const std::string &bytes)
{
    QBuffer buffer;
    buffer.setData(QByteArray::fromStdString(bytes));
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    ReadBack result;
    result.format = reader.format();
    result.image = reader.read().convertToFormat(QImage::Format_RGB32);
    return result;
}

// Both windows hold pictures of their own: a red mark in the graph window, a blue one in the
// picture window.
class PictureSaving : public PictureWindowFixture
{
protected:
    PictureSaving()
    {
        program.Form2->Image1.setPixel(10, 10, 0x000000FF);
        program.Form4->Image1.setPixel(20, 20, 0x00FF0000);
        program.Form1->show();
    }

    void clickSave() { QTest::mouseClick(program.Form1->SpeedButton5, Qt::LeftButton); }

    QImage graphPicture() { return program.Form2->picture(); }
    QImage pictureWindowPicture() { return program.Form4->picture(); }
};

TEST_F(PictureSaving, SavesTheGraphPictureFirstThenThePicture)
{
    const QString first = folderPath("graph.bmp");
    const QString second = folderPath("bild.bmp");
    dialogs.confirmFileName(first);
    dialogs.confirmFileName(second);
    clickSave();

    EXPECT_TRUE(errorTexts().isEmpty()) << errorTexts().join(u'\n').toStdString();
    const std::vector<ScriptedDialogs::FileRequest> expected = {
        {Dialogs::FileMode::SavePicture, PictureFilter, QString()},
        {Dialogs::FileMode::SavePicture, PictureFilter, first},
    };
    EXPECT_EQ(dialogs.fileDialogs(), expected) << "the second run offers the first run's name";
    EXPECT_EQ(readBack(fileBytes(first)).image, graphPicture());
    EXPECT_EQ(readBack(fileBytes(second)).image, pictureWindowPicture());
}

TEST_F(PictureSaving, CancellingSkipsOnlyThatPicture)
{
    const struct
    {
        const char *name;
        bool confirmFirst, confirmSecond;
    } cases[] = {
        {"only the second", false, true},
        {"only the first", true, false},
        {"neither", false, false},
    };
    int run = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString first = folderPath(("first" + std::to_string(run) + ".bmp").c_str());
        const QString second = folderPath(("second" + std::to_string(run) + ".bmp").c_str());
        ++run;
        c.confirmFirst ? dialogs.confirmFileName(first) : dialogs.cancelFileName();
        c.confirmSecond ? dialogs.confirmFileName(second) : dialogs.cancelFileName();
        clickSave();
        EXPECT_EQ(QFileInfo::exists(first), c.confirmFirst);
        EXPECT_EQ(QFileInfo::exists(second), c.confirmSecond);
        if (c.confirmFirst) {
            EXPECT_EQ(readBack(fileBytes(first)).image, graphPicture());
        }
        if (c.confirmSecond) {
            EXPECT_EQ(readBack(fileBytes(second)).image, pictureWindowPicture());
        }
    }
    EXPECT_TRUE(errorTexts().isEmpty());
}

TEST_F(PictureSaving, TheSameNameTwiceKeepsThePictureWindowsPicture)
{
    const QString file = folderPath("bild.bmp");
    dialogs.confirmFileName(file);
    dialogs.confirmFileName(file);
    clickSave();
    EXPECT_EQ(readBack(fileBytes(file)).image, pictureWindowPicture());
}

TEST_F(PictureSaving, TheNamesExtensionChoosesTheFormat)
{
    const struct
    {
        const char *name;
        QByteArray format;
    } cases[] = {{"bild.jpg", "jpeg"}, {"bild.JPEG", "jpeg"}, {"bild.png", "png"},
                 {"bild.bmp", "bmp"},  {"bild.wmf", "bmp"},   {"bild", "bmp"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.cancelFileName();
        dialogs.confirmFileName(folderPath(c.name));
        clickSave();
        const std::string bytes = fileBytes(folderPath(c.name));
        const ReadBack back = readBack(bytes);
        EXPECT_EQ(back.format, c.format);
        EXPECT_EQ(back.image.size(), QSize(1009, 753));
        if (c.format == "jpeg") {
            EXPECT_TRUE(bytes.starts_with("\xff\xd8\xff"));
        }
        if (c.format == "bmp") {
            EXPECT_TRUE(bytes.starts_with("BM"));
        }
    }
}

TEST_F(PictureSaving, AFailureEndsTheCommandAndWritesNothing)
{
    const QString missing = folderPath("no such folder/graph.bmp");
    dialogs.confirmFileName(missing);
    clickSave();
    ASSERT_EQ(errorTexts().size(), 1);
    EXPECT_TRUE(errorTexts().front().startsWith(QStringLiteral("Cannot create file")))
        << errorTexts().front().toStdString();
    EXPECT_TRUE(errorTexts().front().endsWith(u'.'));
    EXPECT_EQ(dialogs.fileDialogs().size(), 1u) << "the second run does not happen";
    EXPECT_FALSE(QFileInfo::exists(missing));
}

} // namespace
} // namespace oszibel::testing
