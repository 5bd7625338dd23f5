/*
 * Compares films in which a curve builds up point by point with pictures broken off after the same
 * number of points. pictureOfFirst makes the expected picture by throwing Stop out of the point
 * callback, while writeBuildUpFilm hands its frames to a RecordingSink that keeps them. Frames are
 * compared pixel for pixel, and the progress callback's numbers are checked along with them.
 * Further tests limit the film to its first points, end it from the callback and let a point fail.
 */
#include "film/BuildUpFilm.h"

#include "computation/PictureComputation.h"
#include "curve/Errors.h"
#include "picture/Canvas.h"
#include "tests/film/RecordingSink.h"
#include "tests/support/FilmReader.h"
#include "tests/support/PanelStartValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

namespace oszibel {
namespace {

using testing::differingPixels;
using testing::RecordingSink;

constexpr int Width = 96;
constexpr int Height = 72;

// Carries no data and has no base class, so a handler for it cannot take a real error of the
// computation for the planned end.
struct Stop
{ };

// The picture with only its first `count` points drawn, as the picture draws them: the
// computation is broken off when it comes to point number count + 1.
QImage pictureOfFirst(std::int64_t count, CurveKind kind, CurveParameters p)
{
    Canvas canvas(Width, Height);
    std::int64_t seen = 0;
    PictureTargets targets;
    targets.canvas = &canvas;
    // Called before the point is drawn, so the throw keeps that point out: with count 2, two calls
    // raise seen to 2 and the third throws. If the curve has no more than count points, nothing
    // throws and the whole picture is returned.
    targets.point = [&](std::int64_t, std::int64_t) {
        if (seen == count)
            throw Stop {};
        ++seen;
    };
    try {
        computePictureDirectly(kind, p, std::nullopt, targets);
    } catch (const Stop &) { }
    // A deep copy, so that the result owns its pixels once the canvas is gone.
    return canvas.image().copy();
}

// One curve and the length of its film. setUp changes the panel's start values, so a row names
// just what it needs to differ.
struct FilmCase
{
    const char *name;
    CurveKind kind;
    std::function<void(CurveParameters &)> setUp;
    std::int64_t frames;
};

const FilmCase Films[] = {
    {"lines, more points than frames, not a multiple", CurveKind::Lissajou,
     [](CurveParameters &p) {
         p.Loops = 80; // 80 points
         p.Frequency1 = 3;
         p.Frequency2 = 2;
         p.Amplitude1 = 40;
         p.Amplitude2 = 30;
         p.Antialias = true;
     },
     12},
    {"single pixels, fewer points than frames", CurveKind::Lissajou,
     [](CurveParameters &p) {
         // 7 points in 10 frames show 1, 2, 3, 3, 4, 5, 5, 6, 7, 7 points: some frames repeat the
         // one before.
         p.Loops = 14; // 7 points in steps of 2
         p.Steps = 2;
         p.Amplitude1 = 30;
         p.Amplitude2 = 20;
         p.Frequency1 = 20;
         p.Frequency2 = 30;
         p.Antialias = false;
     },
     10},
    {"the fade leaves out t = 0: only the points that exist build up", CurveKind::Lissajou,
     [](CurveParameters &p) {
         // As many frames as points, so each frame adds exactly one.
         p.Loops = 60; // 59 points
         p.Frequency1 = 3;
         p.Frequency2 = 2;
         p.Amplitude1 = 30;
         p.Amplitude2 = 25;
         p.FadeOn = true;
         p.Fade1 = 20;
         p.Fade2 = -15;
         p.Antialias = true;
     },
     59},
    {"a wide pen along a sine", CurveKind::Sinus,
     [](CurveParameters &p) {
         p.Loops = 90;
         p.Amplitude1 = 25;
         p.Frequency1 = 8;
         p.PenWidth = 5;
         p.PenColor = 0x00FF0000; // blue
         p.Antialias = true;
     },
     9},
};

TEST(BuildUpFilm, FrameKShowsTheFirstPointsUpToItsShare)
{
    for (const FilmCase &c : Films) {
        SCOPED_TRACE(c.name);
        CurveParameters p = testing::panelStartValues();
        c.setUp(p);
        const std::int64_t points = picturePointCount(c.kind, p);
        // Without points each expected frame would be white and the comparison would say nothing
        // about the order of drawing.
        ASSERT_GT(points, 0);
        RecordingSink sink;
        std::vector<std::int64_t> told;
        writeBuildUpFilm(c.kind, p, sink, Width, Height, c.frames,
                         [&](std::int64_t frame) { told.push_back(frame); });
        ASSERT_EQ(static_cast<std::int64_t>(sink.frames.size()), c.frames);
        for (std::int64_t k = 1; k <= c.frames; ++k) {
            // Rounded up, so that the first frame has at least one point and the last has them
            // all: 80 points in 12 frames give 7, 14, 20, 27 and so on up to 80.
            const auto shown = static_cast<std::int64_t>(
                std::ceil(static_cast<double>(k) * static_cast<double>(points)
                          / static_cast<double>(c.frames)));
            SCOPED_TRACE("frame " + std::to_string(k) + " of " + std::to_string(c.frames) + ", "
                         + std::to_string(shown) + " of " + std::to_string(points) + " points");
            const QImage expected = pictureOfFirst(shown, c.kind, p);
            const QImage &frame = sink.frames[static_cast<std::size_t>(k - 1)];
            EXPECT_TRUE(frame == expected) << differingPixels(frame, expected) << " pixels differ";
        }
        // The callback is told of each frame once, in order, counting from 1 and not from 0.
        std::vector<std::int64_t> everyFrame;
        for (std::int64_t k = 1; k <= c.frames; ++k)
            everyFrame.push_back(k);
        EXPECT_EQ(told, everyFrame);
        // The last frame is the still picture.
        Canvas still(Width, Height);
        // The computation gets a copy, so that nothing it does to its parameters reaches p.
        CurveParameters stillParameters = p;
        computePictureDirectly(c.kind, stillParameters, std::nullopt, still);
        EXPECT_TRUE(sink.frames.back() == still.image());
        EXPECT_TRUE(sink.sound.empty());
    }
}

TEST(BuildUpFilm, FramesBeforeTheFirstPointAreWhiteAndTheParametersStayAsGiven)
{
    CurveParameters p = testing::panelStartValues();
    p.Loops = 6;
    p.Antialias = true;
    const CurveParameters given = p;
    RecordingSink sink;
    writeBuildUpFilm(CurveKind::Lissajou, p, sink, Width, Height, 4);
    EXPECT_EQ(p, given) << "Loops is halved on the film's own copy";
    ASSERT_EQ(sink.frames.size(), 4u);
    // The same format as the frames, since QImage compares the format along with the pixels.
    QImage white(Width, Height, QImage::Format_RGB32);
    white.fill(Qt::white);
    // 6 points in 4 frames: 2, 3, 5, 6; the first frame has one line.
    EXPECT_FALSE(sink.frames[0] == white);
    EXPECT_TRUE(sink.frames[0] == pictureOfFirst(2, CurveKind::Lissajou, given));

    // A kind without a curve has no points to share out, yet the film still has the 3 frames asked
    // for, all white.
    RecordingSink noCurve;
    writeBuildUpFilm(CurveKind::None, p, noCurve, Width, Height, 3);
    ASSERT_EQ(noCurve.frames.size(), 3u);
    for (const QImage &frame : noCurve.frames)
        EXPECT_TRUE(frame == white);
}

TEST(BuildUpFilm, APictureStoppedPartWayBuildsUpToWhereItStopped)
{
    // One point per frame: the film of the first points is the beginning of the whole one.
    for (const bool lines : {true, false}) {
        SCOPED_TRACE(lines ? "lines" : "pixels");
        CurveParameters p = testing::panelStartValues();
        p.Loops = 60;
        p.Frequency1 = 3;
        p.Frequency2 = 2;
        p.Antialias = lines;
        const std::int64_t points = picturePointCount(CurveKind::Lissajou, p);
        constexpr std::int64_t FirstPoints = 17;
        RecordingSink whole;
        // As many frames as points, so whole.frames[k] holds the first k + 1 points and can be
        // compared frame by frame with the shorter film.
        writeBuildUpFilm(CurveKind::Lissajou, p, whole, Width, Height, points);
        RecordingSink stopped;
        // The last argument limits the film to its first 17 points, which 17 frames share one by
        // one. Were all points shared out instead, say 60, the first frame would already show 4.
        writeBuildUpFilm(CurveKind::Lissajou, p, stopped, Width, Height, FirstPoints, {}, {},
                         FirstPoints);
        ASSERT_EQ(stopped.frames.size(), static_cast<std::size_t>(FirstPoints));
        for (std::size_t k = 0; k < stopped.frames.size(); ++k)
            EXPECT_TRUE(stopped.frames[k] == whole.frames[k]) << "frame " << k + 1;
        EXPECT_TRUE(stopped.frames.back() == pictureOfFirst(FirstPoints, CurveKind::Lissajou, p));
        // The whole film must go on past point 17; otherwise the comparisons above could not tell
        // a limited film from a full one.
        EXPECT_FALSE(stopped.frames.back() == whole.frames.back());
    }
}

TEST(BuildUpFilm, StoppingEndsTheFilmAtThatFrame)
{
    CurveParameters p = testing::panelStartValues();
    p.Loops = 400;
    p.Antialias = true;
    RecordingSink sink;
    EXPECT_THROW(writeBuildUpFilm(CurveKind::Lissajou, p, sink, Width, Height, 10,
                                  [](std::int64_t frame) {
                                      // The frame has reached the sink before the callback hears
                                      // of it, so a throw at frame 3 leaves 3 frames, not 2. Stop
                                      // must come out of writeBuildUpFilm as it is.
                                      if (frame == 3)
                                          throw Stop {};
                                  }),
                 Stop);
    EXPECT_EQ(sink.frames.size(), 3u);
}

TEST(BuildUpFilm, AFailingPointEndsTheFilmWithItsError)
{
    // The counter comes to 0 halfway.
    CurveParameters p = testing::panelStartValues();
    p.Loops = 40;
    testing::failOnlyAtCounterZero(p);
    RecordingSink sink;
    EXPECT_THROW(writeBuildUpFilm(CurveKind::ModulierterSinus, p, sink, Width, Height, 8),
                 FloatError);
    // Frames finished before the failing point may be there, but not all 8, since the last one
    // needs every point.
    EXPECT_LT(sink.frames.size(), 8u);
}

TEST(BuildUpFilm, ThePaletteIsWhiteAndThePensColour)
{
    // The pen's colour has red in its lowest byte, whereas qRgb takes red first: 0x000000FF
    // becomes qRgb(255, 0, 0).
    EXPECT_EQ(buildUpPalette(0x000000FF).colors(),
              (std::vector<QRgb> {qRgb(255, 255, 255), qRgb(255, 0, 0)}));
    // White is in the palette already as the background, so a white pen adds no second entry.
    EXPECT_EQ(buildUpPalette(ColorWhite).colors(), (std::vector<QRgb> {qRgb(255, 255, 255)}));
    EXPECT_EQ(buildUpPalette(ColorNone).colors(), (std::vector<QRgb> {qRgb(255, 255, 255)}))
        << "a pen that draws nothing adds no colour";
}

} // namespace
} // namespace oszibel
