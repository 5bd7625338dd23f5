/*
 * Checks Canvas pixel by pixel: single pixels, thin lines, clipping at the edges, pen state,
 * rectangles and wide pens. Small cases compare the inked pixels with sets written out by hand.
 * Larger ones compare two pictures through samePixels: a run of lines against single lines, a
 * small image against a cut-out of a larger one, or Canvas against the StampingCanvas reference.
 * For the last kind, drawings are lists of Step values that replay performs on both surfaces in
 * the same order, so a difference can only come from how each surface draws.
 */
#include "picture/Canvas.h"

#include "computation/PictureComputation.h"
#include "picture/PixelMapping.h"
#include "tests/picture/StampingCanvas.h"
#include "tests/support/Ink.h"
#include "tests/support/PanelStartValues.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <vector>

namespace oszibel {
namespace {

using testing::inkOf;
using Pixel = testing::InkPixel;

// Colours keep red in the lowest byte and blue in the third, the reverse of qRgb: 0x000000FF must
// come out as qRgb(255, 0, 0).
constexpr Color Red = 0x000000FF;
constexpr Color Blue = 0x00FF0000;
// 2^40 does not fit in 32 bits, and its low 32 bits are zero. A coordinate narrowed to int too
// early would land on column or row 0 and leave visible ink.
constexpr std::int64_t Far = std::int64_t {1} << 40;

// Both ends are included, as with a drawn line: row(5, 2, 8) holds seven pixels.
std::set<Pixel> row(int y, int fromX, int toX)
{
    std::set<Pixel> pixels;
    for (int x = fromX; x <= toX; ++x)
        pixels.insert({x, y});
    return pixels;
}

// On a 20 x 10 image the valid columns are 0 to 19 and the rows 0 to 9, so the cases at 20 and 10
// are the first positions outside.
TEST(CanvasPixels, PixelsLandWhereAskedAndOutsideIsIgnored)
{
    const struct
    {
        const char *name;
        std::int64_t x, y;
        bool inside;
    } cases[] = {
        {"top left", 0, 0, true},
        {"bottom right", 19, 9, true},
        {"middle", 7, 4, true},
        {"left of the image", -1, 0, false},
        {"right of the image", 20, 0, false},
        {"below the image", 0, 10, false},
        {"far away", Far, -Far, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(20, 10);
        canvas.setPixel(c.x, c.y, Red);
        const QImage &image = canvas.image();
        const std::set<Pixel> expected = c.inside
            ? std::set<Pixel> {{static_cast<int>(c.x), static_cast<int>(c.y)}}
            : std::set<Pixel> {};
        EXPECT_EQ(inkOf(image), expected);
        // The colour is read only for positions inside, since QImage has no valid pixel elsewhere.
        if (c.inside) {
            EXPECT_EQ(image.pixel(static_cast<int>(c.x), static_cast<int>(c.y)), qRgb(255, 0, 0));
        }
    }
}

// Both end points belong to the line, whichever way it runs. A thin line to the point where the
// pen already stands draws nothing, not even a dot.
TEST(CanvasLines, ThinLinesCoverBothEndsAndNothingBeyond)
{
    const struct
    {
        const char *name;
        Pixel from, to;
        std::set<Pixel> expected;
    } cases[] = {
        {"horizontal", {2, 5}, {8, 5}, row(5, 2, 8)},
        {"leftwards", {8, 5}, {2, 5}, row(5, 2, 8)},
        {"vertical", {3, 1}, {3, 4}, {{3, 1}, {3, 2}, {3, 3}, {3, 4}}},
        {"diagonal", {2, 2}, {5, 5}, {{2, 2}, {3, 3}, {4, 4}, {5, 5}}},
        {"to where the pen stands", {4, 4}, {4, 4}, {}},
    };
    // Widths 0 and 1 must give the same one-pixel line, so both share the expected sets.
    for (const int width : {0, 1}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(::testing::Message() << c.name << ", width " << width);
            Canvas canvas(20, 10);
            canvas.setPenWidth(width);
            canvas.moveTo(c.from.first, c.from.second);
            canvas.lineTo(c.to.first, c.to.second);
            EXPECT_EQ(inkOf(canvas.image()), c.expected);
        }
    }
}

// Only the last move counts: the line covers columns 10 to 12 of row 5, and nothing leads there
// from (3, 3).
TEST(CanvasLines, MovingThePenDrawsNothing)
{
    Canvas canvas(20, 10);
    canvas.moveTo(3, 3);
    canvas.moveTo(10, 5);
    EXPECT_TRUE(inkOf(canvas.image()).empty());
    canvas.lineTo(12, 5);
    EXPECT_EQ(inkOf(canvas.image()), row(5, 10, 12));
}

// A long wiggly curve, drawn once as one run of lines and once line by line with the pen
// moved before each: a run of lines is nothing but its lines.
TEST(CanvasLines, ARunOfLinesDrawsWhatSingleLinesDraw)
{
    // The swing of 120 around 150 keeps all points between 30 and 270, so no line is cut at the
    // edge of the 300 x 300 image and only the joining of lines is compared.
    std::vector<Pixel> points;
    for (int i = 0; i < 5000; ++i) {
        points.push_back(
            {150 + static_cast<int>(std::lround(120 * std::sin(i * 0.37) * std::cos(i * 0.011))),
             150 + static_cast<int>(std::lround(120 * std::sin(i * 0.23 + 1)))});
    }
    for (const int width : {0, 1, 2, 3, 5, 8}) {
        SCOPED_TRACE(::testing::Message() << "width " << width);
        Canvas run(300, 300);
        Canvas single(300, 300);
        run.setPenWidth(width);
        single.setPenWidth(width);
        run.moveTo(points.front().first, points.front().second);
        for (std::size_t i = 1; i < points.size(); ++i) {
            run.lineTo(points[i].first, points[i].second);
            // Goes back to the previous point explicitly, which is where run's pen already stands
            // after its last lineTo.
            single.moveTo(points[i - 1].first, points[i - 1].second);
            single.lineTo(points[i].first, points[i].second);
        }
        const QImage &a = run.image();
        const QImage &b = single.image();
        EXPECT_EQ(a, b);
        // Two blank images would be equal as well, so each point, being an end of some line, must
        // also carry ink.
        for (const auto &[x, y] : points)
            ASSERT_TRUE(testing::isInked(a, x, y)) << x << "," << y;
    }
}

// How many pixels differ, and the first of them, so a failure says where to look.
::testing::AssertionResult samePixels(const QImage &actual, const QImage &expected)
{
    // The quick comparison settles the passing case; the slow walk over the pixels below happens
    // only after a mismatch.
    if (actual == expected)
        return ::testing::AssertionSuccess();
    // The loop reads both images at the same positions, which needs equal sizes.
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << "sizes differ";
    int differing = 0;
    Pixel first {-1, -1};
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            // The increment runs for every differing pixel, but the comparison with 0 holds only
            // for the first one, so the count and the first position come from one condition.
            if (actual.pixel(x, y) != expected.pixel(x, y) && differing++ == 0)
                first = {x, y};
        }
    }
    return ::testing::AssertionFailure()
        << differing << " pixels differ, the first at (" << first.first << ", " << first.second
        << "): " << std::hex << actual.pixel(first.first, first.second) << " instead of "
        << expected.pixel(first.first, first.second);
}

