#include "film/ScopeFilm.h"

#include "tests/film/RecordingSink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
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

struct Brightest
{
    int column = -1;
    int row = -1;
    int red = 0;
};

Brightest brightestOf(const QImage &frame)
{
    Brightest found;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const int red = qRed(frame.pixel(x, y));
            if (red > found.red)
                found = {x, y, red};
        }
    }
    return found;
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

TEST(ScopeFilm, LeftDeflectsToTheRightAndRightUpwards)
{
    const struct
    {
        const char *name;
        std::int16_t left, right;
        int column, row;
    } cases[] = {
        {"silence in the centre", 0, 0, 50, 40},
        {"half left to the right: 19.75 pixels", 16384, 0, 70, 40},
        {"half right upwards", 0, 16384, 50, 20},
        {"both negative: left and down", -16384, -16384, 30, 60},
        {"full scale stays on the picture", 32767, -32000, 89, 79},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSink sink;
        ScopeFilm film(sink, Width, Height, settings(1));
        film.addSample(c.left, c.right);
        film.finish();
        ASSERT_EQ(sink.frames.size(), 1u);
        const Brightest spot = brightestOf(sink.frames[0]);
        EXPECT_EQ(spot.column, c.column);
        EXPECT_EQ(spot.row, c.row);
    }
}

TEST(ScopeFilm, ALineBetweenTwoRowsLightsBothByHalf)
{
    // 415 steps upwards are 0.5003 pixels: the line runs between rows 39 and 40.
    RecordingSink sink;
    ScopeFilm film(sink, Width, Height, settings(1));
    film.addSample(-16384, 415);
    film.addSample(16384, 415);
    film.finish();
    const QImage &frame = sink.frames.at(0);
    for (int x = 35; x <= 65; ++x) {
        SCOPED_TRACE("column " + std::to_string(x));
        EXPECT_NEAR(qRed(frame.pixel(x, 39)), 128, 2);
        EXPECT_NEAR(qRed(frame.pixel(x, 40)), 127, 2);
        EXPECT_EQ(frame.pixel(x, 38), qRgb(0, 0, 0));
        EXPECT_EQ(frame.pixel(x, 41), qRgb(0, 0, 0));
    }
}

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
        film.addSample(0, 0); // one dot at the start, then nothing
        film.finish();
        ASSERT_EQ(sink.frames.size(), 5u);
        const double decay = c.afterglow > 0 ? std::exp(-1000.0 / c.fps / c.afterglow) : 0.0;
        EXPECT_DOUBLE_EQ(ScopeFilm::decayPerFrame(c.fps, c.afterglow), decay);
        for (std::size_t j = 0; j < sink.frames.size(); ++j) {
            SCOPED_TRACE("frame " + std::to_string(j));
            const double expected = 255.0 * std::pow(decay, static_cast<double>(j));
            EXPECT_NEAR(qRed(sink.frames[j].pixel(50, 40)), expected, 1.0);
        }
    }
}

TEST(ScopeFilm, TheTraceIsThePensColourAtFullBrightness)
{
    const struct
    {
        const char *name;
        Color pen;
        QRgb trace;
    } cases[] = {
        {"red stays red", 0x000000FF, qRgb(255, 0, 0)},
        {"navy becomes blue", 0x00800000, qRgb(0, 0, 255)},
        {"the hue is kept", 0x00204080, qRgb(255, 128, 64)},
        {"black gives white", ColorBlack, qRgb(255, 255, 255)},
        {"grey gives white", 0x00808080, qRgb(255, 255, 255)},
        {"no pen colour gives white", ColorNone, qRgb(255, 255, 255)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScopeFilm::traceColor(c.pen), c.trace);
        const std::vector<QRgb> shades = ScopeFilm::palette(c.pen).colors();
        ASSERT_EQ(shades.size(), 256u) << "every step of brightness a colour of its own";
        EXPECT_EQ(shades.front(), qRgb(0, 0, 0));
        EXPECT_EQ(shades.back(), c.trace);
    }
}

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
    EXPECT_GT(used.size(), 20u) << "an antialiased trace has many shades";
}

} // namespace
} // namespace oszibel
