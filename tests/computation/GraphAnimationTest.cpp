#include "computation/GraphAnimation.h"

#include "curve/Errors.h"
#include "picture/Canvas.h"
#include "tests/support/Ink.h"
#include "tests/support/PanelStartValues.h"

#include <gtest/gtest.h>

#include <numbers>
#include <set>
#include <vector>

namespace oszibel {
namespace {

using testing::inkOf;
using Pixel = testing::InkPixel;

// The middle of a 1009 x 753 image.
constexpr int MiddleColumn = 504;
constexpr int MiddleRow = 376;

struct Tick
{
    bool continues;
    std::int32_t x, y;
};

// Runs ticks as the window's timer would until the animation ends (or `limit` ticks),
// recording each tick's outcome; a tick's error is counted and the animation goes on.
std::vector<Tick> runTicks(GraphAnimation &animation, CurveKind kind, CurveParameters &p,
                           Canvas &canvas, int &errors, int limit = 100000)
{
    std::vector<Tick> ticks;
    bool continues = true;
    while (continues && static_cast<int>(ticks.size()) < limit) {
        continues = animation.advance(p);
        try {
            animation.drawPoint(kind, p, canvas);
        } catch (const FloatError &) {
            ++errors;
        }
        ticks.push_back({continues, p.X, p.Y});
    }
    return ticks;
}

TEST(GraphAnimation, DefaultLissajouTakesAThousandTicks)
{
    CurveParameters p = testing::panelStartValues();
    GraphAnimation animation;
    animation.start(p);
    EXPECT_EQ(p.Counter, -500.0);
    EXPECT_EQ(p.Loops, 500);
    Canvas canvas(1009, 753);
    int errors = 0;
    const std::vector<Tick> ticks = runTicks(animation, CurveKind::Lissajou, p, canvas, errors);
    ASSERT_EQ(ticks.size(), 1000u);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(p.Counter, 500.0);
    EXPECT_EQ(p.X, 64);
    EXPECT_EQ(p.Y, 64);
    // Pixel mode: exactly the points of the ticks, on the diagonal through the middle.
    std::set<Pixel> expected;
    for (const Tick &tick : ticks) {
        EXPECT_EQ(tick.x, tick.y);
        expected.insert({tick.x + MiddleColumn, tick.y + MiddleRow});
    }
    EXPECT_EQ(inkOf(canvas.image()), expected);
}

TEST(GraphAnimation, FractionalStepsGiveIntermediatePoints)
{
    CurveParameters p = testing::panelStartValues();
    p.Loops = 10;
    p.Steps = 0.5;
    GraphAnimation animation;
    animation.start(p);
    Canvas canvas(1009, 753);
    int errors = 0;
    const std::vector<Tick> ticks = runTicks(animation, CurveKind::Sinus, p, canvas, errors);
    ASSERT_EQ(ticks.size(), 20u);
    // x = round(Counter), halves to even: -4.5 -> -4, -3.5 -> -4, ..., -0.5 -> 0, 0.5 -> 0.
    const std::int32_t expectedX[]
        = {-4, -4, -4, -3, -2, -2, -2, -1, 0, 0, 0, 1, 2, 2, 2, 3, 4, 4, 4, 5};
    for (std::size_t i = 0; i < ticks.size(); ++i)
        EXPECT_EQ(ticks[i].x, expectedX[i]) << "tick " << i;
}

TEST(GraphAnimation, LineModeStartsAtTheFirstPointNotTheLaunchPoint)
{
    // A circle of radius 100 round the middle: x = 100 cos t, y = 100 sin t. Nothing may be
    // drawn near the middle, where the launch leaves X and Y at (0, 0).
    for (const double steps : {1.0, 2.0, 7.0}) {
        SCOPED_TRACE(::testing::Message() << "Steps " << steps);
        CurveParameters p = testing::panelStartValues();
        p.Loops = 720;
        p.Steps = steps;
        p.Phase1 = std::numbers::pi / 2;
        p.Antialias = true;
        GraphAnimation animation;
        animation.start(p);
        Canvas canvas(1009, 753);

        animation.advance(p);
        animation.drawPoint(CurveKind::Lissajou, p, canvas);
        EXPECT_TRUE(inkOf(canvas.image()).empty()) << "the first tick only places the pen";

        int errors = 0;
        const std::vector<Tick> ticks = runTicks(animation, CurveKind::Lissajou, p, canvas, errors);
        ASSERT_FALSE(ticks.empty());
        const QImage &image = canvas.image();
        for (const Tick &tick : ticks)
            ASSERT_TRUE(testing::isInked(image, tick.x + MiddleColumn, tick.y + MiddleRow));
        for (int y = MiddleRow - 60; y <= MiddleRow + 60; ++y) {
            for (int x = MiddleColumn - 60; x <= MiddleColumn + 60; ++x)
                ASSERT_FALSE(testing::isInked(image, x, y)) << x << "," << y;
        }
    }
}

TEST(GraphAnimation, LineModeJoinsEachPointToThePreviousOne)
{
    // A flat sine: every point lies on the middle row, at column x + L.
    CurveParameters p = testing::panelStartValues();
    p.Loops = 40;
    p.Amplitude1 = 0;
    p.Antialias = true;
    GraphAnimation animation;
    animation.start(p);
    Canvas canvas(61, 41);
    int errors = 0;
    runTicks(animation, CurveKind::Sinus, p, canvas, errors);
    std::set<Pixel> row;
    for (int x = 1; x <= 40; ++x)
        row.insert({x, 20});
    EXPECT_EQ(inkOf(canvas.image()), row);
}

TEST(GraphAnimation, AFailingTickLosesOnlyItsOwnPoint)
{
    CurveParameters p = testing::panelStartValues();
    p.Loops = 8; // t = -3 .. 4, all on the picture
    testing::failOnlyAtCounterZero(p);
    GraphAnimation animation;
    animation.start(p);
    Canvas canvas(61, 41);
    std::set<Pixel> expected;
    std::vector<double> failedAt;
    bool continues = true;
    while (continues) {
        continues = animation.advance(p);
        try {
            animation.drawPoint(CurveKind::ModulierterSinus, p, canvas);
            expected.insert({p.X + 30, p.Y + 20});
        } catch (const FloatError &) {
            failedAt.push_back(p.Counter);
        }
    }
    EXPECT_EQ(failedAt, std::vector<double> {0.0}) << "the animation goes on after it";
    EXPECT_EQ(expected.size(), 7u);
    EXPECT_EQ(inkOf(canvas.image()), expected);
}

TEST(GraphAnimation, TheFadeLeavesOutTheTickAtZero)
{
    // A flat sine: every point lies on the middle row, at column t + 5. The tick at t = 0 has
    // no fade quotient: no point, no error; a line joins its neighbours across it.
    for (const bool lines : {false, true}) {
        SCOPED_TRACE(lines ? "lines" : "pixels");
        CurveParameters p = testing::panelStartValues();
        p.Loops = 10;
        p.FadeOn = true;
        p.Fade1 = 3.0;
        p.Amplitude1 = 0;
        p.Antialias = lines;
        GraphAnimation animation;
        animation.start(p);
        Canvas canvas(61, 41);
        int errors = 0;
        const std::vector<Tick> ticks = runTicks(animation, CurveKind::Sinus, p, canvas, errors);
        ASSERT_EQ(ticks.size(), 10u);
        EXPECT_EQ(errors, 0);
        // The tick at t = 0 keeps the running values of t = -1.
        EXPECT_EQ(ticks[4].x, -1);
        std::set<Pixel> expected;
        for (int t = -4; t <= 5; ++t) {
            if (lines || t != 0)
                expected.insert({t + 5, 20});
        }
        EXPECT_EQ(inkOf(canvas.image()), expected);
    }
}

TEST(GraphAnimation, NoKindCountsOnAndDrawsNothing)
{
    CurveParameters p = testing::panelStartValues();
    p.Loops = 10;
    p.X = 7;
    p.Y = -9;
    GraphAnimation animation;
    animation.start(p);
    Canvas canvas(61, 41);
    int errors = 0;
    const std::vector<Tick> ticks = runTicks(animation, CurveKind::None, p, canvas, errors);
    EXPECT_EQ(ticks.size(), 10u);
    EXPECT_EQ(p.X, 7);
    EXPECT_EQ(p.Y, -9);
    EXPECT_TRUE(inkOf(canvas.image()).empty());
}

TEST(GraphAnimation, AStepThatNeverReachesTheBoundIsRefused)
{
    for (const double steps : {0.0, -1.0, 1e-300}) {
        SCOPED_TRACE(steps);
        CurveParameters p = testing::panelStartValues();
        p.Steps = steps;
        p.Counter = 12.0;
        const CurveParameters before = p;
        GraphAnimation animation;
        EXPECT_THROW(animation.start(p), StepError);
        EXPECT_EQ(p, before);
    }
}

} // namespace
} // namespace oszibel
