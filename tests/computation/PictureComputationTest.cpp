/*
 * Checks the computation of a whole picture from curve parameters. computePicture works in two
 * passes: it writes each point as an x line and a y line to a point file, then reads the file back
 * and draws it on a Canvas, reporting its position in a PictureProgress. computePictureDirectly
 * does both in one go and must give the same result. The tests compare file, image, progress and
 * errors with expected values or with each other. The parameters are changed by a computation,
 * which leaves Loops halved, so a second run needs a fresh set.
 */
#include "computation/PictureComputation.h"

#include "curve/Errors.h"
#include "files/InOutError.h"
#include "picture/Canvas.h"
#include "tests/support/Ink.h"
#include "tests/support/PanelStartValues.h"
#include "tests/support/SameBytes.h"
#include "tests/support/TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>
#include <set>
#include <sstream>
#include <stop_token>
#include <vector>

#include <unistd.h>

namespace oszibel {
namespace {

using testing::inkOf;
using Pixel = testing::InkPixel;

// 64 bits wide because the point file may hold values that do not fit in 32.
struct Point
{
    std::int64_t x, y;
};

// GoogleTest builds a new fixture for each test, so each has its own temporary folder and starts
// without a point file.
class PictureComputationTest : public ::testing::Test
{
protected:
    std::string pointFile() const { return m_folder.filePath("temp.txt").toStdString(); }

    // The point file as lines, each checked to end in CR LF.
    std::vector<std::string> fileLines() const
    {
        const std::string bytes = testing::readBytes(pointFile());
        std::vector<std::string> lines;
        std::size_t start = 0;
        while (start < bytes.size()) {
            // For "2\r\n5\r\n" the ends are found at 1 and 4, giving the lines "2" and "5". An
            // empty file gives no lines.
            const std::size_t end = bytes.find("\r\n", start);
            EXPECT_NE(end, std::string::npos) << "unterminated last line";
            // Without this, the arithmetic below would run on npos.
            if (end == std::string::npos)
                break;
            lines.push_back(bytes.substr(start, end - start));
            start = end + 2;
        }
        return lines;
    }

    // The point file read with a reader of this test's own, pairing x and y lines.
    std::vector<Point> filePoints() const
    {
        const std::vector<std::string> lines = fileLines();
        // An odd number of lines means a point without its y. The loop below leaves such a rest
        // out instead of reading past the end.
        EXPECT_EQ(lines.size() % 2, 0u);
        std::vector<Point> points;
        for (std::size_t i = 0; i + 1 < lines.size(); i += 2)
            points.push_back({parse(lines[i]), parse(lines[i + 1])});
        return points;
    }

    // Strict on purpose of the format: std::from_chars ignores the locale and takes neither
    // leading blanks nor a plus sign, and the whole line must be used up. On a failure the check
    // is recorded and 0 is returned.
    static std::int64_t parse(const std::string &line)
    {
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
        EXPECT_TRUE(error == std::errc {} && end == line.data() + line.size()) << line;
        return value;
    }

