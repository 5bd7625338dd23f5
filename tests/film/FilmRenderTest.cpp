/*
 * Runs the program's render command as a script would and examines the files it leaves. A value
 * file goes in; ffprobe reports codec, size, rate and length of the film, and the decoded frames
 * and sound are compared with pictures drawn here, with the PNG and with the WAVE written by the
 * same run. GIF frames have to match exactly, while MP4 and WebM have to come close enough in
 * decibels. Failing and refused requests are checked for exit code, message and an unchanged
 * folder.
 */
#include "computation/PictureComputation.h"
#include "curve/CurveKind.h"
#include "picture/Canvas.h"
#include "tests/support/FilmReader.h"
#include "tests/support/ScriptRun.h"
#include "values/ValueFile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace oszibel {
namespace {

using testing::DecodedFilm;
using testing::decodeFilm;
using testing::differingPixels;
using testing::probeFilm;
using testing::psnr;
using testing::runAsScript;
using testing::ScriptRun;

// A Lissajous figure that does not close within the film, so that every frame adds pixels.
ValueFileContent wanderingFigure()
{
    ValueFileContent content;
    content.kindText = "Lissajou";
    CurveParameters &p = content.parameters;
    p.Loops = 3000;
    p.Steps = 1;
    p.Amplitude1 = 55;
    p.Amplitude2 = 40;
    // 2.99 to 2.03 is 299 to 203, which have no common factor, so the curve needs 299 swings of
    // the one and 203 of the other to close. With 3 and 2 it would soon run over its own line, and
    // later frames would look alike.
    p.Frequency1 = 2.99;
    p.Frequency2 = 2.03;
    p.Fade1 = 1;
    p.Fade2 = 1;
    p.PenWidth = 1;
    p.PenColor = 0x00000000; // black, as a value file's start values
    p.Antialias = true;
    return content;
}

// Gives each test a fresh folder holding werte.osz, and runs the program inside it, so that film
// names can be relative. Skipping in SetUp() skips the test's body too, so without ffprobe none of
// the tests on this fixture runs.
class FilmRender : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty())
            GTEST_SKIP() << "ffprobe is not installed (scripts/setup.sh installs it)";
        WriteValueFile(path("werte.osz"), wanderingFigure(), ",");
    }

    std::string path(const char *name) const { return folder.filePath(name).toStdString(); }
    QStringList namesInFolder() const { return QDir(folder.path()).entryList(QDir::Files); }

    ScriptRun render(const QStringList &arguments) const
    {
        return runAsScript(QStringList {QStringLiteral("render"), QStringLiteral("werte.osz")}
                               + arguments,
                           folder.path());
    }

    QTemporaryDir folder;
};

// The picture of the value file with only its first `count` points drawn.
QImage pictureOfFirst(std::int64_t count, int width, int height)
{
    struct Enough
    { };
    // The same parameters as in werte.osz, drawn in this process: a reference that owes nothing to
    // the film code.
    CurveParameters p = wanderingFigure().parameters;
    Canvas canvas(width, height);
    std::int64_t seen = 0;
    PictureTargets targets;
    targets.canvas = &canvas;
    // Called once per point. With a count of 120 the first 120 calls pass and the 121st throws,
    // which relies on the call coming before its point is drawn. If the count is the whole curve,
    // nothing is thrown and the drawing ends by itself.
    targets.point = [&](std::int64_t, std::int64_t) {
        if (seen == count)
            throw Enough {};
        ++seen;
    };
    try {
        // The exception is the way to stop the drawing early; what is on the canvas by then is the
        // wanted picture. Other exceptions pass through and fail the test.
        computePictureDirectly(CurveKind::Lissajou, p, std::nullopt, targets);
    } catch (const Enough &) { }
    return canvas.image().copy();
}

