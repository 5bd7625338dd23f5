/*
 * Encodes short films as GIF, MP4 and WebM, decodes them again and compares codec, size, pictures
 * and sound with what went in. FilmFile keeps a file in a temporary folder open; the encoder
 * writes through its descriptor, takes frames and sound, and must finish before decodeFilm reads
 * the file by its path. GIF frames must match in every pixel, while MP4 and WebM frames need a
 * least PSNR and block colours within a tolerance. The last test checks the errors for a full
 * device and for a frame of the wrong size.
 */
#include "film/FilmEncoder.h"

#include "files/AtomicFile.h"
#include "film/FilmError.h"
#include "tests/support/FilmReader.h"
#include "tests/support/TestFiles.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace oszibel {
namespace {

using testing::DecodedFilm;
using testing::decodeFilm;
using testing::differingPixels;
using testing::psnr;
using testing::TestFolder;

// Both the palette in settingsOf and the source of scatteredFrame's pixels, so a GIF can hold
// those frames without loss. scatteredFrame takes its index modulo 5, the number of entries here.
const std::vector<QRgb> Colours
    = {qRgb(255, 255, 255), qRgb(255, 0, 0), qRgb(0, 0, 0), qRgb(0, 128, 255), qRgb(12, 200, 40)};

// A frame of scattered colours that changes from frame to frame, in places only.
QImage scatteredFrame(int width, int height, int frame)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Just the lower right part depends on the frame number: at 37 by 23, columns 19 to 36
            // and rows 8 to 22. The rest must survive from frame to frame unchanged.
            const bool changes = x > width / 2 && y > height / 3;
            // Some pixels keep their colour even inside the changing part: a sum of 0 goes to 5 in
            // frame 1, and both pick entry 0, while a sum of 6 goes from entry 1 to entry 0.
            const int pick = (x * 7 + y * 13 + (changes ? frame * 5 : 0)) % 11;
            image.setPixel(x, y, Colours[static_cast<std::size_t>(pick % 5)]);
        }
    }
    return image;
}

// Blocks of one colour, where 4:2:0 keeps the colour whole, in the top left corner.
struct Block
{
    QRect area;
    QRgb colour;
};
// Corners and side lengths are even, so each 2 by 2 group of pixels that shares its colour in
// 4:2:0 lies wholly inside or wholly outside a block.
const Block Blocks[] = {
    {QRect(4, 4, 12, 12), qRgb(255, 0, 0)},
    {QRect(20, 4, 12, 12), qRgb(0, 0, 128)},
    {QRect(36, 4, 12, 12), qRgb(0, 160, 60)},
};

// A drawing like the picture's, thin lines in two colours on white, and coloured blocks.
QImage drawing(int width, int height, int frame)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 1));
    // Each frame number moves the end of the line and the lower edge of the ellipse up by one row,
    // so that a frame shown in place of its neighbour can be told apart.
    painter.drawLine(2, 20, width - 3, height - 3 - frame);
    painter.setPen(QPen(Qt::red, 1));
    painter.drawEllipse(QRect(width / 4, height / 3, width / 2, height / 2 - frame));
    for (const Block &block : Blocks)
        painter.fillRect(block.area, QColor::fromRgb(block.colour));
    return image;
}

// Owns the open descriptor and the folder around it. An encoder borrows the descriptor, so it has
// to be gone before this object closes it.
class FilmFile
{
public:
    explicit FilmFile(const char *name)
        : m_path(m_folder.path(name))
        , m_descriptor(::open(m_path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644))
    { }
    ~FilmFile() { ::close(m_descriptor); }
    // A copy would close the same descriptor a second time.
    FilmFile(const FilmFile &) = delete;
    FilmFile &operator=(const FilmFile &) = delete;

    int descriptor() const { return m_descriptor; }
    const std::string &path() const { return m_path; }

private:
    // The order of these members matters: the path is made from the folder and the descriptor is
    // opened from the path, and members are initialised in the order they are declared.
    TestFolder m_folder;
    std::string m_path;
    int m_descriptor;
};

// Sound rate and padding keep their defaults unless a test sets them. The sound test relies on the
// 25 frames per second when it works out how much sound belongs to one frame.
FilmSettings settingsOf(FilmFormat format, int width, int height)
{
    FilmSettings settings;
    settings.format = format;
    settings.width = width;
    settings.height = height;
    settings.fps = 25;
    settings.palette = FilmPalette(Colours);
    return settings;
}

