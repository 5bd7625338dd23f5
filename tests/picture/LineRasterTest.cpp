/*
 * Checks rasterLine against hand-written pixel lists, against properties that hold for random
 * lines, and against itself with and without clipping. The tests go through walk, which gathers
 * the visited pixels in order, so comparing two results also compares direction and sequence. The
 * clipping tests take the unclipped walk, keep the pixels inside the box and expect the clipped
 * walk to give the same list. Lines reaching to the largest coordinates are tested only with a
 * small box, by the number of pixels returned.
 */
#include "picture/LineRaster.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>
#include <vector>

namespace oszibel {
namespace {

using Pixel = std::pair<std::int64_t, std::int64_t>;

// Spans the whole coordinate range in both directions, so a walk with this default box loses no
// pixel to clipping.
constexpr PixelBox Everywhere {-LargestRasterCoordinate, -LargestRasterCoordinate,
                               LargestRasterCoordinate, LargestRasterCoordinate};

std::vector<Pixel> walk(Pixel from, Pixel to, const PixelBox &box = Everywhere)
{
    std::vector<Pixel> pixels;
    rasterLine(from.first, from.second, to.first, to.second, box,
               [&pixels](std::int64_t x, std::int64_t y) {
                   pixels.push_back({x, y});
               });
    return pixels;
}

TEST(LineRaster, ShortLinesTakeTheNearestPixels)
{
    const struct
    {
        const char *name;
        Pixel from, to;
        // In walking order, since vectors compare element by element. From {0, 0} to {4, 1} the
        // exact row at column 2 is 0.5 and becomes 1; walked backwards the same half becomes 0, so
        // the two directions differ in that pixel.
        std::vector<Pixel> expected;
    } cases[] = {
        {"one point", {3, 4}, {3, 4}, {{3, 4}}},
        {"flat", {0, 0}, {3, 0}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {"gentle slope, the half rounds away from the start",
         {0, 0},
         {4, 1},
         {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
        {"the same slope backwards", {4, 1}, {0, 0}, {{4, 1}, {3, 1}, {2, 0}, {1, 0}, {0, 0}}},
        {"steep", {0, 0}, {1, 4}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}}},
        {"diagonal up and left", {2, 2}, {-1, -1}, {{2, 2}, {1, 1}, {0, 0}, {-1, -1}}},
        {"one third",
         {0, 0},
         {6, -2},
         {{0, 0}, {1, 0}, {2, -1}, {3, -1}, {4, -1}, {5, -2}, {6, -2}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(walk(c.from, c.to), c.expected);
    }
}

TEST(LineRaster, EveryLineIsAnUnbrokenChainFromEndToEnd)
{
    // A fixed seed repeats the same lines on each run with the same standard library, and the
    // trace below names the ends of a failing one.
    std::mt19937_64 random(20240501);
    std::uniform_int_distribution<std::int64_t> coordinate(-500, 500);
    for (int n = 0; n < 2000; ++n) {
        const Pixel from {coordinate(random), coordinate(random)};
        const Pixel to {coordinate(random), coordinate(random)};
        SCOPED_TRACE(::testing::Message()
                     << from.first << "," << from.second << " to " << to.first << "," << to.second);
        const std::vector<Pixel> pixels = walk(from, to);
        ASSERT_EQ(pixels.front(), from);
        ASSERT_EQ(pixels.back(), to);
        const auto span
            = std::max(std::abs(to.first - from.first), std::abs(to.second - from.second));
        // One pixel for each step along the longer axis plus the start: {0, 0} to {6, -2} has span
        // 6 and 7 pixels. Together with the step limits below, this leaves no room for a repeated
        // pixel or a detour.
        ASSERT_EQ(static_cast<std::int64_t>(pixels.size()), span + 1);
        for (std::size_t i = 1; i < pixels.size(); ++i) {
            ASSERT_LE(std::abs(pixels[i].first - pixels[i - 1].first), 1);
            ASSERT_LE(std::abs(pixels[i].second - pixels[i - 1].second), 1);
        }
    }
}

// The clipped walk must visit exactly what the whole walk visits inside the box, for lines
// crossing, touching, missing and lying inside boxes of every shape.
TEST(LineRaster, ClippingKeepsExactlyThePixelsInsideTheBox)
{
    std::mt19937_64 random(77);
    std::uniform_int_distribution<std::int64_t> coordinate(-3000, 3000);
    std::uniform_int_distribution<std::int64_t> corner(-200, 200);
    std::uniform_int_distribution<std::int64_t> size(0, 150);
    for (int n = 0; n < 5000; ++n) {
        const Pixel from {coordinate(random), coordinate(random)};
        // The divisors run through 1 to 3 and 1 to 5, pulling many end points towards the origin,
        // near which the boxes lie. At n = 14 they are 3 and 5, which keeps x within 1000 and y
        // within 600 of zero.
        const Pixel to {coordinate(random) / (n % 3 + 1), coordinate(random) / (n % 5 + 1)};
        PixelBox box {corner(random), corner(random), 0, 0};
        // Both edges belong to the box, so size 0 still leaves one column and size 150 gives 151.
        box.right = box.left + size(random);
        box.bottom = box.top + size(random);
        SCOPED_TRACE(::testing::Message() << from.first << "," << from.second << " to " << to.first
                                          << "," << to.second << " in " << box.left << ","
                                          << box.top << "-" << box.right << "," << box.bottom);
        std::vector<Pixel> expected;
        for (const Pixel &pixel : walk(from, to)) {
            if (pixel.first >= box.left && pixel.first <= box.right && pixel.second >= box.top
                && pixel.second <= box.bottom)
                expected.push_back(pixel);
        }
        ASSERT_EQ(walk(from, to, box), expected);
    }
}

// Lines lying exactly on the box's first or last row or column, or touching only one of its
// corners, are where a clipping bound that is off by one loses or gains a pixel.
TEST(LineRaster, LinesAlongTheEdgesAndThroughTheCornersOfTheBox)
{
    // Columns -3 to 9 and rows 2 to 8, all inclusive. The cases below are computed from these
    // numbers: {-8, 7} to {2, -3} keeps x + y at -1 and so meets the box only at {-3, 2}.
    const PixelBox box {-3, 2, 9, 8};
    const struct
    {
        const char *name;
        Pixel from, to;
    } cases[] = {
        {"along the first row", {-20, 2}, {30, 2}},
        {"along the last row, leftwards", {30, 8}, {-20, 8}},
        {"along the first column", {-3, -10}, {-3, 20}},
        {"along the last column, upwards", {9, 20}, {9, -10}},
        {"along the first row from inside", {4, 2}, {-40, 2}},
        {"along the last column into the box", {9, 40}, {9, 5}},
        {"touching the top left corner", {-8, 7}, {2, -3}},
        {"touching the top right corner", {4, -3}, {14, 7}},
        {"touching the bottom left corner", {-7, 4}, {1, 12}},
        {"touching the bottom right corner", {15, 2}, {3, 14}},
        {"gently through the top left corner", {-13, 7}, {7, -3}},
        {"steeply through the bottom right corner", {7, 4}, {11, 12}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Pixel> expected;
        for (const Pixel &pixel : walk(c.from, c.to)) {
            if (pixel.first >= box.left && pixel.first <= box.right && pixel.second >= box.top
                && pixel.second <= box.bottom)
                expected.push_back(pixel);
        }
        // A line that missed the box would compare two empty lists and pass without testing an
        // edge, so each case must contribute at least one pixel.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(walk(c.from, c.to, box), expected);
    }
}

TEST(LineRaster, FarLinesAreWalkedOnlyWhereTheyCrossTheBox)
{
    const PixelBox box {0, 0, 9, 9};
    const std::int64_t far = LargestRasterCoordinate;
    // The box is ten pixels wide and high, so the level, diagonal and upright lines each leave 10
    // pixels in it, while the line along row far leaves none.
    EXPECT_EQ(walk({-far, 5}, {far, 5}, box).size(), 10u);
    EXPECT_EQ(walk({-far, -far}, {far, far}, box).size(), 10u);
    EXPECT_TRUE(walk({-far, far}, {far, far}, box).empty());
    EXPECT_EQ(walk({5, -far}, {5, far}, box).size(), 10u);
}

} // namespace
} // namespace oszibel
