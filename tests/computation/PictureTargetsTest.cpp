/*
 * Checks that one computed curve comes out the same whichever way it is delivered: as a bitmap, as
 * a recorded SVG, as a callback for each point or as lines of the point file. A run through the
 * file gives the reference bitmap and points, and runs with other mixes of targets are compared
 * with it. Drawing again from stored parameters must reproduce a recording, even one cut short.
 * Computing halves Loops in the parameters it is given, so the tests keep an untouched copy for
 * the next run and for counting points.
 */
#include "computation/PictureComputation.h"

#include "curve/Errors.h"
#include "files/InOutError.h"
#include "picture/Canvas.h"
#include "picturefiles/VectorPicture.h"
#include "tests/support/InkComparison.h"
#include "tests/support/PanelStartValues.h"
#include "tests/support/TestFiles.h"
#include "tests/support/VectorFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <charconv>
#include <functional>
#include <sstream>
#include <stop_token>
#include <string>
#include <vector>

namespace oszibel {
namespace {

struct Point
{
    std::int64_t x, y;
    bool operator==(const Point &) const = default;
};

constexpr int Width = 1009;
constexpr int Height = 753;

// The curve cases of the vector files: both drawing modes, thin and wide pens, each kind.
struct CurveCase
{
    const char *name;
    CurveKind kind;
    std::function<void(CurveParameters &)> setUp;
};

const CurveCase Curves[] = {
    {"Lissajou 3:2, lines, pen 5", CurveKind::Lissajou,
     [](CurveParameters &p) {
         p.Loops = 4000;
         p.Frequency1 = 3;
         p.Frequency2 = 2;
         p.Amplitude1 = 300;
         p.Amplitude2 = 250;
         p.PenWidth = 5;
         p.Antialias = true;
     }},
    {"Lissajou, pixels", CurveKind::Lissajou,
     [](CurveParameters &p) {
         p.Loops = 2000;
         p.Frequency1 = 3;
         p.Frequency2 = 2;
         p.Antialias = false;
     }},
    {"Sinus, lines, pen 1", CurveKind::Sinus,
     [](CurveParameters &p) {
         p.Loops = 1800;
         p.PenWidth = 1;
         p.Antialias = true;
     }},
    {"modulated sine reaching beyond the page, lines, pen 3", CurveKind::ModulierterSinus,
     [](CurveParameters &p) {
         p.Loops = 6000;
         p.Amplitude1 = 500;
         p.Frequency1 = 50;
         p.Frequency2 = 10;
         p.PenWidth = 3;
         p.PenColor = 0x00FF8000;
         p.Antialias = true;
     }},
};

class PictureTargetsTest : public ::testing::Test
{
protected:
    std::string pointFile() const { return m_folder.filePath("temp.txt").toStdString(); }

    // The point file read with a reader of this test's own.
    std::vector<Point> filePoints() const
    {
        // Lines end in CR LF and getline takes off just the LF; stoll stops at the CR that
        // remains, so "12\r" gives 12.
        std::istringstream lines(testing::readBytes(pointFile()));
        std::vector<Point> points;
        std::string x, y;
        // A point takes two lines, x then y. A last x without its y ends the loop and is dropped,
        // so a half-written point shows up as a count that is too low.
        while (std::getline(lines, x) && std::getline(lines, y))
            points.push_back({std::stoll(x), std::stoll(y)});
        return points;
    }

    static Canvas clearedCanvas()
    {
        Canvas canvas(Width, Height);
        canvas.setPenColor(ColorWhite);
        canvas.setPenWidth(0);
        canvas.rectangle(0, 0, Width, Height);
        return canvas;
    }