    // Removes the folder and the point file when the fixture is destroyed.
    QTemporaryDir m_folder;
};

// Parameters that keep every point of a 61 x 41 image inside it: 40 points, t = -19 to 20.
CurveParameters smallCurve()
{
    CurveParameters p = testing::panelStartValues();
    // Loops is halved to 20. The counter starts at -20 and is stepped before each point, so t runs
    // from -19 to 20.
    p.Loops = 40;
    // Both amplitudes stay below the 20 rows between the middle and the edge of the image.
    p.Amplitude1 = 15;
    p.Amplitude2 = 12;
    p.Frequency1 = 7.0;
    p.Frequency2 = 11.0;
    // Red sits in the lowest byte, unlike in a QRgb value, where that byte is blue.
    p.PenColor = 0x000000FF; // red
    return p;
}

TEST_F(PictureComputationTest, PointFileHoldsEveryPointOfEachKind)
{
    const struct
    {
        const char *name;
        CurveKind kind;
        std::function<void(CurveParameters &)> setUp;
        // The point with index i belongs to t = firstT + i * step.
        std::int32_t firstT, step;
        std::size_t points;
        // Spot checks worked out by hand. For Lissajou with the start values both coordinates are
        // 100 sin(t degrees), rounded: t = 1 gives 1.75 and so 2, t = 30 gives 50, and t = -499
        // gives -65.6 and so -66.
        std::map<std::int32_t, Point> spots; // t -> point
    } cases[] = {
        {"Lissajou",
         CurveKind::Lissajou,
         [](CurveParameters &) {},
         -499,
         1,
         1000,
         {{1, {2, 2}}, {30, {50, 50}}, {90, {100, 100}}, {-499, {-66, -66}}, {500, {64, 64}}}},
        {"Sinus",
         CurveKind::Sinus,
         [](CurveParameters &) {},
         -499,
         1,
         1000,
         {{-499, {-499, -66}}, {0, {0, 0}}, {30, {30, 50}}, {90, {90, 100}}, {500, {500, 64}}}},
        {"modulierter Sinus",
         CurveKind::ModulierterSinus,
         [](CurveParameters &p) {
             p.Frequency1 = 50.0;
             // This makes x = t / 10, with halves rounded to even: t = 25 gives 2.5 and so 2,
             // while t = 75 gives 7.5 and so 8.
             p.Frequency2 = 10.0;
         },
         -499,
         1,
         1000,
         {{0, {0, 0}},
          {25, {2, 0}},
          {75, {8, 7}},
          {130, {13, -21}},
          {-499, {-50, -68}},
          {500, {50, -67}}}},
        {"Sinus with a step of 3 overshoots the bound once",
         CurveKind::Sinus,
         [](CurveParameters &p) {
             p.Loops = 10;
             // The step is rounded to 3. From -5 the counter takes the values -2, 1, 4 and 7: 4 is
             // still below the bound 5, so one more step is made and passes it.
             p.Steps = 3.4;
         },
         -2,
         3,
         4,
         {{-2, {-2, -3}}, {7, {7, 12}}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CurveParameters p = testing::panelStartValues();
        c.setUp(p);
        // Has to be worked out before the call, which overwrites Loops. For Loops = 10 it is 11 /
        // 2 = 5.
        const std::int32_t halfBound = (p.Loops + 1) / 2;
        // Smaller than the curves on purpose of nothing but the file: a point such as y = 100
        // falls outside the image and must be written all the same.
        Canvas canvas(101, 81);
        PictureProgress progress;
        computePicture(c.kind, p, pointFile(), canvas, progress);

        EXPECT_EQ(fileLines().size(), 2 * c.points);
        const std::vector<Point> points = filePoints();
        ASSERT_EQ(points.size(), c.points);
        if (c.kind == CurveKind::Sinus) {
            for (std::size_t i = 0; i < points.size(); ++i)
                ASSERT_EQ(points[i].x, c.firstT + static_cast<std::int64_t>(i) * c.step);
        }
        if (c.kind == CurveKind::Lissajou) {
            for (const Point &point : points)
                ASSERT_EQ(point.x, point.y);
        }
        for (const auto &[t, expected] : c.spots) {
            SCOPED_TRACE(::testing::Message() << "t = " << t);
            // Turns t back into an index. In the row with step 3, t = 7 gives (7 + 2) / 3 = 3, the
            // last of four points.
            const auto &point = points.at(static_cast<std::size_t>((t - c.firstT) / c.step));
            EXPECT_EQ(point.x, expected.x);
            EXPECT_EQ(point.y, expected.y);
        }
        EXPECT_EQ(p.Loops, halfBound) << "Loops keeps the halved value";
        EXPECT_EQ(progress.pass, PictureProgress::Pass::Drawing);
        // The progress stays at the last counter value handled, in the step 3 row -2 + 3 * 3 = 7,
        // beyond the bound.
        EXPECT_EQ(progress.counter, c.firstT + static_cast<std::int32_t>(c.points - 1) * c.step);
    }
}

TEST_F(PictureComputationTest, NoKindCountsThroughAndLeavesTheFileEmpty)
{
    // Old content is put there first, so that an empty file afterwards proves it was truncated.
    // The temporary stream closes at the end of the statement, before the computation opens the
    // file.
    std::ofstream(pointFile()) << "points of an earlier picture\r\n";
    CurveParameters p = smallCurve();
    p.X = 3;
    p.Y = 4;
    Canvas canvas(61, 41);
    PictureProgress progress;
    computePicture(CurveKind::None, p, pointFile(), canvas, progress);
    EXPECT_TRUE(std::filesystem::exists(pointFile()));
    EXPECT_EQ(testing::readBytes(pointFile()), "");
    EXPECT_TRUE(inkOf(canvas.image()).empty());
    EXPECT_EQ(progress.pass, PictureProgress::Pass::Drawing);
    // Without a kind the counter still runs to the half bound, 40 / 2 = 20.
    EXPECT_EQ(progress.counter, 20);
    // With no formula to evaluate, the running values keep what they held before the call.
    EXPECT_EQ(p.X, 3);
    EXPECT_EQ(p.Y, 4);
}

// Where each kind puts a point on a 61 x 41 image: the middle is (30, 20), and "Sinus" is
// shifted right by the half bound 20 instead.
struct KindOnSmallImage
{
    const char *name;
    CurveKind kind;
    // Added to a point's x to get its column. For "Sinus" t = -19 lands in column 1 and t = 20 in
    // column 40.
    std::int64_t columnOffset;
};

constexpr KindOnSmallImage SmallImageKinds[] = {
    {"Lissajou", CurveKind::Lissajou, 30},
    {"Sinus", CurveKind::Sinus, 20},
    {"modulierter Sinus", CurveKind::ModulierterSinus, 30},
};
// The middle row, 41 / 2 rounded down, which holds for the three kinds alike.
constexpr std::int64_t RowOffset = 20;

TEST_F(PictureComputationTest, PixelModeSetsEveryPointsPixelInThePenColour)
{
    for (const auto &kind : SmallImageKinds) {
        SCOPED_TRACE(kind.name);
        CurveParameters p = smallCurve();
        Canvas canvas(61, 41);
        PictureProgress progress;
        computePicture(kind.kind, p, pointFile(), canvas, progress);

        // A set, because several points may fall on the same pixel. The comparison below then
        // fails for a missing pixel as well as for a stray one.
        std::set<Pixel> expected;
        for (const Point &point : filePoints()) {
            expected.insert({static_cast<int>(point.x + kind.columnOffset),
                             static_cast<int>(point.y + RowOffset)});
        }
        const QImage &image = canvas.image();
        EXPECT_EQ(inkOf(image), expected);
        for (const auto &[x, y] : expected)
            EXPECT_EQ(image.pixel(x, y), qRgb(255, 0, 0));
        // The pen settings are to be found on the canvas afterwards, even though pixel mode draws
        // no lines.
        EXPECT_EQ(canvas.penColor(), p.PenColor);
        EXPECT_EQ(canvas.penWidth(), p.PenWidth);
    }
}

TEST_F(PictureComputationTest, LineModeJoinsAllPointsInOrderFromTheFirst)
{
    for (const auto &kind : SmallImageKinds) {
        SCOPED_TRACE(kind.name);
        CurveParameters p = smallCurve();
        p.Antialias = true;
        Canvas canvas(61, 41);
        PictureProgress progress;
        computePicture(kind.kind, p, pointFile(), canvas, progress);
        const std::vector<Point> points = filePoints();
        ASSERT_EQ(points.size(), 40u);

        // The same lines drawn one by one from the first point to the last.
        Canvas expected(61, 41);
        expected.setPenColor(p.PenColor);
        // The pen is put on the first point before the loop, so the loop's first line has no
        // length and nothing joins the curve to an earlier pen position.
        expected.moveTo(points.front().x + kind.columnOffset, points.front().y + RowOffset);
        for (const Point &point : points)
            expected.lineTo(point.x + kind.columnOffset, point.y + RowOffset);
        EXPECT_EQ(canvas.image(), expected.image());
        EXPECT_FALSE(testing::isInked(canvas.image(), 0, 0)) << "no line from the corner";
    }
}

TEST_F(PictureComputationTest, LineModeDrawsTheLastPointsToo)
{
    // A flat sine: the points lie on the middle row at columns 1 to 40, one after another.
    CurveParameters p = smallCurve();
    // Without amplitude each y is 0, so the whole curve lies on row 20.
    p.Amplitude1 = 0;
    p.Antialias = true;
    Canvas canvas(61, 41);
    PictureProgress progress;
    computePicture(CurveKind::Sinus, p, pointFile(), canvas, progress);
    std::set<Pixel> row;
    // Column 40 belongs to the last point, t = 20, and would stay empty if the drawing ended too
    // early.
    for (int x = 1; x <= 40; ++x)
        row.insert({x, 20});
    EXPECT_EQ(inkOf(canvas.image()), row);
}

// With the fade on the point at t = 0 has no quotient: it is neither written nor drawn, as a
// pixel or as the end of a line, and a line joins the points on either side of it.
TEST_F(PictureComputationTest, TheFadeLeavesOutThePointAtZero)
{
    for (const bool lines : {false, true}) {
        SCOPED_TRACE(lines ? "lines" : "pixels");
        // A flat sine: the points lie on the middle row at column t + 5, t = -4 .. 5.
        CurveParameters p = testing::panelStartValues();
        p.Loops = 10;
        p.Amplitude1 = 0;
        p.FadeOn = true;
        p.Antialias = lines;
        // Asked before computePicture, which halves Loops. The values t = -4 to 5 are ten, less
        // the one at 0.
        EXPECT_EQ(picturePointCount(CurveKind::Sinus, p), 9);
        Canvas canvas(61, 41);
        PictureProgress progress;
        computePicture(CurveKind::Sinus, p, pointFile(), canvas, progress);
        EXPECT_EQ(progress.pointsDrawn, 9);
        std::vector<std::int64_t> xs;
        for (const Point &point : filePoints())
            xs.push_back(point.x);
        EXPECT_EQ(xs, (std::vector<std::int64_t> {-4, -3, -2, -1, 1, 2, 3, 4, 5}));
        std::set<Pixel> row;
        for (int x = 1; x <= 10; ++x) {
            // Column 5 is t = 0. In pixel mode it stays empty, while in line mode the line from t
            // = -1 to t = 1 runs across it.
            if (lines || x != 5)
                row.insert({x, 20});
        }
        EXPECT_EQ(inkOf(canvas.image()), row);

        Canvas direct(61, 41);
        // Built anew instead of copied from p, whose Loops is already halved to 5.
        CurveParameters q = testing::panelStartValues();
        q.Loops = 10;
        q.Amplitude1 = 0;
        q.FadeOn = true;
        q.Antialias = lines;
        // With std::nullopt no point file is written, yet the picture must be the same.
        computePictureDirectly(CurveKind::Sinus, q, std::nullopt, direct);
        EXPECT_EQ(direct.image(), canvas.image());
    }
}

TEST_F(PictureComputationTest, WidePensWidenLinesButNotPixels)
{
    CurveParameters p = smallCurve();
    p.Amplitude1 = 0;
    p.PenWidth = 3;
    Canvas pixels(61, 41);
    PictureProgress progress;
    computePicture(CurveKind::Sinus, p, pointFile(), pixels, progress);
    // One pixel for each of the 40 points, in spite of the pen width of 3.
    EXPECT_EQ(inkOf(pixels.image()).size(), 40u);

    // The first computation halved Loops, so the parameters are set up again to get 40 points.
    p = smallCurve();
    p.Amplitude1 = 0;
    p.PenWidth = 3;
    p.Antialias = true;
    Canvas lines(61, 41);
    computePicture(CurveKind::Sinus, p, pointFile(), lines, progress);
    // Columns 1 and 40 are left out, so the shape of the line's ends is not laid down here.
    for (int x = 2; x <= 39; ++x) {
        for (int y = 19; y <= 21; ++y)
            ASSERT_TRUE(testing::isInked(lines.image(), x, y)) << x << "," << y;
    }
    // A width of 3 round row 20 covers rows 19 to 21. Rows 17 and 23 must be free of ink, which
    // keeps the pen from being much too wide.
    EXPECT_FALSE(testing::isInked(lines.image(), 20, 17));
    EXPECT_FALSE(testing::isInked(lines.image(), 20, 23));
}

// A watch is told how far the picture has come every so many counter values; a stop it asks
// for ends the picture there, with no error: in the writing pass the file keeps the points
// written so far and nothing is drawn, in the drawing pass the file is whole and what was
// drawn stays.
TEST_F(PictureComputationTest, AStopEndsThePictureWhereItIs)
{
    using Pass = PictureProgress::Pass;
    const struct
    {
        const char *name;
        CurveKind kind;
        Pass pass;
        int stopAt; // the watch's call in that pass that asks to stop
    } cases[] = {
        {"Lissajou while writing", CurveKind::Lissajou, Pass::Writing, 2},
        {"Lissajou while drawing", CurveKind::Lissajou, Pass::Drawing, 1},
        {"no kind while writing", CurveKind::None, Pass::Writing, 3},
    };
    constexpr std::int64_t Points = 100'000; // t = -49999 to 50000
    // Must agree with the interval the computation uses. In 100000 counter values it fits six
    // times, so a full pass makes six calls.
    constexpr std::int64_t Interval = 16'384; // counter values between the watch's calls
    // A figure whose phase drifts, so that its first points cover less than all of them.
    CurveParameters full = testing::panelStartValues();
    full.Loops = static_cast<std::int32_t>(Points);
    full.Frequency2 = 1.001;
    Canvas whole(1009, 753);
    PictureProgress progress;
    // The complete picture, against which the stopped drawing is compared below.
    computePicture(CurveKind::Lissajou, full, pointFile(), whole, progress);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CurveParameters p = testing::panelStartValues();
        p.Loops = static_cast<std::int32_t>(Points);
        p.Frequency2 = full.Frequency2;
        Canvas canvas(1009, 753);
        std::stop_source stop;
        std::vector<PictureProgress> told;
        const PictureWatch watch {
            stop.get_token(), [&](const PictureProgress &now) {
                // Recorded before counting, so the present call is included and stopAt = 1 means
                // the first call of the pass.
                told.push_back(now);
                if (now.pass == c.pass
                    && std::count_if(told.begin(), told.end(),
                                     [&](const PictureProgress &t) { return t.pass == c.pass; })
                        == c.stopAt)
                    stop.request_stop();
            }};
        EXPECT_NO_THROW(computePicture(c.kind, p, pointFile(),
                                       PictureTargets {&canvas, nullptr, {}}, progress, {}, watch));
        // Two calls in the writing pass make 32768 values handled. The first value is -49999, so
        // the last one is -50000 + 32768 = -17232.
        const std::int64_t done = Interval * c.stopAt;
        EXPECT_TRUE(progress.stopped);
        EXPECT_EQ(progress.pass, c.pass);
        EXPECT_EQ(progress.counter, -50'000 + done) << "the last counter value handled";
        ASSERT_FALSE(told.empty());
        for (std::size_t i = 0; i < told.size(); ++i) {
            // The list runs through both passes. Calls in the drawing pass are counted anew after
            // the 100000 / 16384 = 6 calls of the writing pass: i = 6 gives 1 and the counter
            // -33616.
            const std::int64_t inPass = told[i].pass == Pass::Writing
                ? static_cast<std::int64_t>(i + 1)
                : static_cast<std::int64_t>(i + 1) - Points / Interval;
            EXPECT_EQ(told[i].counter, -50'000 + Interval * inPass) << "call " << i;
        }
        const std::size_t written = filePoints().size();
        if (c.pass == Pass::Writing) {
            // Without a kind the counter advances but no points are written, so the file stays
            // empty however far it came.
            EXPECT_EQ(written, c.kind == CurveKind::None ? 0u : static_cast<std::size_t>(done));
            // The same progress object has been through the complete picture, so 0 also shows that
            // its count starts afresh.
            EXPECT_EQ(progress.pointsDrawn, 0);
            EXPECT_TRUE(inkOf(canvas.image()).empty());
        } else {
            EXPECT_EQ(written, static_cast<std::size_t>(Points));
            EXPECT_EQ(progress.pointsDrawn, done);
            const std::set<Pixel> drawn = inkOf(canvas.image());
            const std::set<Pixel> all = inkOf(whole.image());
            EXPECT_FALSE(drawn.empty());
            // Holds because the drifting phase keeps the figure from repeating; a closed figure
            // could have all its pixels after the first part.
            EXPECT_LT(drawn.size(), all.size());
            // std::includes needs sorted ranges, which std::set provides.
            EXPECT_TRUE(std::includes(all.begin(), all.end(), drawn.begin(), drawn.end()));
        }
    }
}

TEST_F(PictureComputationTest, ErrorsEndThePassAndTellWhere)
{
    const struct
    {
        const char *name;
        CurveKind kind;
        std::function<void(CurveParameters &)> setUp;
        const char *message;
        PictureProgress::Pass pass;
        // The value of t at which the error arises.
        std::int32_t counter;
        std::size_t linesWritten;
    } cases[] = {
        {"fade with the stretch 0 fails at t = 0 before its quotient", CurveKind::ModulierterSinus,
         [](CurveParameters &p) {
             // Loops is halved to 1, so the first value is t = 0. There t / Frequency2 is 0 / 0,
             // an error, although the fade alone would just leave this point out.
             p.Loops = 2;
             p.FadeOn = true;
             p.Frequency2 = 0.0;
         },
         "Invalid floating point operation", PictureProgress::Pass::Writing, 0, 0},
        {"carrier frequency 0", CurveKind::ModulierterSinus,
         [](CurveParameters &p) {
             // The half bound is 5, so the first value is t = -4. It already fails, and nothing
             // has been written.
             p.Loops = 10;
             p.Frequency1 = 0.0;
         },
         "Floating point division by zero", PictureProgress::Pass::Writing, -4, 0},
        {"a point beyond 32 bits", CurveKind::Lissajou,
         [](CurveParameters &p) {
             p.Loops = 10;
             // With a step of 2 from -5 the values are -3, -1, 1, 3 and 5, so t = 0 is not met and
             // the fade has a quotient each time. All ten lines are written, and the first point
             // fails when it is drawn.
             p.Steps = 2.0;
             p.FadeOn = true;
             p.Fade1 = 1e12;
         },
         "Invalid numeric input", PictureProgress::Pass::Drawing, -3, 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CurveParameters p = testing::panelStartValues();
        p.Antialias = true;
        c.setUp(p);
        Canvas canvas(61, 41);
        PictureProgress progress;
        try {
            computePicture(c.kind, p, pointFile(), canvas, progress);
            // Unlike FAIL, this does not leave the test, so the checks below still tell where the
            // computation ended.
            ADD_FAILURE() << "no error";
        } catch (const ProgramError &error) {
            EXPECT_STREQ(error.what(), c.message);
        }
        EXPECT_EQ(progress.pass, c.pass);
        EXPECT_EQ(progress.counter, c.counter);
        EXPECT_EQ(fileLines().size(), c.linesWritten);
        EXPECT_TRUE(inkOf(canvas.image()).empty());
        // The file was closed on the way out: the next picture can use it again.
        CurveParameters next = smallCurve();
        computePicture(CurveKind::Sinus, next, pointFile(), canvas, progress);
        // 40 points with two lines each.
        EXPECT_EQ(fileLines().size(), 80u);
    }
}

// Two things must not change what a picture is. The points are computed on several cores, a
// slice each, yet the file, the picture and the place of a failure are those of a computation
// one point after the other. And the batch renderer draws each point as it is computed instead
// of reading the point file back, yet its picture, its point file and its errors are the two
// passes' own; only after a failure may its canvas differ, since no picture is written then.
TEST_F(PictureComputationTest, EveryWayOfComputingGivesTheSamePicture)
{
    // What one run leaves behind, so that different ways of computing can be compared piece by
    // piece.
    struct Outcome
    {
        // Empty when the run ended without an error.
        std::string error;
        std::string file; // empty when none was written
        QImage image;
        PictureProgress progress;
        std::int32_t loops = 0;
    };
    // Runs one way of computing on a new canvas. The parameters come by value, so each run starts
    // from the same ones although a computation changes them.
    const auto outcome =
        [this](CurveParameters p,
               const std::function<void(CurveParameters &, Canvas &, PictureProgress &)> &compute) {
            Outcome result;
            Canvas canvas(101, 81);
            try {
                compute(p, canvas, result.progress);
            } catch (const ProgramError &error) {
                result.error = error.what();
            }
            // Read after compute has returned or thrown, when the file is closed. A run without a
            // file leaves the string empty.
            if (std::filesystem::exists(pointFile()))
                result.file = testing::readBytes(pointFile());
            // Otherwise the next run could be credited with this run's file.
            std::filesystem::remove(pointFile());
            result.image = canvas.image();
            result.loops = p.Loops;
            return result;
        };
    const struct
    {
        const char *name;
        CurveKind kind;
        std::function<void(CurveParameters &)> setUp;
        const char *error;
    } cases[] = {
        {"lines", CurveKind::Lissajou,
         [](CurveParameters &p) {
             p.Frequency1 = 3.0;
             p.Frequency2 = 2.0;
         },
         ""},
        {"modulierter Sinus with fade", CurveKind::ModulierterSinus,
         [](CurveParameters &p) {
             p.Frequency1 = 50.0;
             p.Frequency2 = 10.0;
             p.FadeOn = true;
             p.Steps = 3.0;
         },
         ""},
        {"pixels", CurveKind::ModulierterSinus,
         [](CurveParameters &p) {
             // Overrides the line mode that the loop below sets before it calls setUp.
             p.Antialias = false;
             p.Frequency1 = 50.0;
             p.Frequency2 = 10.0;
         },
         ""},
        {"wide pen, running off the picture", CurveKind::Sinus,
         [](CurveParameters &p) { p.PenWidth = 4; }, ""},
        {"a formula fails midway", CurveKind::ModulierterSinus, testing::failOnlyAtCounterZero,
         "Invalid floating point operation"},
        {"the fade leaves out t = 0", CurveKind::Lissajou,
         [](CurveParameters &p) {
             p.FadeOn = true;
             p.Fade1 = 30.0;
             p.Fade2 = -20.0;
         },
         ""},
        {"a point beyond 32 bits fails while drawing", CurveKind::Lissajou,
         [](CurveParameters &p) {
             p.FadeOn = true;
             p.Fade1 = 1e12;
             p.Loops = 1002; // odd counter values only: t never meets 0
             p.Steps = 2.0;
         },
         "Invalid numeric input"},
        {"a formula failing after a point beyond 32 bits still comes first",
         CurveKind::ModulierterSinus,
         [](CurveParameters &p) {
             testing::failOnlyAtCounterZero(p);
             // Already t = -499 gives an x near -5 * 10^9, beyond 32 bits, long before the formula
             // fails at t = 0. The two passes report the formula's error nonetheless, because
             // writing ends before drawing begins, and the single pass has to do the same.
             p.Frequency2 = 1e-7; // X = 10^7 t
         },
         "Invalid floating point operation"},
        {"no kind", CurveKind::None, [](CurveParameters &) {}, ""},
    };
    // One worker computes the points one after the other and so provides the reference.
    const ComputeSharing alone {1, 1 << 16};
    // Slices of 7 put many slice and block borders inside each curve, where a mistake in order
    // would show.
    const ComputeSharing shared {3, 7};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CurveParameters p = testing::panelStartValues();
        p.Antialias = true;
        c.setUp(p);
        // Returns a function that fits outcome. The sharing is captured by value, since the
        // parameter is gone by the time the function is called.
        const auto twoPasses = [&](const ComputeSharing &sharing) {
            return [&, sharing](CurveParameters &q, Canvas &canvas, PictureProgress &progress) {
                computePicture(c.kind, q, pointFile(), canvas, progress, sharing);
            };
        };
        const Outcome reference = outcome(p, twoPasses(alone));
        EXPECT_EQ(reference.error, c.error);
        // The rows that fail have points before the failure, so no kind is the one case with an
        // empty file.
        EXPECT_EQ(reference.file.empty(), c.kind == CurveKind::None);

        const Outcome sharedTwoPasses = outcome(p, twoPasses(shared));
        EXPECT_EQ(sharedTwoPasses.error, reference.error);
        EXPECT_PRED_FORMAT2(testing::sameBytes, sharedTwoPasses.file, reference.file);
        EXPECT_TRUE(sharedTwoPasses.image == reference.image);
        EXPECT_EQ(sharedTwoPasses.progress.pass, reference.progress.pass);
        // Compared for failed runs too: the place of a failure must not depend on how the points
        // were shared out.
        EXPECT_EQ(sharedTwoPasses.progress.counter, reference.progress.counter);

        for (const ComputeSharing &sharing : {alone, shared}) {
            for (const bool withFile : {true, false}) {
                SCOPED_TRACE(::testing::Message() << sharing.workers << " cores, "
                                                  << (withFile ? "with" : "without") << " file");
                const Outcome onePass
                    = outcome(p, [&](CurveParameters &q, Canvas &canvas, PictureProgress &) {
                          // Handed over open, as a file that takes its name only when complete.
                          struct OpenFile
                          {
                              int fd;
                              // Closes the descriptor on an exception as well, before outcome
                              // reads the file.
                              ~OpenFile()
                              {
                                  if (fd >= 0)
                                      ::close(fd);
                              }
                          };
                          const OpenFile file {withFile ? ::open(pointFile().c_str(),
                                                                 O_RDWR | O_CREAT | O_TRUNC, 0666)
                                                        : -1};
                          computePictureDirectly(c.kind, q,
                                                 withFile ? std::optional(file.fd) : std::nullopt,
                                                 canvas, sharing);
                      });
                EXPECT_EQ(onePass.error, reference.error);
                // Must hold after a failure too. In the row that fails while drawing, the two
                // passes have already written all points, so the single pass has to write them as
                // well.
                EXPECT_PRED_FORMAT2(testing::sameBytes, onePass.file,
                                    withFile ? reference.file : "");
                EXPECT_TRUE(onePass.image == reference.image || !reference.error.empty());
                // Both ways must leave the same halved Loops in the parameters.
                EXPECT_EQ(onePass.loops, reference.loops);
            }
        }
    }
}

TEST_F(PictureComputationTest, PointBeyond32BitsIsWrittenInFull)
{
    CurveParameters p = testing::panelStartValues();
    p.Loops = 10;
    p.Steps = 2.0;
    p.FadeOn = true;
    p.Fade1 = 1e12;
    Canvas canvas(61, 41);
    PictureProgress progress;
    // The error comes from reading the number back for drawing, so the file is complete by then.
    EXPECT_THROW(computePicture(CurveKind::Lissajou, p, pointFile(), canvas, progress), InOutError);
    const std::vector<Point> points = filePoints();
    // The points at t = -3, -1, 1, 3 and 5.
    ASSERT_EQ(points.size(), 5u);
    // t = -3: 100 sin(-3 degrees) * (1e12 / -3), far beyond 32 bits.
    const double sine = std::sin(-3.0 * std::numbers::pi / 180.0);
    // The value is about 1.7 * 10^12. The tolerance of 1000 allows for rounding in a differently
    // ordered calculation.
    EXPECT_NEAR(static_cast<double>(points.front().x), 100.0 * sine * (1e12 / -3.0), 1e3);
    // Here the fade is 1 / -3, so y is -5.23 / -3 = 1.74, rounded to 2.
    EXPECT_EQ(points.front().y, std::lround(100.0 * sine * (1.0 / -3.0)));
}

TEST_F(PictureComputationTest, UnwritableFolderFailsBeforeAnyPass)
{
    // The test depends on a folder that refuses new files, so it is skipped where /sys accepts
    // them.
    if (!testing::systemFolderRefusesNewFiles())
        GTEST_SKIP() << "/sys is writable here";
    CurveParameters p = smallCurve();
    Canvas canvas(61, 41);
    PictureProgress progress;
    try {
        computePicture(CurveKind::Lissajou, p, "/sys/temp.txt", canvas, progress);
        FAIL() << "no error";
    } catch (const InOutError &error) {
        EXPECT_STREQ(error.what(), "File access denied");
    }
    // The file is opened before the writing pass is announced, so a refusal leaves the progress
    // untouched.
    EXPECT_EQ(progress.pass, PictureProgress::Pass::NotStarted);
    EXPECT_TRUE(inkOf(canvas.image()).empty());
}

TEST_F(PictureComputationTest, AStepThatRoundsToZeroIsRefusedBeforeTheFile)
{
    // The step is rounded to a whole number first, so 0.5 and 0.2 become 0 and the counter would
    // stand still. A step of -3 would lead away from the bound. GraphAnimation, by contrast,
    // accepts 0.5.
    for (const double steps : {0.5, 0.2, 0.0, -3.0}) {
        SCOPED_TRACE(steps);
        CurveParameters p = smallCurve();
        p.Steps = steps;
        const CurveParameters before = p;
        Canvas canvas(61, 41);
        PictureProgress progress;
        EXPECT_THROW(computePicture(CurveKind::Sinus, p, pointFile(), canvas, progress), StepError);
        EXPECT_FALSE(std::filesystem::exists(pointFile()));
        // The refusal comes before Loops is halved, so the parameters can be used again as they
        // are.
        EXPECT_EQ(p, before);
        EXPECT_EQ(progress.pass, PictureProgress::Pass::NotStarted);
    }
}

} // namespace
} // namespace oszibel
