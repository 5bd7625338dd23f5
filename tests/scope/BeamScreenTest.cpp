#include "scope/BeamScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace oszibel {
namespace {

// An odd size puts the centre on a pixel: column 100, row 100; full scale reaches 99.5 pixels,
// to the outer edge of the last pixel's middle.
constexpr int Side = 201;
constexpr std::uint32_t Rate = 48000;
// Sample steps per pixel on this screen.
constexpr double StepsPerPixel = 32768.0 / 99.5;

BeamLook lookOf(double width = BeamLook::DefaultWidth, double afterglow = 50.0,
                Color pen = ColorBlack)
{
    return BeamLook {width, afterglow, pen};
}

ScopeFrame at(double column, double row)
{
    return {static_cast<std::int16_t>(std::lround((column - 100.0) * StepsPerPixel)),
            static_cast<std::int16_t>(std::lround((100.0 - row) * StepsPerPixel))};
}

// The share of a Gaussian of that width (at half maximum) that falls into the pixel `offset`
// pixels from its middle.
double pixelShare(double offset, double width)
{
    const double sigma = width / (2.0 * std::sqrt(2.0 * std::log(2.0)));
    const auto below = [sigma](double x) {
        return 0.5 * std::erfc(-x / (sigma * std::sqrt(2.0)));
    };
    return below(offset + 0.5) - below(offset - 0.5);
}

TEST(BeamScreen, LeftDeflectsToTheRightAndRightUpwards)
{
    const struct
    {
        const char *name;
        std::int16_t left, right;
        double column, row;
    } cases[] = {
        {"silence in the centre", 0, 0, 100.0, 100.0},
        {"half left to the right", 16384, 0, 149.75, 100.0},
        {"half right upwards", 0, 16384, 100.0, 50.25},
        {"both negative: left and down", -16384, -16384, 50.25, 149.75},
        {"full scale stays on the screen", 32767, -32768, 199.497, 199.5},
    };
    BeamScreen screen(Side, Side, Rate, lookOf());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(screen.columnOf(c.left), c.column, 0.001);
        EXPECT_NEAR(screen.rowOf(c.right), c.row, 0.001);
    }
}