TEST(FilmEncoder, GifFramesKeepEveryPixel)
{
    FilmFile file("film.gif");
    std::vector<QImage> frames;
    {
        // The block ends the encoder's life before the film is decoded.
        FilmEncoder encoder(file.descriptor(), file.path(), settingsOf(FilmFormat::Gif, 37, 23));
        for (int k = 0; k < 6; ++k) {
            // Frames 2 and 3 are alike, as build-up frames often are.
            frames.push_back(scatteredFrame(37, 23, k == 3 ? 2 : k));
            encoder.addFrame(frames.back());
        }
        encoder.finish();
        EXPECT_EQ(encoder.framesAdded(), 6);
    }
    const DecodedFilm film = decodeFilm(file.path());
    EXPECT_EQ(film.videoCodec, "gif");
    EXPECT_TRUE(film.soundCodec.isEmpty());
    // The repeated frame must come back as a frame of its own: 6 frames, not 5.
    ASSERT_EQ(film.frames.size(), frames.size());
    for (std::size_t k = 0; k < frames.size(); ++k) {
        SCOPED_TRACE("frame " + std::to_string(k));
        EXPECT_EQ(differingPixels(film.frames[k], frames[k]), 0);
    }
}

TEST(FilmEncoder, Mp4AndWebmComeBackCloseMp4AtAnEvenSize)
{
    const struct
    {
        const char *name;
        FilmFormat format;
        int width, height;
        // In the MP4 rows an odd size is rounded up to the next even one, 81 by 61 to 82 by 62,
        // and the added column and row take the padding colour. WebM keeps its odd size.
        int filmWidth, filmHeight;
        QRgb padding;
        const char *codec;
        // Decibels, the picture against the frame handed in. Most of the loss is 4:2:0's: a red
        // line one pixel wide keeps only half its colour (measured: 25.9 to 26.3 dB in MP4,
        // 24.5 to 25.0 dB in WebM). A frame that shows the one before it falls below.
        double leastPsnr;
    } cases[] = {
        {"MP4, odd size padded", FilmFormat::Mp4, 81, 61, 82, 62, qRgb(255, 255, 255), "h264",
         24.5},
        {"MP4, odd size padded in black", FilmFormat::Mp4, 81, 61, 82, 62, qRgb(0, 0, 0), "h264",
         24.5},
        {"MP4, even size as it is", FilmFormat::Mp4, 80, 60, 80, 60, qRgb(255, 255, 255), "h264",
         24.5},
        {"WebM, odd size as it is", FilmFormat::WebM, 81, 61, 81, 61, qRgb(255, 255, 255), "vp9",
         23.5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FilmFile file(c.format == FilmFormat::Mp4 ? "film.mp4" : "film.webm");
        std::vector<QImage> frames;
        {
            FilmSettings settings = settingsOf(c.format, c.width, c.height);
            settings.padding = c.padding;
            FilmEncoder encoder(file.descriptor(), file.path(), settings);
            EXPECT_EQ(encoder.filmWidth(), c.filmWidth);
            EXPECT_EQ(encoder.filmHeight(), c.filmHeight);
            for (int k = 0; k < 8; ++k) {
                // Frames 3 to 5 are alike, as build-up frames often are.
                frames.push_back(drawing(c.width, c.height, std::clamp(k, 0, 3)));
                encoder.addFrame(frames.back());
            }
            encoder.finish();
        }
        const DecodedFilm film = decodeFilm(file.path());
        EXPECT_EQ(film.videoCodec, c.codec);
        ASSERT_EQ(film.frames.size(), frames.size());
        for (std::size_t k = 0; k < frames.size(); ++k) {
            SCOPED_TRACE("frame " + std::to_string(k));
            const QImage &decoded = film.frames[k];
            // An assertion that stops the test, as the pixel reads below rely on this size.
            ASSERT_EQ(decoded.size(), QSize(c.filmWidth, c.filmHeight));
            // Cuts the padding off at the right and bottom, so that the picture is compared with a
            // frame of its own size.
            const double measured = psnr(decoded.copy(0, 0, c.width, c.height), frames[k]);
            EXPECT_GE(measured, c.leastPsnr);
            // Colours through the right matrix and range, in the right channels.
            for (const Block &block : Blocks) {
                // Read in the middle, away from the edges where neighbouring colours mix: the
                // block at (4, 4) is read at (9, 9).
                const QRgb back = decoded.pixel(block.area.center());
                EXPECT_NEAR(qRed(back), qRed(block.colour), 6) << std::hex << back;
                EXPECT_NEAR(qGreen(back), qGreen(block.colour), 6) << std::hex << back;
                EXPECT_NEAR(qBlue(back), qBlue(block.colour), 6) << std::hex << back;
            }
            // The padding has its colour (the colour next to it bleeds in a little).
            const auto padded = [&](int x, int y) {
                // Wide, but enough to tell the two paddings apart: black passes up to a grey of
                // 55, white from 200 on.
                EXPECT_NEAR(qGray(decoded.pixel(x, y)), qGray(c.padding), 55) << x << "," << y;
            };
            // Where the film is no wider than the picture, the inner loop has nothing to run over;
            // the same goes for the height below.
            for (int y = 0; y < c.height; y += 4) {
                for (int x = c.width; x < c.filmWidth; ++x)
                    padded(x, y);
            }
            for (int x = 0; x < c.width; x += 4) {
                for (int y = c.height; y < c.filmHeight; ++y)
                    padded(x, y);
            }
        }
    }
}

TEST(FilmEncoder, TheSoundTrackInEachFormat)
{
    const struct
    {
        const char *name;
        FilmFormat format;
        std::uint32_t rate;
        const char *codec; // empty: no sound track
        int filmRate;
    } cases[] = {
        {"MP4 keeps a rate AAC takes", FilmFormat::Mp4, 44100, "aac", 44100},
        {"MP4 at a rate AAC does not take", FilmFormat::Mp4, 192000, "aac", 48000},
        {"WebM plays Opus at 48000", FilmFormat::WebM, 8000, "opus", 48000},
        {"GIF has no sound", FilmFormat::Gif, 48000, "", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Indexed by the value of the format, so the names must stand in the order of FilmFormat's
        // enumerators.
        const char *names[] = {"film.gif", "film.mp4", "film.webm"};
        FilmFile file(names[static_cast<int>(c.format)]);
        FilmSettings settings = settingsOf(c.format, 32, 24);
        settings.soundRate = c.rate;
        constexpr int Frames = 10; // 0.4 s at 25 per second
        {
            FilmEncoder encoder(file.descriptor(), file.path(), settings);
            std::vector<std::int16_t> sound;
            // The sound of one frame, left and right in turn: at 44100 that is 1764 pairs, at 8000
            // it is 320.
            for (std::uint32_t i = 0; i < c.rate / 25; ++i) {
                // One frame holds 441 / 25 = 17.64 waves, so the wave jumps where the block is
                // repeated. That does no harm here, since rate, channels and length are compared,
                // not the samples.
                const double phase = 2.0 * 3.14159265358979 * 441.0 * i / c.rate;
                sound.push_back(static_cast<std::int16_t>(20000 * std::sin(phase)));
                sound.push_back(static_cast<std::int16_t>(-20000 * std::cos(phase)));
            }
            for (int k = 0; k < Frames; ++k) {
                // GIF is handed sound as well: it must accept the call and still come back without
                // a track.
                encoder.addSound(sound);
                encoder.addFrame(drawing(32, 24, 0));
            }
            encoder.finish();
        }
        const DecodedFilm film = decodeFilm(file.path());
        EXPECT_EQ(film.frames.size(), static_cast<std::size_t>(Frames));
        EXPECT_EQ(film.soundCodec, c.codec);
        if (film.soundCodec.isEmpty())
            continue;
        EXPECT_EQ(film.soundRate, c.filmRate);
        EXPECT_EQ(film.soundChannels, 2);
        // The whole 0.4 s come back, the codec's lead-in removed; the last block may be
        // filled up with silence.
        const auto samples = static_cast<int>(film.sound.size() / 2);
        // 0.4 s as two fifths, multiplied first to stay in whole numbers: 48000 gives 19200 pairs,
        // 44100 gives 17640.
        const int expected = c.filmRate * 2 / 5;
        EXPECT_GE(samples, expected);
        EXPECT_LT(samples, expected + 1024);
    }
}

TEST(FilmEncoder, FailuresSayWhatWentWrong)
{
    // The kernel's full device takes no byte: ENOSPC on the first write.
    const int full = ::open("/dev/full", O_RDWR | O_CLOEXEC);
    ASSERT_GE(full, 0);
    // Constructor, addFrame and finish all stand inside the try, because the test leaves open
    // which of them first writes to the device.
    try {
        FilmEncoder encoder(full, "voll.mp4", settingsOf(FilmFormat::Mp4, 32, 24));
        for (int k = 0; k < 50; ++k)
            encoder.addFrame(scatteredFrame(32, 24, k));
        encoder.finish();
        ADD_FAILURE() << "a film was written to a full device";
    } catch (const FileCreateError &error) {
        EXPECT_EQ(error.errnoValue(), ENOSPC);
        // The descriptor is open on /dev/full, yet the message names voll.mp4: the path handed to
        // the encoder is the one reported.
        EXPECT_STREQ(error.what(),
                     "Cannot write file \"voll.mp4\". Der Datenträger ist voll "
                     "(No space left on device)");
    }
    ::close(full);

    FilmFile file("film.gif");
    FilmEncoder encoder(file.descriptor(), file.path(), settingsOf(FilmFormat::Gif, 32, 24));
    // One pixel wider than the 32 of the settings. The frame is refused with a FilmError, not a
    // file error, and the encoder is then destroyed without finish().
    EXPECT_THROW(encoder.addFrame(scatteredFrame(33, 24, 0)), FilmError);
}

} // namespace
} // namespace oszibel