// Uses 64-bit coordinates because the lines reach out to Far, which the int pair of Pixel cannot
// hold.
struct Point
{
    std::int64_t x, y;
};

// Each pair is one separate line, from its first point to its second. The direction is part of the
// case, so some lines run leftwards or upwards on purpose.
struct EdgeCase
{
    const char *name;
    std::vector<std::pair<Point, Point>> lines;
};

// Lines at the edges of a 40 x 30 image. The far ones reach beyond where the canvas first cuts
// lines to the image's neighbourhood; those along an edge or through a corner keep whole-pixel
// ends when cut, so nothing excuses a pixel of difference.
std::vector<EdgeCase> edgeCases()
{
    // The last column and row of the 40 x 30 image. Shifting a diagonal by them aims it at one
    // corner: from (39 - Far, -Far) to (39 + Far, Far) it passes (39, 0), while its neighbours
    // (38, -1) and (40, 1) lie outside.
    constexpr std::int64_t Right = 39;
    constexpr std::int64_t Bottom = 29;
    return {
        {"lines crossing the edges",
         {{{-50, -20}, {90, 60}},
          {{-7, 15}, {47, 14}},
          {{20, -60}, {22, 95}},
          {{45, 35}, {-3, -2}},
          {{-30, 31}, {70, 28}},
          {{39, -1}, {41, 31}}}},
        {"far line along the first row", {{{-Far, 0}, {Far, 0}}}},
        {"far line along the last row, leftwards", {{{Far, Bottom}, {-Far, Bottom}}}},
        {"far line along the first column", {{{0, -Far}, {0, Far}}}},
        {"far line along the last column, upwards", {{{Right, Far}, {Right, -Far}}}},
        {"far lines along the first row ending in the image",
         {{{-Far, 0}, {12, 0}}, {{Right, 0}, {Far, 0}}}},
        {"far lines along the first column ending in the image",
         {{{0, Far}, {0, 20}}, {{0, 3}, {0, -Far}}}},
        {"lines along the edges from just outside",
         {{{-9, 0}, {50, 0}},
          {{Right, -4}, {Right, 35}},
          {{45, Bottom}, {-2, Bottom}},
          {{0, 33}, {0, -1}}}},
        {"far line touching only the top left pixel", {{{-Far, Far}, {Far, -Far}}}},
        {"far line touching only the top right pixel", {{{Right - Far, -Far}, {Right + Far, Far}}}},
        {"far line touching only the bottom left pixel",
         {{{Far, Bottom + Far}, {-Far, Bottom - Far}}}},
        {"far line touching only the bottom right pixel",
         {{{Right + Far, Bottom - Far}, {Right - Far, Bottom + Far}}}},
        {"lines touching only a corner pixel from just outside",
         {{{-5, 5}, {5, -5}}, {{Right + 3, 3}, {Right - 3, -3}}}},
    };
}

