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

// PNG, SVG and PDF first, then every format the dialog offers together and each of the
// others, films last; no Windows metafiles, which cannot be written.
const QString PictureFilter = QStringLiteral(
    "PNG-Bild (*.png)|*.png|SVG-Vektorbild (*.svg)|*.svg|PDF-Dokument (*.pdf)|*.pdf|"
    "All (*.png;*.svg;*.pdf;*.jpg;*.jpeg;*.bmp;*.ico;*.gif;*.mp4;*.webm)|"
    "*.png;*.svg;*.pdf;*.jpg;*.jpeg;*.bmp;*.ico;*.gif;*.mp4;*.webm|"
    "JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp|"
    "Icons (*.ico)|*.ico|GIF-Film (*.gif)|*.gif|MP4-Film (*.mp4)|*.mp4|"
    "WebM-Film (*.webm)|*.webm|Alle Dateien|*.*");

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
    // Enter alone in the second run must not replace the picture just saved: it opens in the
    // first one's folder with no name filled in.
    const std::vector<ScriptedDialogs::FileRequest> expected = {
        {Dialogs::FileMode::SavePicture, PictureFilter, QString()},
        {Dialogs::FileMode::SavePicture, PictureFilter, QFileInfo(first).absolutePath() + '/'},
    };
    EXPECT_EQ(dialogs.fileDialogs(), expected);
    EXPECT_EQ(readBack(fileBytes(first)).image, graphPicture());
    EXPECT_EQ(readBack(fileBytes(second)).image, pictureWindowPicture());

    // The next "Bild speichern" offers the name confirmed last.
    dialogs.cancelFileName();
    dialogs.cancelFileName();
    clickSave();
    ASSERT_EQ(dialogs.fileDialogs().size(), 4u);
    EXPECT_EQ(dialogs.fileDialogs()[2].initialName, second);
    EXPECT_EQ(dialogs.fileDialogs()[3].initialName, QFileInfo(second).absolutePath() + '/');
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

// The same name in the second run names the file the first run wrote: the dialog asks before
// replacing it, and after "no" the user names another file.
TEST_F(PictureSaving, TheSameNameTwiceAsksBeforeReplacing)
{
    const struct
    {
        const char *name;
        bool replace;
    } cases[] = {{"yes", true}, {"no", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = folderPath((std::string("bild-") + c.name + ".bmp").c_str());
        const QString other = folderPath((std::string("anders-") + c.name + ".bmp").c_str());
        dialogs.clearRecords();
        dialogs.confirmFileName(file);
        dialogs.confirmFileName(file);
        if (c.replace) {
            dialogs.replaceExistingFile();
        } else {
            dialogs.keepExistingFile();
            dialogs.confirmFileName(other);
        }
        clickSave();
        EXPECT_EQ(dialogs.replaceQuestions(), std::vector<QString> {file});
        EXPECT_EQ(readBack(fileBytes(file)).image,
                  c.replace ? pictureWindowPicture() : graphPicture());
        EXPECT_EQ(QFileInfo::exists(other), !c.replace);
        if (!c.replace) {
            EXPECT_EQ(readBack(fileBytes(other)).image, pictureWindowPicture());
        }
    }
}

TEST_F(PictureSaving, TheNamesExtensionChoosesTheFormat)
{
    const struct
    {
        const char *name;
        QByteArray format;
        QSize size; // an icon holds at most 256 pixels a side
    } cases[] = {{"bild.jpg", "jpeg", {1009, 753}}, {"bild.JPEG", "jpeg", {1009, 753}},
                 {"bild.png", "png", {1009, 753}},  {"bild.bmp", "bmp", {1009, 753}},
                 {"bild.ico", "ico", {256, 191}},   {"bild", "bmp", {1009, 753}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.cancelFileName();
        dialogs.confirmFileName(folderPath(c.name));
        clickSave();
        const std::string bytes = fileBytes(folderPath(c.name));
        const ReadBack back = readBack(bytes);
        EXPECT_EQ(back.format, c.format);
        EXPECT_EQ(back.image.size(), c.size);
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

// A Windows metafile cannot be written here: a name typed with such an extension is refused
// with a German message rather than given a bitmap, and the command ends there.
TEST_F(PictureSaving, MetafileNamesAreRefused)
{
    for (const char *name : {"graph.emf", "graph.WMF"}) {
        SCOPED_TRACE(name);
        dialogs.clearRecords();
        dialogs.confirmFileName(folderPath(name));
        clickSave();
        EXPECT_EQ(errorTexts(),
                  QStringList {"Windows-Metadateien (.emf, .wmf) kann Oszibel nicht schreiben; "
                               "bitte ein anderes Format wählen, etwa PNG oder SVG."});
        EXPECT_FALSE(QFileInfo::exists(folderPath(name)));
        EXPECT_EQ(dialogs.fileDialogs().size(), 1u) << "the second run does not happen";
    }
}

} // namespace
} // namespace oszibel::testing