    QTemporaryDir m_folder;
};

TEST_F(PictureTargetsTest, TheRecordingShowsTheCanvasPictureAndThePointsAreTheFilesPoints)
{
    for (const CurveCase &c : Curves) {
        SCOPED_TRACE(c.name);
        CurveParameters start = testing::panelStartValues();
        c.setUp(start);

        // The bitmap alone, as the picture window draws it.
        CurveParameters p = start;
        Canvas alone = clearedCanvas();
        PictureProgress progress;
        computePicture(c.kind, p, pointFile(), alone, progress);
        const std::vector<Point> written = filePoints();
        // Guards the comparisons below, which would prove little if the file were empty or short.
        // The count is taken from start because Loops in p has been halved by now.
        ASSERT_EQ(static_cast<std::int64_t>(written.size()), picturePointCount(c.kind, start));

        // Bitmap, recording and points in the same two passes: the bitmap does not change.
        p = start;
        Canvas canvas = clearedCanvas();
        std::vector<Point> seen;
        const auto see = [&seen](std::int64_t x, std::int64_t y) {
            seen.push_back({x, y});
        };
        const QByteArray svg
            = testing::vectorFileOf(VectorFormat::Svg, Width, Height, [&](VectorPicture &drawing) {
                  computePicture(c.kind, p, pointFile(), PictureTargets {&canvas, &drawing, see},
                                 progress);
              });
        EXPECT_TRUE(canvas.image() == alone.image());
        EXPECT_EQ(seen, written);
        // The two bitmaps must match pixel for pixel; the SVG goes through a renderer first, so it
        // is compared by its ink instead.
        testing::expectSameInk(alone.image(), testing::renderSvg(svg, {Width, Height}));

        // One pass, no file, the vector file alone: the same file and points.
        p = start;
        std::vector<Point> seenDirectly;
        const QByteArray direct
            = testing::vectorFileOf(VectorFormat::Svg, Width, Height, [&](VectorPicture &drawing) {
                  // seenDirectly is filled without a lock and then compared in order, so the
                  // points have to arrive one at a time and in the order of the file, however
                  // ComputeSharing divides the work.
                  computePictureDirectly(c.kind, p, std::nullopt,
                                         PictureTargets {nullptr, &drawing,
                                                         [&](std::int64_t x, std::int64_t y) {
                                                             seenDirectly.push_back({x, y});
                                                         }},
                                         ComputeSharing {3, 100});
              });
        EXPECT_EQ(seenDirectly, written);
        EXPECT_EQ(direct, svg);
    }
}

// A picture drawn again for a vector file from what it was made with is the drawing that a
// recording made while it was drawn: whole, or as far as it came before it was stopped.
TEST_F(PictureTargetsTest, DrawingAgainGivesTheDrawingAsItWasMade)
{
    for (const CurveCase &c : Curves) {
        for (const bool stopped : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (stopped ? ", stopped while drawing" : ", whole"));
            CurveParameters p = testing::panelStartValues();
            c.setUp(p);
            // Long enough for the watch to be told at least once in each pass.
            if (stopped)
                p.Loops *= 10;
            // computePicture halves Loops in p, while drawPictureAgain needs the value the picture
            // was started with. The copy must therefore be taken before the run, but after Loops
            // is multiplied.
            const CurveParameters before = p;
            Canvas canvas = clearedCanvas();
            PictureProgress progress;
            std::stop_source stop;
            // A stop requested during the writing pass would leave nothing drawn, so the request
            // waits for the drawing pass.
            const PictureWatch watch {stop.get_token(), [&](const PictureProgress &now) {
                                          if (stopped && now.pass == PictureProgress::Pass::Drawing)
                                              stop.request_stop();
                                      }};
            const QByteArray recorded = testing::vectorFileOf(
                VectorFormat::Svg, Width, Height, [&](VectorPicture &drawing) {
                    computePicture(c.kind, p, pointFile(), PictureTargets {&canvas, &drawing, {}},
                                   progress, {}, watch);
                });
            // Fails if the run ended before the watch reported in the drawing pass: no stop was
            // requested then, and the comparison below would test a whole picture instead of a
            // part.
            ASSERT_EQ(progress.stopped, stopped);
            if (stopped) {
                ASSERT_LT(progress.pointsDrawn, picturePointCount(c.kind, before));
            }

            const QByteArray again = testing::vectorFileOf(
                VectorFormat::Svg, Width, Height, [&](VectorPicture &drawing) {
                    // pointsDrawn is how far the curve is drawn again: the full count for a whole
                    // picture, fewer for a stopped one.
                    drawPictureAgain({c.kind, before, Width, Height, progress.pointsDrawn},
                                     drawing);
                });
            EXPECT_TRUE(again == recorded);
        }
    }
    // Nothing drawn, nothing to draw again: the file of an empty page.
    const auto nothing = [](VectorPicture &) {
    };
    const QByteArray none
        = testing::vectorFileOf(VectorFormat::Svg, Width, Height, [](VectorPicture &drawing) {
              drawPictureAgain({CurveKind::Lissajou, testing::panelStartValues(), Width, Height, 0},
                               drawing);
          });
    EXPECT_TRUE(none == testing::vectorFileOf(VectorFormat::Svg, Width, Height, nothing));
}

// A point beyond 32 bits stops a picture, which could not read it back, but not a caller that
// only takes the points.
TEST_F(PictureTargetsTest, PointsBeyond32BitsStopOnlyWhatDrawsThem)
{
    CurveParameters start = testing::panelStartValues();
    start.FadeOn = true;
    start.Fade1 = 1e12;
    // Half of 1002 is 501, so with a step of 2 the counter runs -499, -497, ... -1, 1, ... 501,
    // which makes 501 points. Stepping over 0 matters because the fade would divide by it.
    start.Loops = 1002; // odd counter values only: t never meets 0
    start.Steps = 2.0;

    CurveParameters p = start;
    std::int64_t seen = 0;
    std::int64_t largest = 0;
    const auto see = [&](std::int64_t x, std::int64_t) {
        ++seen;
        largest = std::max(largest, x < 0 ? -x : x);
    };
    EXPECT_NO_THROW(computePictureDirectly(CurveKind::Lissajou, p, std::nullopt,
                                           PictureTargets {nullptr, nullptr, see}));
    EXPECT_EQ(seen, picturePointCount(CurveKind::Lissajou, start));
    // 2^32 is 4294967296, about twice the largest signed 32-bit value of 2147483647, so the
    // callback must have received x without it being cut to 32 bits.
    EXPECT_GT(largest, std::int64_t {1} << 32);

    p = start;
    // The sink throws the SVG text away, since the test looks at the exception alone. The callback
    // is the same as above, which leaves the drawing as the one difference between the runs.
    VectorPicture drawing(Width, Height, VectorFormat::Svg, [](std::string_view) {});
    EXPECT_THROW(computePictureDirectly(CurveKind::Lissajou, p, std::nullopt,
                                        PictureTargets {nullptr, &drawing, see}),
                 InOutError);
}

TEST(PicturePointCount, CountsWithoutTouchingTheParameters)
{
    const struct
    {
        const char *name;
        CurveKind kind;
        std::int32_t loops;
        double steps;
        // With Loops 1000 and step 3 the counter starts at -500 + 3 = -497 and ends at 502, the
        // first value not below 500: (502 + 497) / 3 + 1 = 334 points.
        std::int64_t expected;
    } cases[] = {
        {"default Lissajou: t from -499 to 500", CurveKind::Lissajou, 1000, 1, 1000},
        {"Sinus, step 3: t from -497 to 502", CurveKind::Sinus, 1000, 3, 334},
        {"a million points", CurveKind::ModulierterSinus, 1'000'000, 1, 1'000'000},
        {"no kind computes nothing", CurveKind::None, 1000, 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CurveParameters p = testing::panelStartValues();
        p.Loops = c.loops;
        p.Steps = c.steps;
        const CurveParameters before = p;
        EXPECT_EQ(picturePointCount(c.kind, p), c.expected);
        EXPECT_EQ(p, before) << "Loops is not halved";
    }
    CurveParameters p = testing::panelStartValues();
    // A step of 0.2 rounds to 0, with which the counter would not advance, so counting has to
    // refuse it instead of returning a number.
    p.Steps = 0.2;
    EXPECT_THROW(picturePointCount(CurveKind::Lissajou, p), StepError);
}

} // namespace
} // namespace oszibel
