/*
 * Checks how a picture becomes bytes and how those bytes reach a file. Names are mapped to
 * formats, a marked bitmap is encoded and decoded again by Qt, and the fixture then repeats the
 * round trip through real files in a temporary folder. The last tests turn to saves that must
 * fail, for a refused format, a missing folder and a write cut off half way, and compare the disk
 * afterwards with what it held before.
 */
#include "picturefiles/PictureFile.h"

#include "curve/Errors.h"
#include "files/AtomicFile.h"
#include "tests/support/TestFiles.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/resource.h>

namespace oszibel {
namespace {

// A picture with a few coloured marks on white, the size of the picture windows' images.
QImage markedPicture()
{
    // The marks sit in the first pixel, the last one (1008 = 1009 - 1, 752 = 753 - 1) and the
    // middle (504, 376), so an image that comes back cropped, shifted or mirrored no longer equals
    // this one.
    QImage image(1009, 753, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1008, 752, qRgb(0, 0, 255));
    image.setPixel(504, 376, qRgb(0, 128, 0));
    return image;
}

struct Decoded
{
    QByteArray format;
    QImage image;
};

// Decoded by Qt's own readers, with the format taken from the bytes alone.
Decoded decode(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    Decoded decoded;
    // The format has to be asked for before read(): once the only image has been read,
    // QImageReader reports an empty format.
    decoded.format = reader.format();
    decoded.image = reader.read();
    return decoded;
}

TEST(PictureFile, TheExtensionChoosesTheFormat)
{
    // Only what follows the last dot of the file's own name counts, in any case of letters:
    // "bild.emf.png" is a PNG, while the dot in "ordner.jpg/bild" belongs to the folder. No
    // extension, or an empty one as in "bild.", falls back to BMP.
    const struct
    {
        const char *name;
        PictureFormat expected;
    } cases[] = {
        {"bild.bmp", PictureFormat::Bmp},        {"bild.BMP", PictureFormat::Bmp},
        {"bild.png", PictureFormat::Png},        {"Bild.PnG", PictureFormat::Png},
        {"bild.jpg", PictureFormat::Jpeg},       {"bild.JPG", PictureFormat::Jpeg},
        {"bild.jpeg", PictureFormat::Jpeg},      {"bild.Jpeg", PictureFormat::Jpeg},
        {"bild.ico", PictureFormat::Ico},        {"bild.ICO", PictureFormat::Ico},
        {"bild.emf", PictureFormat::Metafile},   {"bild.Wmf", PictureFormat::Metafile},
        {"bild.emf.png", PictureFormat::Png},    {"bild", PictureFormat::Bmp},
        {"bild.jpg.bmp", PictureFormat::Bmp},    {"bild.bmp.jpg", PictureFormat::Jpeg},
        {"ordner.jpg/bild", PictureFormat::Bmp}, {"/tmp/a b/bild.png", PictureFormat::Png},
        {"bild.", PictureFormat::Bmp},           {".jpg", PictureFormat::Jpeg},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pictureFormatFor(QString::fromUtf8(c.name)), c.expected);
    }
}

TEST(PictureFile, EachFormatIsReadBackByQt)
{
    const struct
    {
        const char *name;
        PictureFormat format;
        QByteArray signature;
        QByteArray readerFormat;
        bool lossless;
    } cases[] = {
        {"BMP", PictureFormat::Bmp, QByteArray("BM"), "bmp", true},
        {"PNG", PictureFormat::Png, QByteArray("\x89PNG\r\n\x1a\n"), "png", true},
        {"JPEG", PictureFormat::Jpeg, QByteArray("\xff\xd8\xff"), "jpeg", false},
    };
    const QImage picture = markedPicture();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = encodePicture(picture, c.format);
        EXPECT_TRUE(bytes.startsWith(c.signature));
        const Decoded decoded = decode(bytes);
        EXPECT_EQ(decoded.format, c.readerFormat);
        // The size is asserted, not just expected, because a failed decode gives a null image that
        // has no pixel (300, 300) to look at below. That pixel is more than 200 columns from the
        // nearest mark, so the mark's JPEG blur cannot reach it.
        ASSERT_EQ(decoded.image.size(), picture.size());
        if (c.lossless) {
            EXPECT_EQ(decoded.image.convertToFormat(QImage::Format_RGB32), picture);
        } else {
            // JPEG is lossy: the white background stays (nearly) white.
            EXPECT_GT(qRed(decoded.image.pixel(300, 300)), 250);
        }
    }
}

