#include "film/ScopeFilm.h"

#include "film/FilmTiming.h"
#include "tests/film/RecordingSink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace oszibel {
namespace {

using testing::RecordingSink;

// An odd size puts the centre on a pixel: column 50, row 40; full scale reaches 39.5 pixels.
constexpr int Width = 101;
constexpr int Height = 81;
constexpr Color Red = 0x000000FF;

ScopeFilmSettings settings(std::int64_t frames, double afterglow = 50.0, int fps = 30,
                           std::uint32_t rate = 8000)
{
    ScopeFilmSettings s;
    s.fps = fps;
    s.rate = rate;
    s.afterglowMilliseconds = afterglow;
    s.penColor = Red;
    s.frames = frames;
    return s;
}

TEST(ScopeFilm, TheSoundGoesOnWholeAndEachFramesSoundBeforeItsPicture)
{
    RecordingSink sink;
    ScopeFilm film(sink, Width, Height, settings(5));
    std::vector<std::int16_t> given;
    for (int i = 0; i < 1000; ++i) {
        const auto left = static_cast<std::int16_t>(i * 7 - 3000);
        const auto right = static_cast<std::int16_t>(2000 - i * 3);
        film.addSample(left, right);
        given.push_back(left);
        given.push_back(right);
    }
    film.finish();
    EXPECT_EQ(sink.sound, given);
    // 8000 per second at 30 frames: frames start at sound frames 0, 267, 534, 800 and 1067;
    // the last frame has no sound left and only fades.
    EXPECT_EQ(sink.samplesBeforeFrame, (std::vector<std::size_t> {267, 534, 800, 1000, 1000}));
}

// A dot at the start, then nothing: each frame shows its light faded by the sound's time since
// the first frame, exp(-time / afterglow), through the screen's brightness curve.
TEST(ScopeFilm, WhatIsOlderFadesWithTheAfterglow)
{
    const struct
    {
        const char *name;
        double afterglow;
        int fps;
    } cases[] = {
        {"50 ms at 30 frames", 50.0, 30},
        {"no afterglow: gone in the next frame", 0.0, 30},
        {"a second at 120 frames", 1000.0, 120},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSink sink;
        ScopeFilm film(sink, Width, Height, settings(5, c.afterglow, c.fps));
        for (int i = 0; i < 10; ++i)
            film.addSample(0, 0);
        film.finish();
        ASSERT_EQ(sink.frames.size(), 5u);
        BeamScreen screen(Width, Height, 8000, BeamLook {BeamLook::DefaultWidth, c.afterglow, Red});
        for (int i = 0; i < 10; ++i)
            screen.addFrame({0, 0});
        const double light = screen.lightAt(50, 40);
        for (std::size_t j = 0; j < sink.frames.size(); ++j) {
            SCOPED_TRACE("frame " + std::to_string(j));
            // Frame j is shown when its sound has played, frame 0 at the end of its own.
            const auto frame = static_cast<std::int64_t>(j);
            const double seconds
                = static_cast<double>(FilmTiming::firstSoundFrameOf(frame + 1, c.fps, 8000)
                                      - FilmTiming::firstSoundFrameOf(1, c.fps, 8000))
                / 8000.0;
            const double kept = c.afterglow > 0.0 ? std::exp(-seconds * 1000.0 / c.afterglow)
                                                  : (j == 0 ? 1.0 : 0.0);
            const double expected = 255.0 * (1.0 - std::exp(-light * kept));
            EXPECT_NEAR(qRed(sink.frames[j].pixel(50, 40)), expected, 1.0);
        }
    }
}

// A GIF takes exactly the palette's colours.
TEST(ScopeFilm, EveryPixelIsAColourOfThePalette)
{
    RecordingSink sink;
    ScopeFilm film(sink, Width, Height, settings(3, 200.0, 30, 8000));
    for (int i = 0; i < 800; ++i)
        film.addSample(static_cast<std::int16_t>(25000 * std::sin(i * 0.05)),
                       static_cast<std::int16_t>(20000 * std::sin(i * 0.033)));
    film.finish();
    const std::vector<QRgb> shades = ScopeFilm::palette(Red).colors();
    const std::set<QRgb> palette(shades.begin(), shades.end());
    std::set<QRgb> used;
    for (const QImage &frame : sink.frames) {
        for (int y = 0; y < frame.height(); ++y) {
            for (int x = 0; x < frame.width(); ++x)
                used.insert(frame.pixel(x, y));
        }
    }
    for (QRgb colour : used)
        EXPECT_TRUE(palette.count(colour)) << std::hex << colour;
    EXPECT_GT(used.size(), 20u) << "the glow has many shades";
}

} // namespace
} // namespace oszibel
