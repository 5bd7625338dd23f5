#include "Canvas.h"

#include "PictureTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace oszibel {
namespace {

using test::inkedPixels;
using test::Pixel;

constexpr Color Red = 0x000000FF;
constexpr Color Blue = 0x00FF0000;
constexpr std::int64_t Far = std::int64_t {1} << 40;

std::set<Pixel> row(int y, int fromX, int toX)
{
    std::set<Pixel> pixels;
    for (int x = fromX; x <= toX; ++x)
        pixels.insert({x, y});
    return pixels;
}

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
        EXPECT_EQ(inkedPixels(image), expected);
        if (c.inside) {
            EXPECT_EQ(image.pixel(static_cast<int>(c.x), static_cast<int>(c.y)), qRgb(255, 0, 0));
        }
    }
}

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
    for (const int width : {0, 1}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(::testing::Message() << c.name << ", width " << width);
            Canvas canvas(20, 10);
            canvas.setPenWidth(width);
            canvas.moveTo(c.from.first, c.from.second);
            canvas.lineTo(c.to.first, c.to.second);
            EXPECT_EQ(inkedPixels(canvas.image()), c.expected);
        }
    }
}

TEST(CanvasLines, MovingThePenDrawsNothing)
{
    Canvas canvas(20, 10);
    canvas.moveTo(3, 3);
    canvas.moveTo(10, 5);
    EXPECT_TRUE(inkedPixels(canvas.image()).empty());
    canvas.lineTo(12, 5);
    EXPECT_EQ(inkedPixels(canvas.image()), row(5, 10, 12));
}

// A long wiggly curve, drawn once as one run of lines and once line by line with the pen
// moved before each: a run of lines is nothing but its lines.
TEST(CanvasLines, ARunOfLinesDrawsWhatSingleLinesDraw)
{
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
            single.moveTo(points[i - 1].first, points[i - 1].second);
            single.lineTo(points[i].first, points[i].second);
        }
        const QImage &a = run.image();
        const QImage &b = single.image();
        EXPECT_EQ(a, b);
        for (const auto &[x, y] : points)
            ASSERT_TRUE(test::isInked(a, x, y)) << x << "," << y;
    }
}

// Cutting lines at the edges must not change them: a small image shows exactly the part of a
// larger image it covers.
TEST(CanvasLines, LinesCrossingTheEdgeMatchALargerImage)
{
    constexpr int Offset = 100;
    const std::vector<std::pair<Pixel, Pixel>> lines = {
        {{-50, -20}, {90, 60}}, {{-7, 15}, {47, 14}},  {{20, -60}, {22, 95}},
        {{45, 35}, {-3, -2}},   {{-30, 31}, {70, 28}}, {{39, -1}, {41, 31}},
    };
    for (const int width : {0, 1, 2, 3, 8, 21}) {
        SCOPED_TRACE(::testing::Message() << "width " << width);
        Canvas small(40, 30);
        Canvas large(40 + 2 * Offset, 30 + 2 * Offset);
        for (Canvas *canvas : {&small, &large}) {
            canvas->setPenWidth(width);
            canvas->setPenColor(Red);
        }
        for (const auto &[from, to] : lines) {
            small.moveTo(from.first, from.second);
            small.lineTo(to.first, to.second);
            large.moveTo(from.first + Offset, from.second + Offset);
            large.lineTo(to.first + Offset, to.second + Offset);
        }
        EXPECT_EQ(small.image(), large.image().copy(Offset, Offset, 40, 30));
        EXPECT_FALSE(inkedPixels(small.image()).empty());
    }
}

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
        EXPECT_EQ(inkedPixels(canvas.image()), c.expected);
    }
}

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

TEST(CanvasPen, NoneDrawsNothing)
{
    Canvas canvas(20, 10);
    canvas.setPenColor(ColorNone);
    canvas.moveTo(0, 0);
    canvas.lineTo(19, 9);
    canvas.setPixel(3, 3, ColorNone);
    EXPECT_TRUE(inkedPixels(canvas.image()).empty());
}

TEST(CanvasRectangle, FillsUpToButExcludingTheFarCorner)
{
    Canvas canvas(20, 10);
    canvas.setPenColor(ColorNone);
    canvas.setBrushColor(Red);
    canvas.rectangle(2, 3, 5, 5);
    const std::set<Pixel> expected = {{2, 3}, {3, 3}, {4, 3}, {2, 4}, {3, 4}, {4, 4}};
    EXPECT_EQ(inkedPixels(canvas.image()), expected);
    EXPECT_EQ(canvas.image().pixel(3, 4), qRgb(255, 0, 0));
}

TEST(CanvasRectangle, TheWhiteClearingCoversEverything)
{
    Canvas canvas(40, 30);
    canvas.setPenWidth(5);
    canvas.moveTo(0, 0);
    canvas.lineTo(39, 29);
    canvas.lineTo(0, 29);
    canvas.setPixel(39, 0, Red);
    ASSERT_FALSE(inkedPixels(canvas.image()).empty());
    canvas.setPenColor(ColorWhite);
    canvas.setPenWidth(0);
    canvas.setBrushColor(ColorWhite);
    canvas.rectangle(0, 0, 1500, 1000);
    EXPECT_TRUE(inkedPixels(canvas.image()).empty());
}

} // namespace
} // namespace oszibel