// GoogleTest builds a new fixture for each test, so every test starts with an empty folder of its
// own and cannot see files another one saved.
class SavedPicture : public ::testing::Test
{
protected:
    QString path(const char *name) const { return m_folder.filePath(QString::fromUtf8(name)); }

    static QByteArray contents(const QString &file)
    {
        return QByteArray::fromStdString(testing::readBytes(file.toStdString()));
    }

private:
    // Removes the folder and the files in it when the fixture is destroyed.
    QTemporaryDir m_folder;
};

TEST_F(SavedPicture, FilesHoldTheFormatTheirNameAsksFor)
{
    const QImage picture = markedPicture();
    // An icon holds at most 256 pixels a side: Qt's writer scales the picture down to that.
    const QSize iconSize = picture.size().scaled(256, 256, Qt::KeepAspectRatio);
    // For the icon, 1009 x 753 fitted into 256 x 256 is limited by its width: the height becomes
    // 753 * 256 / 1009 = 191, so the size expected is 256 x 191.
    const struct
    {
        const char *name;
        QByteArray readerFormat;
        QSize size;
    } cases[] = {{"bild.bmp", "bmp", picture.size()},   {"bild.JPG", "jpeg", picture.size()},
                 {"bild.jpeg", "jpeg", picture.size()}, {"bild.png", "png", picture.size()},
                 {"bild.ico", "ico", iconSize},         {"bild", "bmp", picture.size()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        savePicture(picture, path(c.name));
        const Decoded decoded = decode(contents(path(c.name)));
        EXPECT_EQ(decoded.format, c.readerFormat);
        EXPECT_EQ(decoded.image.size(), c.size);
    }
}

// A metafile's name gets no bytes of another format: the save is refused, in German, and
// leaves no file behind and an older one as it was.
TEST_F(SavedPicture, MetafilesAreRefused)
{
    const std::string older = "an older metafile";
    // The temporary stream is closed at the end of this statement, so the old text is on disk
    // before the first save is tried.
    std::ofstream(path("alt.wmf").toStdString()) << older;
    for (const char *name : {"bild.emf", "BILD.EMF", "alt.wmf"}) {
        SCOPED_TRACE(name);
        // Noted before the save, so one check serves both situations: the two .emf names must
        // still be absent afterwards, and alt.wmf must still be there.
        const bool existed = QFileInfo::exists(path(name));
        try {
            savePicture(markedPicture(), path(name));
            ADD_FAILURE() << "saved";
        } catch (const ProgramError &error) {
            EXPECT_STREQ(error.what(),
                         "Windows-Metadateien (.emf, .wmf) kann Oszibel nicht schreiben; bitte "
                         "ein anderes Format wählen, etwa PNG oder SVG");
        }
        EXPECT_EQ(QFileInfo::exists(path(name)), existed);
    }
    EXPECT_EQ(contents(path("alt.wmf")).toStdString(), older);
}

TEST_F(SavedPicture, AnExistingFileIsReplaced)
{
    const QString file = path("bild.bmp");
    std::ofstream(file.toStdString()) << "an older file";
    savePicture(markedPicture(), file);
    EXPECT_EQ(decode(contents(file)).image.convertToFormat(QImage::Format_RGB32), markedPicture());
}

TEST_F(SavedPicture, AMissingFolderIsAFileCreationError)
{
    const QString file = path("no such folder/bild.bmp");
    // The save must not create the folder on its own; the missing parent has to surface as this
    // particular error type.
    EXPECT_THROW(savePicture(markedPicture(), file), FileCreateError);
    EXPECT_FALSE(QFileInfo::exists(file));
}

// The file system refuses the new file half way (a file size limit stands in for a full
// disk): the old file must come through whole.
TEST_F(SavedPicture, AFailedSaveLeavesTheOldFileIntact)
{
    const QString file = path("bild.bmp");
    const std::string old = "the picture saved last time";
    std::ofstream(file.toStdString()) << old;

    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises SIGXFSZ, whose default action ends the process. With the signal
    // ignored, the write fails with an error instead, which the save can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered; the hard limit stays, so the old value can be set again
    // without privileges. The bitmap has 759,777 pixels, far too many for an uncompressed BMP of
    // 4096 bytes.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool failed = false;
    try {
        savePicture(markedPicture(), file);
    } catch (const FileCreateError &) {
        failed = true;
    }
    // Limit and signal handler belong to the whole process, so both are put back before the
    // checks, which may print, and before later tests write files.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(failed);
    EXPECT_EQ(testing::readBytes(file.toStdString()), old);
}

} // namespace
} // namespace oszibel