// Cutting lines at the edges must not change them: a small image shows exactly the part of a
// larger image it covers, where the same lines pass well inside.
TEST(CanvasLines, LinesAtTheEdgesMatchALargerImage)
{
    // The margin around the small image's area in the large one. It must exceed the reach of the
    // widest pen, 21 pixels, and hold the nearer lines whole: a start at row -60 becomes row 40.
    constexpr int Offset = 100;
    for (const EdgeCase &c : edgeCases()) {
        for (const int width : {0, 1, 2, 3, 8, 21}) {
            SCOPED_TRACE(::testing::Message() << c.name << ", width " << width);
            Canvas small(40, 30);
            Canvas large(40 + 2 * Offset, 30 + 2 * Offset);
            // Both canvases need the same pen before any line is drawn, or the comparison would
            // show the pen instead of the cutting.
            for (Canvas *canvas : {&small, &large}) {
                canvas->setPenWidth(width);
                canvas->setPenColor(Red);
            }
            for (const auto &[from, to] : c.lines) {
                small.moveTo(from.x, from.y);
                small.lineTo(to.x, to.y);
                large.moveTo(from.x + Offset, from.y + Offset);
                large.lineTo(to.x + Offset, to.y + Offset);
            }
            // Takes the part at (100, 100) out of the large image, so that pixel (0, 0) of both
            // pictures means the same place.
            EXPECT_TRUE(samePixels(small.image(), large.image().copy(Offset, Offset, 40, 30)));
            // Every case touches the image at least in a corner pixel, so a blank result means a
            // line was lost, even if both canvases lost it.
            EXPECT_FALSE(inkOf(small.image()).empty());
        }
    }
}