// Finds the first stream of a type, "video" or "audio", since their order in the file is not
// relied on.
QJsonObject streamOf(const QJsonObject &probe, const char *type)
{
    for (const QJsonValue stream : probe.value(QStringLiteral("streams")).toArray()) {
        if (stream.toObject().value(QStringLiteral("codec_type")).toString() == QLatin1String(type))
            return stream.toObject();
    }
    // Without such a stream the object is empty: its texts read as empty and its numbers as 0, so
    // a film without sound can be compared like the others.
    return {};
}

double number(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toString().toDouble();
}

TEST_F(FilmRender, FilmsAsFfprobeReadsThem)
{
    // The frame count is rate times length: 12 x 1.5 = 18, 60 x 0.5 = 30, and 30 x 10 = 300 for
    // the defaults. MP4 rounds 121x91 up to 122x92, because yuv420p halves the colour planes in
    // both directions; GIF and WebM keep the odd size. a.mp4 is made twice, so the second time it
    // replaces an existing film.
    const struct
    {
        const char *name;
        QStringList arguments;
        const char *codec;
        int width, height;
        int frames;
        const char *rate; // ffprobe's r_frame_rate; a GIF's is its own reading of hundredths
        double seconds;
        const char *soundCodec; // empty: no sound track
        int soundRate;
    } cases[] = {
        {"the defaults: 10 s at 30 per second",
         {"--video", "a.mp4", "--size", "64x48"},
         "h264",
         64,
         48,
         300,
         "30/1",
         10.0,
         "",
         0},
        {"a GIF build-up",
         {"--video", "a.gif", "--fps", "12", "--seconds", "1.5", "--size", "121x91"},
         "gif",
         121,
         91,
         18,
         nullptr,
         1.5,
         "",
         0},
        {"an MP4 of odd size",
         {"--video", "a.mp4", "--fps", "25", "--seconds", "2", "--size", "121x91"},
         "h264",
         122,
         92,
         50,
         "25/1",
         2.0,
         "",
         0},
        {"a WebM build-up",
         {"--video", "a.webm", "--fps", "10", "--seconds", "3", "--size", "121x91"},
         "vp9",
         121,
         91,
         30,
         "10/1",
         3.0,
         "",
         0},
        {"the scope in MP4 with AAC",
         {"--video", "s.mp4", "--style", "scope", "--rate", "44100", "--seconds", "1", "--size",
          "160x120"},
         "h264",
         160,
         120,
         30,
         "30/1",
         1.0,
         "aac",
         44100},
        {"the scope in WebM with Opus",
         {"--video", "s.webm", "--style", "scope", "--fps", "60", "--seconds", "0.5", "--size",
          "160x120"},
         "vp9",
         160,
         120,
         30,
         "60/1",
         0.5,
         "opus",
         48000},
        {"the scope as a GIF without sound",
         {"--video", "s.gif", "--style", "scope", "--fps", "20", "--seconds", "1", "--size",
          "80x60"},
         "gif",
         80,
         60,
         20,
         nullptr,
         1.0,
         "",
         0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ScriptRun run = render(c.arguments);
        ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
        EXPECT_TRUE(run.standardError.isEmpty()) << run.standardError.toStdString();
        // Each case begins with --video, so argument 1 is the film's name.
        const auto probe = probeFilm(folder.filePath(c.arguments[1]));
        ASSERT_TRUE(probe);
        const QJsonObject video = streamOf(*probe, "video");
        EXPECT_EQ(video.value(QStringLiteral("codec_name")).toString(), c.codec);
        EXPECT_EQ(video.value(QStringLiteral("width")).toInt(), c.width);
        EXPECT_EQ(video.value(QStringLiteral("height")).toInt(), c.height);
        EXPECT_EQ(number(video, "nb_read_frames"), c.frames);
        // Null for a GIF, which has neither a rate to compare nor yuv420p pixels.
        if (c.rate) {
            EXPECT_EQ(video.value(QStringLiteral("r_frame_rate")).toString(), c.rate);
            EXPECT_EQ(video.value(QStringLiteral("pix_fmt")).toString(), "yuv420p");
        }
        // A GIF's frames start on whole hundredths, and its last lasts as long as the one
        // before it: up to a hundredth more. A sound track may end up to a codec's block
        // (20 to 23 ms) later, filled up with silence.
        const double duration
            = number(probe->value(QStringLiteral("format")).toObject(), "duration");
        // `*c.soundCodec` is the first character, 0 for an empty name. A silent MP4 or WebM gets
        // no leeway at all: its length must be exact.
        const double leeway = std::string(c.codec) == "gif" ? 0.0101 : *c.soundCodec ? 0.025 : 0.0;
        EXPECT_NEAR(duration, c.seconds, leeway);
        const QJsonObject sound = streamOf(*probe, "audio");
        EXPECT_EQ(sound.value(QStringLiteral("codec_name")).toString(), c.soundCodec);
        if (!sound.isEmpty()) {
            EXPECT_EQ(number(sound, "sample_rate"), c.soundRate);
            EXPECT_EQ(sound.value(QStringLiteral("channels")).toInt(), 2);
            EXPECT_NEAR(number(sound, "start_time"), 0.0, 0.0071);
        }
    }
}

TEST_F(FilmRender, GifFramesAreThePictureUpToTheirPoints)
{
    constexpr int Width = 141;
    constexpr int Height = 101;
    constexpr int Frames = 25; // 2.5 s at 10 per second
    // "2,5" with a comma must be read as 2.5: only then are there 25 frames.
    const ScriptRun run = render({"--video", "aufbau.gif", "--picture", "bild.png", "--fps", "10",
                                  "--seconds", "2,5", "--size", "141x101"});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const DecodedFilm film = decodeFilm(path("aufbau.gif"));
    ASSERT_EQ(film.frames.size(), static_cast<std::size_t>(Frames));
    CurveParameters p = wanderingFigure().parameters;
    const std::int64_t points = picturePointCount(CurveKind::Lissajou, p);
    // The frame arithmetic below is worked out for 3000 points; another count should stop the test
    // here rather than as a pixel difference.
    ASSERT_EQ(points, 3000);
    for (const int k : {1, 2, 7, 13, 24, 25}) {
        // Frame k shows k/25 of the points, rounded up. Here that is 120 points more each time:
        // frame 1 has (3000 + 24) / 25 = 120, frame 7 has 840 and frame 25 all 3000.
        const std::int64_t shown = (k * points + Frames - 1) / Frames;
        SCOPED_TRACE("frame " + std::to_string(k) + ": " + std::to_string(shown) + " points");
        const QImage expected = pictureOfFirst(shown, Width, Height);
        // k counts from 1, the decoded frames from 0.
        EXPECT_EQ(differingPixels(film.frames[static_cast<std::size_t>(k - 1)], expected), 0);
    }
    const QImage still(folder.filePath(QStringLiteral("bild.png")));
    EXPECT_EQ(differingPixels(film.frames.back(), still), 0) << "the last frame is the picture";
}

TEST_F(FilmRender, Mp4AndWebmEndOnThePicture)
{
    const struct
    {
        const char *name;
        const char *film;
        // The thresholds lie about 4 dB below the measured values, so small differences between
        // encoders do not fail the test.
        double leastPsnr; // decibels; measured 38.9 (MP4) and 42.4 (WebM)
    } cases[] = {{"MP4", "aufbau.mp4", 35.0}, {"WebM", "aufbau.webm", 38.0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ScriptRun run = render(
            {"--video", c.film, "--picture", "bild.png", "--seconds", "1", "--size", "240x180"});
        ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
        const DecodedFilm film = decodeFilm(path(c.film));
        // No --fps is given: one second at the default of 30. Both sides of 240x180 are even, so
        // the MP4 is as large as the PNG and can be compared with it.
        ASSERT_EQ(film.frames.size(), 30u);
        const QImage still(folder.filePath(QStringLiteral("bild.png")));
        const double last = psnr(film.frames.back(), still);
        EXPECT_GE(last, c.leastPsnr);
        // A frame from the middle shows a third of the curve: far from the finished picture
        // (measured 12.3 dB).
        EXPECT_LT(psnr(film.frames[10], still), 20.0);
    }
}

// The samples of a 16-bit stereo WAVE with the 44-byte header of --scope, scaled to -1..1.
std::vector<float> waveSamples(const std::string &path)
{
    QFile file(QString::fromStdString(path));
    // An unreadable file gives no samples, which the caller's check of the size then reports.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll().mid(44);
    std::vector<float> samples(static_cast<std::size_t>(bytes.size() / 2));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The low byte comes first. Both are made unsigned before they are joined, or a low byte
        // of 0x80 and above would spread its sign over the high one. Bytes 00 80 become 0x8000, as
        // a signed 16-bit number -32768, and so -1.0.
        const auto low = static_cast<std::uint8_t>(bytes[static_cast<qsizetype>(2 * i)]);
        const auto high = static_cast<std::uint8_t>(bytes[static_cast<qsizetype>(2 * i + 1)]);
        samples[i] = static_cast<std::int16_t>(low | (high << 8)) / 32768.0f;
    }
    return samples;
}

struct Match
{
    int lag = 0; // sound frames the film's sound lies behind the WAVE
    double snr = 0.0; // decibels: the WAVE's power against the difference's
};

// How well the film's sound matches the WAVE at the best lag within a few codec blocks.
Match bestMatch(const std::vector<float> &wave, const std::vector<float> &film)
{
    // The start value is so low that a lag with any real signal beats it.
    Match best {0, -1e9};
    // Two samples, left and right, make one sound frame. The shorter of the two sounds sets the
    // range.
    const auto frames = static_cast<int>(std::min(wave.size(), film.size()) / 2);
    // The largest lag equals the margin left out at both ends, which keeps i + lag inside the
    // film: 2048 - 2048 = 0 at the start and (frames - 2049) + 2048 = frames - 1 at the end. A
    // wider search needs a wider margin.
    for (int lag = -2048; lag <= 2048; ++lag) {
        double signal = 0.0;
        double noise = 0.0;
        // The first and last blocks are left out: a codec eases in and out.
        for (int i = 2048; i < frames - 2048; ++i) {
            for (int channel = 0; channel < 2; ++channel) {
                const double reference = wave[static_cast<std::size_t>(2 * i + channel)];
                // A positive lag reads the film later than the WAVE, so it means that the film's
                // sound comes late.
                const double decoded = film[static_cast<std::size_t>(2 * (i + lag) + channel)];
                signal += reference * reference;
                noise += (decoded - reference) * (decoded - reference);
            }
        }
        // The floor under the noise avoids dividing by zero when both sounds are identical.
        // Silence, or fewer than 4097 frames, leaves the signal at 0 and the result at minus
        // infinity, so `best` keeps its start value and the caller's threshold fails.
        const double snr = 10.0 * std::log10(signal / std::max(noise, 1e-12));
        if (snr > best.snr)
            best = {lag, snr};
    }
    return best;
}

TEST_F(FilmRender, TheScopeFilmsSoundIsTheScopeSound)
{
    const struct
    {
        const char *name;
        const char *film;
        double leastSnr; // decibels; measured 37.9 (AAC) and 38.8 (Opus)
    } cases[] = {{"AAC in MP4", "oszi.mp4", 34.0}, {"Opus in WebM", "oszi.webm", 35.0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // WAVE and film come from one run and so from the same sound. The odd size 65x49 makes the
        // MP4 add a column and a row.
        const ScriptRun run = render({"--scope", "oszi.wav", "--video", c.film, "--style", "scope",
                                      "--seconds", "1", "--size", "65x49"});
        ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
        const std::vector<float> wave = waveSamples(path("oszi.wav"));
        ASSERT_EQ(wave.size(), 2u * 48000u) << "1 s at 48000 per second, more than the points";
        const DecodedFilm film = decodeFilm(path(c.film));
        ASSERT_EQ(film.soundRate, 48000);
        // The film may hold more samples than the WAVE, because the codec fills up its last block.
        ASSERT_GE(film.sound.size(), wave.size());
        const Match match = bestMatch(wave, film.sound);
        EXPECT_EQ(match.lag, 0) << "the sound starts with the first frame";
        EXPECT_GE(match.snr, c.leastSnr);
        // MP4's even size: the column and row it adds are the black of the screen.
        const QImage &last = film.frames.back();
        // For the MP4, 66x50, these corners lie in the added column 65 and row 49. The limit of 40
        // instead of 0 allows for what the lossy codec does to black.
        for (const QPoint corner : {QPoint(last.width() - 1, 0), QPoint(0, last.height() - 1)})
            EXPECT_LT(qGray(last.pixel(corner)), 40) << corner.x() << "," << corner.y();
    }
}

TEST_F(FilmRender, AFailedFilmLeavesNoFileAndNamesItsCause)
{
    ValueFileContent failing = wanderingFigure();
    failing.kindText = "modulierter Sinus";
    failing.parameters.Frequency1 = 0; // the first point divides by zero
    WriteValueFile(path("fehler.osz"), failing, ",");
    // Status 1 is for work that fails on the way, 2 for a request refused beforehand. The message
    // names the file at fault: the value file for a bad point, the film for a folder that does not
    // exist. 120 frames per second are too many for a GIF, whose delays are counted in hundredths
    // of a second.
    const struct
    {
        const char *name;
        QStringList arguments;
        int status;
        const char *message;
    } cases[] = {
        {"a failing point is the value file's",
         {"fehler.osz", "--video", "f.mp4", "--size", "64x48"},
         1,
         "oszibel: fehler.osz: Floating point division by zero."},
        {"a missing folder is the film's",
         {"werte.osz", "--video", "fehlt/f.webm", "--picture", "b.png", "--size", "64x48"},
         1,
         "oszibel: fehlt/f.webm: Cannot create file \"fehlt/f.webm\". Datei oder Ordner nicht "
         "vorhanden (No such file or directory)."},
        {"a refused request computes nothing",
         {"werte.osz", "--video", "f.gif", "--fps", "120", "--picture", "b.png"},
         2,
         "oszibel: Ein GIF-Film hat höchstens 100 Bilder je Sekunde\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ScriptRun run
            = runAsScript(QStringList {QStringLiteral("render")} + c.arguments, folder.path());
        EXPECT_EQ(run.exitCode, c.status);
        // Only the beginning is compared, but the last message includes its line end, so nothing
        // may follow it on that line.
        EXPECT_TRUE(run.standardError.startsWith(QString::fromUtf8(c.message)))
            << run.standardError.toStdString();
        // The cases share one folder, so a leftover from one would also show in the next.
        // entryList() sorts by name, hence the order here.
        EXPECT_EQ(namesInFolder(), (QStringList {"fehler.osz", "werte.osz"}))
            << "neither the film nor the picture is written";
    }
}

TEST_F(FilmRender, TheHelpNamesBothStyles)
{
    QProcess process;
    // Starts the program directly and reads standard output alone, so help printed to standard
    // error would not count.
    process.start(QStringLiteral(OSZIBEL_BINARY), {QStringLiteral("--help")});
    // False if the program cannot be started or takes longer than a minute.
    ASSERT_TRUE(process.waitForFinished(60'000));
    const QString help = QString::fromUtf8(process.readAllStandardOutput());
    for (const char *text : {"--video FILM", "--style buildup", "--style scope", "--fps N",
                             "--afterglow MS", "--beam PX", "weiße Pixelreihe"})
        EXPECT_TRUE(help.contains(QString::fromUtf8(text))) << text;
}

} // namespace
} // namespace oszibel