// Each frame of the sound gives the screen the same light, however far the beam goes in it:
// the light of a slow way, a fast one, a jump across the screen and a point that stays adds up
// to the same for the same number of frames.
TEST(BeamScreen, EveryFrameGivesTheSameLight)
{
    const struct
    {
        const char *name;
        double step; // pixels per frame, along row 100
    } cases[] = {
        {"a point that stays", 0.0},
        {"slow: a tenth of a pixel a frame", 0.1},
        {"a pixel a frame", 1.0},
        {"fast: twenty pixels a frame", 20.0},
        {"a jump across the screen every frame", 180.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BeamScreen screen(Side, Side, Rate, lookOf());
        constexpr int Frames = 400;
        for (int i = 0; i < Frames; ++i) {
            // Back and forth, so that the way stays on the screen.
            const double along = std::fmod(i * c.step, 360.0);
            screen.addFrame(at(10.0 + (along < 180.0 ? along : 360.0 - along), 100.0));
        }
        EXPECT_NEAR(screen.totalLight() / (Frames * screen.lightPerFrame()), 1.0, 1e-4);
    }
}

// Where the beam goes slowly the light gathers; a jump gives the same light to a long way, so
// it is a faint streak.
TEST(BeamScreen, SlowPartsGlowAndAJumpIsAFaintStreak)
{
    BeamScreen screen(Side, Side, Rate, lookOf());
    // Along row 50 at a tenth of a pixel a frame, along row 100 at five pixels a frame, then
    // one frame's jump from the left of row 150 to its right, and back slowly.
    for (int i = 0; i <= 1000; ++i)
        screen.addFrame(at(50.0 + i * 0.1, 50.0));
    for (int i = 0; i <= 20; ++i)
        screen.addFrame(at(50.0 + i * 5.0, 100.0));
    screen.addFrame(at(10.0, 150.0));
    screen.addFrame(at(190.0, 150.0));
    const double slow = screen.lightAt(100, 50);
    const double fast = screen.lightAt(100, 100);
    const double jump = screen.lightAt(100, 150);
    EXPECT_GT(slow, 10.0 * fast);
    EXPECT_GT(fast, 10.0 * jump);
    EXPECT_GT(jump, 0.0) << "the streak is there, only faint";

    const QImage &picture = screen.picture();
    const auto green = [&picture](int x, int y) {
        return qGreen(picture.pixel(x, y));
    };
    EXPECT_GE(green(100, 50), 10 * std::max(1, green(100, 150)))
        << "a jump is at least ten times dimmer than the slow trace: " << green(100, 50)
        << " against " << green(100, 150);
    EXPECT_GT(green(100, 50), green(100, 100));
}

// Across its way the beam's light falls off as a Gaussian of its width, with a halo four times
// as wide that holds a share of the light; beyond the halo's reach there is none.
TEST(BeamScreen, TheBeamAndItsHaloFallOffAsTheirProfileSays)
{
    for (const double width : {BeamLook::DefaultWidth, 4.0}) {
        SCOPED_TRACE("width " + std::to_string(width));
        BeamScreen screen(Side, Side, Rate, lookOf(width));
        for (int i = 0; i < 100; ++i)
            screen.addFrame(at(100.0, 100.0));
        const double total = screen.totalLight();
        const auto profile = [&](int offset) {
            const double core
                = (1.0 - BeamScreen::HaloShare) * pixelShare(offset, width) * pixelShare(0, width);
            const double haloWidth = BeamScreen::HaloWidthFactor * width;
            const double halo
                = BeamScreen::HaloShare * pixelShare(offset, haloWidth) * pixelShare(0, haloWidth);
            return total * (core + halo);
        };
        const int reach
            = static_cast<int>(std::ceil(3.0 * BeamScreen::HaloWidthFactor * width / 2.3548)) + 1;
        for (int offset = 0; offset < reach; ++offset) {
            SCOPED_TRACE("offset " + std::to_string(offset));
            // The light stops at three of the halo's standard deviations and is shared out
            // within them: a few per cent more at the edge of its reach.
            EXPECT_NEAR(screen.lightAt(100 + offset, 100) / profile(offset), 1.0, 0.05);
            EXPECT_NEAR(screen.lightAt(100, 100 - offset), screen.lightAt(100 + offset, 100),
                        1e-4 * profile(offset))
                << "round";
        }
        EXPECT_EQ(screen.lightAt(100 + reach + 1, 100), 0.0);
    }
}

TEST(BeamScreen, OlderLightFadesWithTheAfterglow)
{
    const struct
    {
        const char *name;
        double afterglow;
        double seconds;
        double kept;
    } cases[] = {
        {"50 ms, a frame at 30 per second", 50.0, 1.0 / 30.0, std::exp(-1000.0 / 30.0 / 50.0)},
        {"a second, for a second", 1000.0, 1.0, std::exp(-1.0)},
        {"ten seconds, for a tenth", 10000.0, 0.1, std::exp(-0.01)},
        {"no afterglow: gone at once", 0.0, 0.001, 0.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BeamScreen screen(Side, Side, Rate, lookOf(BeamLook::DefaultWidth, c.afterglow));
        screen.addFrame(at(100.0, 100.0));
        const double before = screen.lightAt(100, 100);
        screen.fade(c.seconds);
        EXPECT_NEAR(screen.lightAt(100, 100), before * c.kept, 1e-6 * before);
        // Fading on for long enough puts the light out and the picture turns black.
        for (int i = 0; i < 200; ++i)
            screen.fade(c.seconds);
        const QImage &picture = screen.picture();
        EXPECT_EQ(picture.pixel(100, 100), qRgb(0, 0, 0));
    }
}

// The light a second gives is the same at every afterglow: a figure that stays looks as bright
// with a long afterglow as with a short one, once the light has gathered.
TEST(BeamScreen, AStillFigureIsAsBrightAtEveryAfterglow)
{
    std::vector<double> steady;
    for (const double afterglow : {10.0, 50.0, 1000.0}) {
        BeamScreen screen(Side, Side, Rate, lookOf(BeamLook::DefaultWidth, afterglow));
        // Ten seconds of a circle at 60 frames a second, the circle's 800 frames per display
        // frame.
        for (int frame = 0; frame < 600; ++frame) {
            if (frame > 0)
                screen.fade(1.0 / 60.0);
            for (int i = 0; i < 800; ++i) {
                const double angle = 2.0 * M_PI * i / 800.0;
                screen.addFrame(at(100.0 + 80.0 * std::cos(angle), 100.0 + 80.0 * std::sin(angle)));
            }
        }
        steady.push_back(screen.totalLight());
    }
    EXPECT_NEAR(steady[1] / steady[0], 1.0, 0.1);
    EXPECT_NEAR(steady[2] / steady[0], 1.0, 0.1);
}

TEST(BeamScreen, TheTraceIsThePensColourOrThePhosphorsGreen)
{
    const QRgb green = qRgb(64, 255, 112);
    const struct
    {
        const char *name;
        Color pen;
        QRgb trace;
    } cases[] = {
        {"red stays red", 0x000000FF, qRgb(255, 0, 0)},
        {"navy becomes blue", 0x00800000, qRgb(0, 0, 255)},
        {"the hue is kept", 0x00204080, qRgb(255, 128, 64)},
        {"black gives the phosphor's green", ColorBlack, green},
        {"grey gives the phosphor's green", 0x00808080, green},
        {"white gives the phosphor's green", ColorWhite, green},
        {"no pen colour gives the phosphor's green", ColorNone, green},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BeamScreen::traceColor(c.pen), c.trace);
        const std::vector<QRgb> shades = BeamScreen::shades(c.pen);
        ASSERT_EQ(shades.size(), 256u) << "every step of brightness a colour of its own";
        EXPECT_EQ(shades.front(), qRgb(0, 0, 0));
        EXPECT_EQ(shades.back(), c.trace);
    }
}

// A GIF film takes exactly these colours; the light between them gives many.
TEST(BeamScreen, EveryPixelIsAShadeOfTheTrace)
{
    constexpr Color Red = 0x000000FF;
    BeamScreen screen(101, 81, 8000, lookOf(2.0, 200.0, Red));
    for (int i = 0; i < 800; ++i)
        screen.addFrame({static_cast<std::int16_t>(25000 * std::sin(i * 0.05)),
                         static_cast<std::int16_t>(20000 * std::sin(i * 0.033))});
    const std::vector<QRgb> shades = BeamScreen::shades(Red);
    const std::set<QRgb> palette(shades.begin(), shades.end());
    std::set<QRgb> used;
    const QImage &picture = screen.picture();
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            used.insert(picture.pixel(x, y));
    }
    for (QRgb colour : used)
        EXPECT_TRUE(palette.count(colour)) << std::hex << colour;
    EXPECT_GT(used.size(), 50u) << "the glow has many shades";
}

// A new look changes how the light shows, not the light itself.
TEST(BeamScreen, ANewLookKeepsTheLight)
{
    BeamScreen screen(Side, Side, Rate, lookOf());
    for (int i = 0; i < 50; ++i)
        screen.addFrame(at(60.0 + i, 100.0));
    const double light = screen.totalLight();
    screen.setLook(lookOf(3.0, 500.0, 0x000000FF));
    EXPECT_DOUBLE_EQ(screen.totalLight(), light);
    EXPECT_EQ(qGreen(screen.picture().pixel(80, 100)), 0) << "red now";
    EXPECT_GT(qRed(screen.picture().pixel(80, 100)), 0);
}

} // namespace
} // namespace oszibel