// Unlike the comparison with a larger image, the results are written out here. The diagonal from
// (-Far, -Far) to (Far, Far) must still meet (0, 0) to (9, 9) exactly, so cutting may not shift it
// by a pixel.
TEST(CanvasLines, FarCoordinatesAreCutToTheImage)
{
    const struct
    {
        const char *name;
        std::int64_t x1, y1, x2, y2;
        std::set<Pixel> expected;
    } cases[] = {
        {"across the whole row", -Far, 4, Far, 4, row(4, 0, 19)},
        {"from far left into the image", -3'000'000'000, 4, 10, 4, row(4, 0, 10)},
        {"from the image to far right", 10, 4, 5'000'000'000, 4, row(4, 10, 19)},
        {"wholly outside", Far, Far, Far + 5, Far + 9, {}},
        {"far diagonal through the corner",
         -Far,
         -Far,
         Far,
         Far,
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(20, 10);
        canvas.moveTo(c.x1, c.y1);
        canvas.lineTo(c.x2, c.y2);
        EXPECT_EQ(inkOf(canvas.image()), c.expected);
    }
}

// A change of pen affects later lines only. The red line of width 3 covers rows 9 to 11, and the
// blue one goes on from (15, 10) as a single row.
TEST(CanvasPen, WidthAndColourApplyToTheLinesDrawnWithThem)
{
    Canvas canvas(30, 20);
    canvas.setPenWidth(3);
    canvas.setPenWidth(-1); // leaves the width at 3
    EXPECT_EQ(canvas.penWidth(), 3);
    canvas.setPenColor(Red);
    canvas.moveTo(5, 10);
    canvas.lineTo(15, 10);
    canvas.setPenColor(Blue);
    canvas.setPenWidth(0);
    canvas.lineTo(25, 10);
    const QImage &image = canvas.image();
    EXPECT_EQ(image.pixel(10, 9), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(10, 11), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(20, 10), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(20, 9), qRgb(255, 255, 255)) << "the thin pen is one pixel wide";
    EXPECT_EQ(image.pixel(25, 10), qRgb(0, 0, 255));
}

// With ColorNone neither a line nor a single pixel may leave a trace.
TEST(CanvasPen, NoneDrawsNothing)
{
    Canvas canvas(20, 10);
    canvas.setPenColor(ColorNone);
    canvas.moveTo(0, 0);
    canvas.lineTo(19, 9);
    canvas.setPixel(3, 3, ColorNone);
    EXPECT_TRUE(inkOf(canvas.image()).empty());
}

TEST(CanvasRectangle, FillsUpToButExcludingTheFarCorner)
{
    Canvas canvas(20, 10);
    // Without a pen there is no outline, so the ink is the brush's area alone: columns 2 to 4 and
    // rows 3 to 4, since (5, 5) is excluded.
    canvas.setPenColor(ColorNone);
    canvas.setBrushColor(Red);
    canvas.rectangle(2, 3, 5, 5);
    const std::set<Pixel> expected = {{2, 3}, {3, 3}, {4, 3}, {2, 4}, {3, 4}, {4, 4}};
    EXPECT_EQ(inkOf(canvas.image()), expected);
    EXPECT_EQ(canvas.image().pixel(3, 4), qRgb(255, 0, 0));
}

// The pen stays as it is, so nothing but the rectangle itself can bring the wide line in first.
TEST(CanvasRectangle, CoversTheWideLinesDrawnBeforeIt)
{
    Canvas canvas(40, 30);
    canvas.setPenWidth(5);
    // At width 5 this line fills rows 13 to 17. The checks below therefore look at row 13 inside
    // the rectangle and at row 17 beside it, both on the line's rim.
    canvas.moveTo(0, 15);
    canvas.lineTo(39, 15);
    canvas.setBrushColor(Red);
    canvas.rectangle(10, 5, 30, 25);
    const QImage &image = canvas.image();
    EXPECT_EQ(image.pixel(20, 15), qRgb(255, 0, 0)) << "the brush over the line";
    EXPECT_EQ(image.pixel(20, 13), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(5, 15), qRgb(0, 0, 0)) << "the line beside the rectangle";
    EXPECT_EQ(image.pixel(35, 17), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(20, 5), qRgb(0, 0, 0)) << "the outline";
}

TEST(CanvasRectangle, TheWhiteClearingCoversEverything)
{
    Canvas canvas(40, 30);
    canvas.setPenWidth(5);
    canvas.moveTo(0, 0);
    canvas.lineTo(39, 29);
    canvas.lineTo(0, 29);
    canvas.setPixel(39, 0, Red);
    // Makes sure there is ink to clear; otherwise the last check would pass on a canvas that never
    // drew.
    ASSERT_FALSE(inkOf(canvas.image()).empty());
    // The outline is drawn with the pen, so it has to be white too: a black one would leave ink
    // along the top row and the left column.
    canvas.setPenColor(ColorWhite);
    canvas.setPenWidth(0);
    canvas.setBrushColor(ColorWhite);
    // Reaches far past the 40 x 30 image, so the far corner that is left out lies outside and
    // every pixel is covered.
    canvas.rectangle(0, 0, 1500, 1000);
    EXPECT_TRUE(inkOf(canvas.image()).empty());
}

// Wide pens: every picture must be exactly the one that laying the pen's disc on every pixel of
// every line gives, whatever the width, the order of colours and the edges.

// One canvas operation of a drawing that both canvases replay.
struct Step
{
    // Move and Line use x and y, Pixel uses these and value, PenColor and PenWidth use value
    // alone, and Look uses none of them.
    enum Kind { Move, Line, Pixel, PenColor, PenWidth, Look } kind;
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t value = 0; // colour or width
};

// Negative, so it cannot be mistaken for a real width. replay has to translate it, because
// setPenWidth leaves the pen unchanged when given a negative number.
constexpr std::int32_t TablePen = -2; // a PenWidth step back to the pen of the table's row

Step move(std::int64_t x, std::int64_t y)
{
    return {Step::Move, x, y};
}
Step line(std::int64_t x, std::int64_t y)
{
    return {Step::Line, x, y};
}
Step pixel(std::int64_t x, std::int64_t y, Color color)
{
    return {Step::Pixel, x, y, color};
}
Step penColor(Color color)
{
    return {Step::PenColor, 0, 0, color};
}
Step penWidth(std::int32_t width)
{
    return {Step::PenWidth, 0, 0, width};
}
// Stands for reading the picture in the middle of a drawing, which must not change what later
// steps draw.
Step look()
{
    return {Step::Look};
}

// A template, so that Canvas and the reference need only the same method names and no common base
// class. The pen colour is not set at the start: until a PenColor step, each surface draws in its
// own initial colour, and the two must agree.
template<class Surface>
void replay(Surface &surface, std::int32_t pen, const std::vector<Step> &steps)
{
    surface.setPenWidth(pen);
    for (const Step &step : steps) {
        switch (step.kind) {
        case Step::Move:
            surface.moveTo(step.x, step.y);
            break;
        case Step::Line:
            surface.lineTo(step.x, step.y);
            break;
        case Step::Pixel:
            surface.setPixel(step.x, step.y, static_cast<Color>(step.value));
            break;
        case Step::PenColor:
            surface.setPenColor(static_cast<Color>(step.value));
            break;
        case Step::PenWidth:
            // A drawing can switch to a width of its own and then return to the pen under test
            // without knowing which one that is.
            surface.setPenWidth(step.value == TablePen ? pen
                                                       : static_cast<std::int32_t>(step.value));
            break;
        case Step::Look:
            // The graph window shows its picture between two lines.
            static_cast<void>(surface.image());
            break;
        }
    }
}

// Gives a smooth curve in short steps that stays within radius of the centre across and 0.8 of it
// up and down. wiggle(400, 120, 90, 100) keeps its points in columns 20 to 220 and rows 10 to 170.
std::vector<Step> wiggle(int points, int centreX, int centreY, int radius)
{
    std::vector<Step> steps;
    for (int i = 0; i < points; ++i) {
        const double a = i * 0.05;
        const auto x = centreX + std::lround(radius * std::sin(a) * std::cos(i * 0.013));
        const auto y = centreY + std::lround(0.8 * radius * std::sin(a * 1.41 + 1.0));
        // The first point only places the pen; otherwise a stray line would lead in from wherever
        // the previous steps ended.
        steps.push_back(i == 0 ? move(x, y) : line(x, y));
    }
    return steps;
}

// Joins pieces of a drawing in order. A braced list cannot be an operand of +, which is why the
// pieces written out in drawings() name their vector type.
std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct DrawingCase
{
    const char *name;
    std::vector<Step> steps;
};

// Drawings on a 241 x 181 image, where pens from 845 on all cover as much as the widest.
std::vector<DrawingCase> drawings()
{
    // Columns run from 0 to 240 and rows from 0 to 180. Lines a few pixels outside matter because
    // a wide pen reaches in from there: around row -3, a pen of 7 just touches row 0, while a pen
    // of 3 leaves no ink.
    return {
        {"short steps of a curve", wiggle(400, 120, 90, 100)},
        {"long diagonals leaving at both ends",
         {move(-30, -20), line(270, 200), move(260, -15), line(-25, 190)}},
        {"steep lines up and down",
         {move(50, -40), line(53, 220), line(60, -40), line(61, 100), line(58, 181)}},
        {"lines from the image far away and back",
         {move(120, 90), line(5'000'000'000, 95), line(-Far, -Far), line(130, 100),
          line(131, -3'000'000'000)}},
        {"lines outside the image that wide pens reach into",
         {move(-10, -4), line(250, -6), line(260, 200), line(-3, 185), line(-9, -30)}},
        {"one-pixel steps in every direction",
         {move(30, 30), line(31, 30), move(60, 30), line(60, 31), move(90, 30), line(91, 31),
          move(120, 30), line(119, 31), move(150, 30), line(149, 30), move(180, 30), line(180, 29),
          move(210, 30), line(209, 29), move(0, 180), line(1, 179), move(240, 0), line(239, 1)}},
        {"repeated points and lines back over themselves",
         {move(100, 100), line(140, 110), line(140, 110), line(100, 100), line(140, 110),
          line(100, 100), line(100, 100), move(100, 100), line(100, 101)}},
        {"colour, width and single pixels changing mid-curve",
         std::vector<Step> {penColor(0x000000FF)} + wiggle(120, 100, 80, 60)
             + std::vector<Step> {pixel(100, 80, 0x0000FF00), penColor(0x00FF0000), line(30, 170),
                                  look(), line(200, 20), penColor(ColorNone), line(230, 170),
                                  penColor(0x00FF00FF), penWidth(3), line(10, 10), look(),
                                  penWidth(TablePen), line(120, 90), pixel(121, 90, 0x0000FF00),
                                  penWidth(0), line(240, 180), penWidth(TablePen),
                                  penColor(0x00808080)}
             + wiggle(60, 150, 120, 40)},
        {"looked at after every line",
         {move(10, 170), line(60, 20), look(), line(110, 170), look(), line(160, 20), look(),
          line(230, 160), look(), line(230, 160), look()}},
        // Lines whose centres lie beside the image, then lines from beside or near that edge
        // into it in another colour or width: what was painted with the old pen must not come
        // back with the new one where the new lines stay away from the edge.
        {"above the image, then another colour from near the top",
         {move(-20, -3), line(260, -4), penColor(0x000000FF), move(30, 1), line(210, 60)}},
        {"below the image, then another colour from near the bottom",
         {move(260, 183), line(-20, 184), penColor(0x000000FF), move(30, 179), line(210, 120)}},
        {"left of the image, then another colour from beside the left edge",
         {move(-3, -20), line(-4, 200), penColor(0x000000FF), move(-4, 170), line(60, 20)}},
        {"right of the image, then another colour from beside the right edge",
         {move(243, 200), line(244, -20), penColor(0x000000FF), move(244, 170), line(180, 20)}},
        {"around the image, then another width from near every edge",
         {move(-3, -3), line(243, -3), line(243, 183), line(-3, 183), line(-3, -3), penWidth(5),
          move(2, 2), line(60, 40), move(238, 178), line(180, 140), penWidth(TablePen),
          penColor(0x000000FF), move(238, 2), line(200, 40), move(2, 178), line(40, 140)}},
        {"above the image, looked at, a pixel on its rim, then a line from near the top",
         {move(-20, -3), line(260, -3), look(), pixel(130, 0, 0x0000FF00), move(60, 2),
          line(140, 40)}},
        {"beside the top left corner, then another colour from the left margin to the top",
         {move(-3, -3), line(-4, -4), penColor(0x000000FF), move(-4, 100), line(60, 1)}},
        {"beside the bottom right corner, then another width from the right margin",
         {move(243, 183), line(244, 184), penWidth(9), move(244, 80), line(180, 179)}},
    };
}

// Each drawing runs with every pen, from a single pixel to one far wider than the image, on two
// fresh surfaces. No difference is tolerated, not even in one pixel at the rim of a disc.
TEST(CanvasWidePen, LinesAreThoseOfTheDiscStampedOnEveryPixel)
{
    for (const DrawingCase &drawing : drawings()) {
        for (const std::int32_t pen : {1, 2, 3, 7, 50, 1000, 3525}) {
            SCOPED_TRACE(::testing::Message() << drawing.name << ", pen " << pen);
            Canvas canvas(241, 181);
            testing::StampingCanvas stamped(241, 181);
            replay(canvas, pen, drawing.steps);
            replay(stamped, pen, drawing.steps);
            EXPECT_TRUE(samePixels(canvas.image(), stamped.image()));
        }
    }
}

// Every width's disc, even and odd: a two-pixel line shows the disc twice, side by side.
TEST(CanvasWidePen, EveryWidthHasTheStampedDisc)
{
    for (std::int32_t pen = 2; pen <= 160; ++pen) {
        SCOPED_TRACE(::testing::Message() << "pen " << pen);
        // The first two points lie near the middle, where even a disc 160 wide fits into the 170
        // columns. The second line stands at column -3, so only the right part of the disc shows,
        // and for the narrowest pens nothing at all.
        const std::vector<Step> steps = {move(80, 80), line(81, 81), move(-3, 100), line(-3, 101)};
        Canvas canvas(170, 170);
        testing::StampingCanvas stamped(170, 170);
        replay(canvas, pen, steps);
        replay(stamped, pen, steps);
        // Ends the test at the first width that differs, so the report names the smallest failing
        // pen.
        ASSERT_TRUE(samePixels(canvas.image(), stamped.image()));
    }
}

// On the window's own image, pens as wide as the picture and wider, with lines inside, along
// the edges and outside where only the discs' rims reach in. Kept to a few short lines: the
// stamping reference paints most of the image for every pixel of them.
TEST(CanvasWidePen, PensWiderThanTheWindowImage)
{
    // The far lines count only through their discs: a pen of 3525 reaches about 1762 pixels, so
    // from column -1700 its rim comes in to about column 62. The last move starts at (1008, 752),
    // the bottom right pixel.
    const std::vector<Step> steps = {
        move(500, 370),       line(505, 380),  move(-1700, 300), line(-1690, 330), move(2600, -900),
        line(2610, -905),     move(400, 2400), line(420, 2410),  move(-10, 5),     line(-10, 20),
        penColor(0x000000FF), move(1008, 752), line(1030, 760)};
    // The last width fits a 32-bit integer but twice that width does not, so arithmetic on the
    // pen's size must not be done in 32 bits.
    for (const std::int32_t pen : {1000, 1001, 3524, 3525, 3526, 2'000'000'000}) {
        SCOPED_TRACE(::testing::Message() << "pen " << pen);
        Canvas canvas(1009, 753);
        testing::StampingCanvas stamped(1009, 753);
        replay(canvas, pen, steps);
        replay(stamped, pen, steps);
        EXPECT_TRUE(samePixels(canvas.image(), stamped.image()));
    }
}

// The lines start and end outside most of these images, where a single row or column is both the
// first and the last. The 0 x 0 image has no pixel at all, and drawing on it must simply leave it
// empty.
TEST(CanvasWidePen, ImagesOfAFewPixels)
{
    const std::vector<Step> steps
        = {move(-2, -1), line(3, 2), line(0, 0), move(5, -3), line(-4, 6), look(), line(1, 1)};
    for (const auto &[width, height] : {std::pair {1, 1}, {2, 1}, {1, 3}, {5, 4}, {0, 0}}) {
        for (const std::int32_t pen : {2, 3, 4, 7, 100}) {
            SCOPED_TRACE(::testing::Message() << width << " x " << height << ", pen " << pen);
            Canvas canvas(width, height);
            testing::StampingCanvas stamped(width, height);
            replay(canvas, pen, steps);
            replay(stamped, pen, steps);
            EXPECT_TRUE(samePixels(canvas.image(), stamped.image()));
        }
    }
}

// Whole pictures of the picture window: the canvas's against the stamping reference drawing
// the points of the same point file, as the drawing pass does.
class CanvasWidePenPicture : public ::testing::Test
{
protected:
    // Reads pairs until the stream fails, at the end of the file or at anything that is not a
    // number. A file that cannot be opened gives no points rather than an error.
    std::vector<std::pair<std::int64_t, std::int64_t>> filePoints() const
    {
        std::ifstream file(pointFile());
        std::vector<std::pair<std::int64_t, std::int64_t>> points;
        std::int64_t x = 0;
        std::int64_t y = 0;
        while (file >> x >> y)
            points.push_back({x, y});
        return points;
    }

    // The path handed to computePicture and read again by filePoints. All passes of the test share
    // it, so the points must be read before the next picture is computed.
    std::string pointFile() const { return m_folder.filePath("temp.txt").toStdString(); }

    // Removes the folder and the point file in it when the fixture is destroyed.
    QTemporaryDir m_folder;
};

TEST_F(CanvasWidePenPicture, PicturesAreThoseOfTheDiscStampedOnEveryPixel)
{
    const struct
    {
        const char *name;
        CurveKind kind;
        double frequency1, frequency2;
        std::int32_t amplitude1, amplitude2;
        // Passed on as Antialias: true joins the points with lines, false sets one pixel for each
        // point and leaves the pen's width without effect.
        bool lines;
    } pictures[] = {
        {"Lissajou 3:2", CurveKind::Lissajou, 3.0, 2.0, 100, 100, true},
        {"modulierter Sinus", CurveKind::ModulierterSinus, 40.0, 3.0, 100, 150, true},
        {"modulierter Sinus as pixels", CurveKind::ModulierterSinus, 40.0, 3.0, 100, 150, false},
    };
    for (const auto &picture : pictures) {
        for (const std::int32_t pen : {1, 2, 3, 7, 50, 1000, 3525}) {
            SCOPED_TRACE(::testing::Message() << picture.name << ", pen " << pen);
            // Starts from the panel's values again in every pass, so nothing set for one picture
            // carries over to the next.
            CurveParameters p = testing::panelStartValues();
            // Fewer points for the widest pens, which the reference draws slowly.
            p.Loops = pen < 1000 ? 720 : 160;
            p.Frequency1 = picture.frequency1;
            p.Frequency2 = picture.frequency2;
            p.Amplitude1 = picture.amplitude1;
            p.Amplitude2 = picture.amplitude2;
            p.Antialias = picture.lines;
            p.PenWidth = pen;
            p.PenColor = 0x00336699;
            Canvas canvas(401, 301);
            PictureProgress progress;
            computePicture(picture.kind, p, pointFile(), canvas, progress);

            testing::StampingCanvas stamped(401, 301);
            // Must be given the canvas's size and the same Loops as the computation, or the
            // reference would place the points elsewhere. It is therefore built after p is
            // complete.
            const PixelMapping mapping(picture.kind, 401, 301, p.Loops);
            // The first point has no predecessor, so it moves the pen; each later one draws a line
            // from the point before it.
            bool penPlaced = false;
            for (const auto &[x, y] : filePoints()) {
                stamped.setPenColor(p.PenColor);
                stamped.setPenWidth(p.PenWidth);
                // The file holds the curve's own coordinates; the mapping turns each pair into a
                // column and row of the 401 x 301 image.
                const PixelPosition at = mapping(x, y);
                if (!p.Antialias)
                    stamped.setPixel(at.column, at.row, p.PenColor);
                else if (penPlaced)
                    stamped.lineTo(at.column, at.row);
                else
                    stamped.moveTo(at.column, at.row);
                penPlaced = true;
            }
            EXPECT_TRUE(samePixels(canvas.image(), stamped.image()));
            // If no points were written, both surfaces would stay blank and match, so the picture
            // must also contain ink.
            EXPECT_FALSE(inkOf(canvas.image()).empty());
        }
    }
}

} // namespace
} // namespace oszibel
