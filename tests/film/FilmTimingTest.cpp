/*
 * Pins down the arithmetic that ties a film's frames to seconds, curve points and sound samples,
 * and the choice of format by file name. The expected numbers all follow from rounding up: a
 * started frame, point or sound frame counts as a whole one. Large values are included to show
 * that the results stay exact where 32-bit products would overflow.
 */
#include "film/FilmTiming.h"
#include "film/FilmFormat.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace oszibel {
namespace {

TEST(FilmTiming, FramesOfTheSeconds)
{
    const struct
    {
        const char *name;
        int fps;
        double seconds;
        // Empty when the film would exceed 1,000,000 frames: 1000 per second for 1000.002 s would
        // be 1,000,002.
        std::optional<std::int64_t> frames;
    } cases[] = {
        {"the default, 10 s at 30", 30, 10.0, 300},
        {"decimal seconds binary cannot hold: 0.1 s at 30", 30, 0.1, 3},
        {"1.1 s at 30", 30, 1.1, 33},
        {"a part of a frame is a whole frame", 30, 0.05, 2},
        {"a film has at least one frame", 1, 0.001, 1},
        {"the longest film the command line allows", 120, 3600.0, 432000},
        {"up to the bound", 1000, 1000.0, 1'000'000},
        {"beyond the bound", 1000, 1000.002, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FilmTiming::frameCount(c.fps, c.seconds), c.frames);
    }
}

// The expected values are k * points / frames rounded up. Ten points over four frames give 2.5, 5,
// 7.5 and 10, hence 3, 5, 8 and 10.
TEST(FilmTiming, PointsSpreadEvenlyOverTheFrames)
{
    const struct
    {
        const char *name;
        std::int64_t points, frames;
        std::vector<std::int64_t> shown; // frames 1 to F
    } cases[] = {
        {"as many points as frames", 4, 4, {1, 2, 3, 4}},
        {"points a multiple of the frames", 12, 4, {3, 6, 9, 12}},
        {"rounded up: the first frame shows a point already", 10, 4, {3, 5, 8, 10}},
        {"fewer points than frames: some frames repeat", 3, 5, {1, 2, 2, 3, 3}},
        {"one point", 1, 3, {1, 1, 1}},
        {"no points", 0, 3, {0, 0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::int64_t> shown;
        // Frames count from 1 here, so the last one, k equal to frames, shows every point.
        for (std::int64_t k = 1; k <= c.frames; ++k)
            shown.push_back(FilmTiming::pointsShown(k, c.points, c.frames));
        EXPECT_EQ(shown, c.shown);
    }
    // The largest curve over the most frames stays exact.
    const std::int64_t most = std::int64_t {1} << 32;
    // 999,999 * 2^32 / 1,000,000 is about 4294963001.03, which rounds up to 4294963002. The
    // product is near 4.3e15, far beyond 32 bits but well within 64.
    EXPECT_EQ(FilmTiming::pointsShown(999'999, most, 1'000'000), 4294963002);
    EXPECT_EQ(FilmTiming::pointsShown(1'000'000, most, 1'000'000), most);
}

TEST(FilmTiming, SoundFramesOfEachFilmFrame)
{
    // 48000 per second at 30 frames: 1600 sound frames each; at 44100 and 30 the frames take
    // 1470 each; at 8000 and 120 they alternate between 67 and 66.
    EXPECT_EQ(FilmTiming::firstSoundFrameOf(0, 30, 48000), 0u);
    EXPECT_EQ(FilmTiming::firstSoundFrameOf(1, 30, 48000), 1600u);
    EXPECT_EQ(FilmTiming::firstSoundFrameOf(300, 30, 48000), 480000u);
    EXPECT_EQ(FilmTiming::firstSoundFrameOf(7, 30, 44100), 10290u);
    EXPECT_EQ(FilmTiming::firstSoundFrameOf(1, 120, 8000), 67u);
    EXPECT_EQ(FilmTiming::firstSoundFrameOf(2, 120, 8000), 134u);
    EXPECT_EQ(FilmTiming::firstSoundFrameOf(3, 120, 8000), 200u);
    // The product 432000 * 192000 is about 8.3e10 and needs 64 bits, although the quotient fits in
    // 32.
    EXPECT_EQ(FilmTiming::firstSoundFrameOf(432000, 120, 192000), 691'200'000u);

    EXPECT_EQ(FilmTiming::soundFrames(48000, 10.0), 480000u);
    EXPECT_EQ(FilmTiming::soundFrames(48000, 1.1), 52800u);
    // 44100 * 0.00001 is only 0.441 of a sound frame and still counts as one.
    EXPECT_EQ(FilmTiming::soundFrames(44100, 0.00001), 1u);
}

// Only the text after the last point decides, in any mix of capitals. A point inside a folder name
// does not count, a name that is nothing but the ending does, and a trailing space makes the
// ending unknown.
TEST(FilmFormat, TheNamesEndingChoosesTheFormat)
{
    const struct
    {
        const char *name;
        std::optional<FilmFormat> format;
    } cases[] = {
        {"film.gif", FilmFormat::Gif},   {"FILM.GIF", FilmFormat::Gif},
        {"film.mp4", FilmFormat::Mp4},   {"a/b.c/film.Mp4", FilmFormat::Mp4},
        {"film.webm", FilmFormat::WebM}, {"film.WebM", FilmFormat::WebM},
        {".gif", FilmFormat::Gif},       {"film.gif.png", std::nullopt},
        {"film.avi", std::nullopt},      {"film", std::nullopt},
        {"filmgif", std::nullopt},       {"film.gif ", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(filmFormatFor(c.name), c.format);
    }
    EXPECT_FALSE(hasSoundTrack(FilmFormat::Gif));
    EXPECT_TRUE(hasSoundTrack(FilmFormat::Mp4));
    EXPECT_TRUE(hasSoundTrack(FilmFormat::WebM));
}

} // namespace
} // namespace oszibel
