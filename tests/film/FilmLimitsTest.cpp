/*
 * Checks which film sizes are accepted, first by asking the limits directly, then through the
 * encoder, and last by rendering real films with the program. A size can fail on the format's own
 * bounds or on the memory the film would take, which depends on the format, the frame size and the
 * bytes per pixel of whatever draws the frames. The same refusal text is expected from the limits
 * and from the encoder, and its opening from the program's error output. Accepted sizes must also
 * keep within the memory budget with the number of encoder threads chosen for them.
 */
#include "film/FilmLimits.h"

#include "curve/Errors.h"
#include "film/FilmEncoder.h"
#include "tests/support/FilmReader.h"
#include "tests/support/ScriptRun.h"
#include "values/ValueFile.h"

#include <QDir>
#include <QJsonArray>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace oszibel {
namespace {

using testing::decodeFilm;
using testing::probeFilm;
using testing::runAsScript;
using testing::ScriptRun;

// What the drawing side needs for each pixel, passed as `maker`. The two styles can therefore have
// different largest sizes in the same format.
constexpr unsigned BuildUp = FilmLimits::BuildUpBytesPerPixel;
constexpr unsigned Scope = FilmLimits::ScopeBytesPerPixel;

// The sizes at each format's limits: what players open and what fits the memory.
TEST(FilmLimits, SizesBeyondWhatPlayersOpenOrTheMemoryHoldsAreRefused)
{
    // H.264 counts macroblocks of 16x16 pixels: 8192x4352 is 512 x 272 = 139,264, and 16384x2176
    // is 1024 x 136, the same number. 8191x4351 rounds up to 512 x 272 and still fits, while
    // 8208x4352 has 513 x 272 = 139,536 and does not. 16250x16250 keeps within the side limit but
    // has 1016 x 1016 macroblocks. The rows only 16 pixels high, 16386 and 16385 wide, have few
    // pixels, so only their width can be the cause.
    const struct
    {
        const char *name;
        FilmFormat format;
        int width, height;
        unsigned maker;
        const char *refusal; // the start of the message after "Filmgröße BxH zu groß für ",
                             // none when the size is accepted
    } cases[] = {
        {"H.264: the largest frame of level 6.2", FilmFormat::Mp4, 8192, 4352, BuildUp, nullptr},
        {"H.264: as wide as libx264 goes", FilmFormat::Mp4, 16384, 2176, BuildUp, nullptr},
        {"H.264: an odd size rounded up to whole macroblocks", FilmFormat::Mp4, 8191, 4351, Scope,
         nullptr},
        {"H.264: one macroblock column more", FilmFormat::Mp4, 8208, 4352, BuildUp,
         "MP4 (H.264): höchstens 16384 Pixel je Seite und 139.264 Makroblöcke"},
        {"H.264: wider than libx264 goes", FilmFormat::Mp4, 16386, 16, BuildUp,
         "MP4 (H.264): höchstens 16384 Pixel je Seite"},
        {"H.264: the film no decoder read", FilmFormat::Mp4, 16250, 16250, BuildUp,
         "MP4 (H.264): "},
        {"VP9: within the memory", FilmFormat::WebM, 5760, 4352, BuildUp, nullptr},
        {"VP9: beyond the memory", FilmFormat::WebM, 8192, 4352, BuildUp,
         "WebM (VP9): der Film bräuchte mehr als 2 GiB Speicher (höchstens etwa 25.1"},
        {"VP9: the oscilloscope's light takes its share", FilmFormat::WebM, 5760, 4352, Scope,
         "WebM (VP9): der Film bräuchte mehr als 2 GiB Speicher (höchstens etwa 23.9"},
        {"VP9: wider than level 6.2", FilmFormat::WebM, 16385, 16, BuildUp,
         "WebM (VP9): höchstens 16384 Pixel je Seite und 35.651.584 Pixel je Bild"},
        {"GIF: within the memory", FilmFormat::Gif, 12640, 12640, BuildUp, nullptr},
        {"GIF: beyond the memory", FilmFormat::Gif, 12700, 12700, BuildUp,
         "GIF: der Film bräuchte mehr als 2 GiB Speicher"},
        {"GIF: its 16-bit sides", FilmFormat::Gif, 65536, 1, BuildUp,
         "GIF: höchstens 65535 Pixel je Seite"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // For VP9 the memory decides before the level does: 8192x4352 is exactly the 35,651,584
        // pixels the level allows, yet it is refused. 5760x4352, with 25,067,520 pixels, passes
        // for the build-up and fails for the scope, which needs more for each pixel.
        const auto refusal = FilmLimits::refusal(c.format, c.width, c.height, c.maker);
        if (!c.refusal) {
            // The message is streamed only when the expectation fails, which is just when
            // `refusal` holds a text to read.
            EXPECT_FALSE(refusal) << *refusal;
            // A null c.refusal must not reach the string built below.
            continue;
        }
        ASSERT_TRUE(refusal);
        const std::string start = "Filmgröße " + std::to_string(c.width) + "x"
            + std::to_string(c.height) + " zu groß für " + c.refusal;
        // Only the start is compared; the table's texts stop before the end of the full message.
        EXPECT_TRUE(refusal->starts_with(start)) << *refusal;
    }
}

// However many cores, an accepted film is made within the budget: large frames get fewer encoder
// threads, small ones as many as the encoder likes.
TEST(FilmLimits, AcceptedFilmsKeepWithinTheBudget)
{
    const struct
    {
        FilmFormat format;
        int width, height;
        unsigned maker;
    } films[] = {
        {FilmFormat::Mp4, 8192, 4352, Scope},
        {FilmFormat::Mp4, 16384, 2176, BuildUp},
        {FilmFormat::WebM, 5760, 4352, BuildUp},
        {FilmFormat::Gif, 12640, 12640, BuildUp},
    };
    for (const auto &film : films) {
        SCOPED_TRACE(std::to_string(film.width) + "x" + std::to_string(film.height));
        // A thread count means something only for a size that is accepted, so a refused one ends
        // the test here.
        ASSERT_FALSE(FilmLimits::refusal(film.format, film.width, film.height, film.maker));
        const int threads
            = FilmLimits::encoderThreads(film.format, film.width, film.height, film.maker);
        // 0 leaves the number of threads to the encoder, so there is no count to work out the
        // memory for.
        if (threads > 0) {
            EXPECT_LE(
                FilmLimits::memoryNeeded(film.format, film.width, film.height, film.maker, threads),
                FilmLimits::MemoryBudget);
        }
    }
    // Ordinary sizes must not be slowed down by the budget: both leave the choice to the encoder.
    EXPECT_EQ(FilmLimits::encoderThreads(FilmFormat::Mp4, 1009, 753, BuildUp), 0);
    EXPECT_EQ(FilmLimits::encoderThreads(FilmFormat::WebM, 1920, 1080, Scope), 0);
}

// The windows' films go through the encoder alone, which refuses such a size too.
TEST(FilmLimits, TheEncoderRefusesWhatTheLimitsRefuse)
{
    // The encoder writes to an open descriptor. The refusal is expected from its constructor, so
    // /dev/null will do and no file has to be removed.
    const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(sink, 0);
    FilmSettings settings;
    settings.format = FilmFormat::Mp4;
    settings.width = 16250;
    settings.height = 16250;
    try {
        FilmEncoder encoder(sink, "riesig.mp4", settings);
        ADD_FAILURE() << "no refusal";
    } catch (const ProgramError &error) {
        // The text must be the same to the letter as the one for the build-up's bytes per pixel,
        // though the settings name no style.
        EXPECT_EQ(std::string(error.what()),
                  *FilmLimits::refusal(FilmFormat::Mp4, 16250, 16250, BuildUp));
    }
    ::close(sink);
}

ValueFileContent smallFigure()
{
    ValueFileContent content;
    content.kindText = "Lissajou";
    CurveParameters &p = content.parameters;
    p.Loops = 2000;
    p.Steps = 1;
    p.Amplitude1 = 300;
    p.Amplitude2 = 200;
    p.Frequency1 = 3;
    p.Frequency2 = 2;
    p.Fade1 = 1;
    p.Fade2 = 1;
    p.PenWidth = 1;
    p.Antialias = true;
    return content;
}

// A film at each format's largest accepted size is read whole by FFmpeg's own decoder; one
// beyond it is refused before anything is computed, naming the size and the limit, and leaves no
// file.
TEST(FilmLimits, FilmsAtTheLimitsOpenAndFilmsBeyondThemAreRefused)
{
    if (QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty())
        GTEST_SKIP() << "ffprobe is not installed (scripts/setup.sh installs it)";
    QTemporaryDir folder;
    WriteValueFile(folder.filePath("werte.osz").toStdString(), smallFigure(), ",");
    const struct
    {
        const char *name;
        const char *film;
        const char *size;
        QStringList options;
        bool accepted;
    } cases[] = {
        {"H.264 at level 6.2's largest frame", "a.mp4", "8192x4352", {}, true},
        {"H.264 as wide as it goes", "b.mp4", "16384x2176", {"--style", "scope"}, true},
        {"H.264 beyond the level", "c.mp4", "16250x16250", {}, false},
        {"VP9 at the memory's limit", "d.webm", "5760x4352", {}, true},
        {"VP9 beyond it", "e.webm", "8192x4352", {}, false},
        {"GIF at the memory's limit", "f.gif", "12640x12640", {}, true},
        {"GIF beyond it", "g.gif", "12700x12700", {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // One frame per second for one second gives a single frame, which keeps these huge sizes
        // affordable. The names are relative because the program runs in the temporary folder.
        const ScriptRun run
            = runAsScript(QStringList {"render", "werte.osz", "--video", c.film, "--size", c.size,
                                       "--fps", "1", "--seconds", "1"}
                              + c.options,
                          folder.path(), 600'000);
        const QString path = folder.filePath(c.film);
        if (!c.accepted) {
            // 2 is the exit code of a refused request; a film that fails while it is being made
            // ends with 1.
            EXPECT_EQ(run.exitCode, 2);
            EXPECT_TRUE(run.standardError.startsWith(
                QStringLiteral("oszibel: Filmgröße %1 zu groß für ").arg(c.size)))
                << run.standardError.toStdString();
            EXPECT_FALSE(QFile::exists(path));
            continue;
        }
        ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
        const auto probe = probeFilm(path);
        ASSERT_TRUE(probe);
        // Takes the first stream for the video. The scope film may carry sound too, so this relies
        // on the video stream being written first.
        const QJsonObject stream
            = probe->value(QStringLiteral("streams")).toArray().first().toObject();
        const QStringList sides = QString::fromLatin1(c.size).split(u'x');
        EXPECT_EQ(stream.value(QStringLiteral("width")).toInt(), sides[0].toInt());
        EXPECT_EQ(stream.value(QStringLiteral("height")).toInt(), sides[1].toInt());
        // Decoded, not only probed; no picture is kept, which for the GIF would take as much
        // memory again.
        const testing::DecodedFilm decoded
            = decodeFilm(path.toStdString(), [](int) { return false; });
        EXPECT_FALSE(decoded.videoCodec.isEmpty());
        EXPECT_EQ(decoded.frameCount, 1);
        // Removes each film once it is checked, so that the large files do not pile up in the
        // folder.
        QFile::remove(path);
    }
}

} // namespace
} // namespace oszibel
