/*
 * Checks what a VectorPicture keeps of the drawing calls made on it: an ordered list of marks,
 * each a run of line points or a group of pixels in one colour. Every case of the first test draws
 * on a fresh red page and is compared mark by mark with the list expected. The calls build on what
 * earlier ones left, namely the pen, the current position and the mark in progress, so their order
 * decides where a mark ends. The second test looks at that state after clear().
 */
#include "picture/VectorPicture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace oszibel {
namespace {

using Kind = VectorMark::Kind;
constexpr QRgb Red = 0xFFFF0000; // qRgb(255, 0, 0)
// Color has red in its lowest byte and blue in its third, the reverse of QRgb, which also carries
// an opaque alpha here. Mixing up the two types would swap red and blue.
constexpr Color RedColor = 0x000000FF;
constexpr Color BlueColor = 0x00FF0000;

struct ExpectedMark
{
    Kind kind;
    QRgb rgb;
    // Compared for lines only; the 1 given with pixel marks is a filler.
    int penWidth;
    std::vector<VectorPoint> points;
};

// A 100 x 100 page with a red pen one pixel wide, as a picture sets it before its points.
VectorPicture redPage()
{
    VectorPicture page(100, 100);
    page.setPenColor(RedColor);
    page.setPenWidth(1);
    return page;
}

TEST(VectorPicture, RecordsWhatTheCanvasWouldDrawWithoutRepeats)
{
    // Two to the power of 40, beyond 32 bits, so a coordinate narrowed to int on its way would
    // show.
    constexpr std::int64_t Far = std::int64_t {1} << 40;
    const struct
    {
        const char *name;
        std::function<void(VectorPicture &)> draw;
        std::vector<ExpectedMark> expected;
    } cases[] = {
        {"a run of lines, repeated points written once",
         [](VectorPicture &p) {
             p.moveTo(1, 1);
             p.lineTo(1, 1);
             p.lineTo(5, 1);
             p.lineTo(5, 1);
             p.lineTo(5, 4);
         },
         {{Kind::Lines, Red, 1, {{1, 1}, {5, 1}, {5, 4}}}}},
        {"a move alone draws nothing", [](VectorPicture &p) { p.moveTo(3, 3); }, {}},
        {"a move elsewhere starts a new run",
         [](VectorPicture &p) {
             p.moveTo(0, 0);
             p.lineTo(3, 0);
             p.moveTo(10, 10);
             p.lineTo(12, 10);
         },
         {{Kind::Lines, Red, 1, {{0, 0}, {3, 0}}}, {Kind::Lines, Red, 1, {{10, 10}, {12, 10}}}}},
        {"a move to the run's end continues it",
         [](VectorPicture &p) {
             p.moveTo(0, 0);
             p.lineTo(3, 0);
             p.moveTo(3, 0);
             p.lineTo(3, 3);
         },
         {{Kind::Lines, Red, 1, {{0, 0}, {3, 0}, {3, 3}}}}},
        {"a new pen starts a new run; width 0 draws one pixel wide, a negative width keeps it",
         [](VectorPicture &p) {
             p.setPenWidth(0);
             p.moveTo(0, 0);
             p.lineTo(3, 0);
             p.setPenWidth(7);
             // No move comes before this line: the new run starts at (3, 0), where the last one
             // ended, so the change of pen leaves no gap.
             p.lineTo(6, 0);
             p.setPenWidth(-2);
             p.setPenColor(BlueColor);
             p.lineTo(9, 0);
         },
         {{Kind::Lines, Red, 1, {{0, 0}, {3, 0}}},
          {Kind::Lines, Red, 7, {{3, 0}, {6, 0}}},
          {Kind::Lines, qRgb(0, 0, 255), 7, {{6, 0}, {9, 0}}}}},
        {"a pen wider than the page's reach is drawn as wide as that reach",
         [](VectorPicture &p) {
             p.setPenWidth(100'000);
             p.moveTo(0, 0);
             p.lineTo(1, 1);
         },
         {{Kind::Lines, Red, 401, {{0, 0}, {1, 1}}}}},
        {"clNone draws nothing, lines or pixels",
         [](VectorPicture &p) {
             p.setPenColor(ColorNone);
             p.moveTo(0, 0);
             p.lineTo(5, 5);
             p.setPixel(2, 2, ColorNone);
         },
         {}},
        {"pixels: each once, in the order first set, off the page not at all",
         [](VectorPicture &p) {
             // Nine calls leave four points. (2, 2) counts once even after (3, 2) came between,
             // and the page takes 0 to 99, so -1 and 100 are dropped while (99, 99) stays.
             p.setPixel(2, 2, RedColor);
             p.setPixel(2, 2, RedColor);
             p.setPixel(3, 2, RedColor);
             p.setPixel(2, 2, RedColor);
             p.setPixel(-1, 0, RedColor);
             p.setPixel(100, 5, RedColor);
             p.setPixel(5, 100, RedColor);
             p.setPixel(99, 99, RedColor);
             p.setPixel(0, 0, RedColor);
         },
         {{Kind::Pixels, Red, 1, {{2, 2}, {3, 2}, {99, 99}, {0, 0}}}}},
        // Red over blue over red: the second red pixel must be set again to show.
        {"pixels of another colour are a mark of their own",
         [](VectorPicture &p) {
             p.setPixel(1, 1, RedColor);
             p.setPixel(1, 1, BlueColor);
             p.setPixel(3, 1, BlueColor);
             p.setPixel(1, 1, RedColor);
         },
         {{Kind::Pixels, Red, 1, {{1, 1}}},
          {Kind::Pixels, qRgb(0, 0, 255), 1, {{1, 1}, {3, 1}}},
          {Kind::Pixels, Red, 1, {{1, 1}}}}},
        {"lines between pixels start the pixels afresh",
         [](VectorPicture &p) {
             p.setPixel(4, 4, RedColor);
             p.moveTo(0, 4);
             p.lineTo(9, 4);
             p.setPixel(4, 4, RedColor);
         },
         {{Kind::Pixels, Red, 1, {{4, 4}}},
          {Kind::Lines, Red, 1, {{0, 4}, {9, 4}}},
          {Kind::Pixels, Red, 1, {{4, 4}}}}},
        // The page ends at 99; a pen of 1 leaves a margin of 2.5, so the cut lies at 101.5,
        // rounded away from zero. The line far outside draws nothing and breaks the run.
        {"a line far beyond the page is cut near it and ends the run",
         [](VectorPicture &p) {
             p.moveTo(50, 50);
             p.lineTo(50, Far);
             p.lineTo(60, Far);
             p.lineTo(60, 50);
             p.lineTo(70, 50);
         },
         {{Kind::Lines, Red, 1, {{50, 50}, {50, 102}}},
          {Kind::Lines, Red, 1, {{60, 102}, {60, 50}, {70, 50}}}}},
        {"a line across the page between two far points is cut on both sides",
         [](VectorPicture &p) {
             // The margin of 2.5 puts the cuts at -2.5 and 101.5, which round away from zero to -3
             // and 102.
             p.moveTo(-Far, 40);
             p.lineTo(Far, 40);
         },
         {{Kind::Lines, Red, 1, {{-3, 40}, {102, 40}}}}},
        {"a far line that misses the page draws nothing",
         [](VectorPicture &p) {
             // The line passes all the page's rows but stays far to its left, so an overlap in y
             // alone must not count as a hit.
             p.moveTo(-Far, -Far);
             p.lineTo(-Far, Far);
         },
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        VectorPicture page = redPage();
        c.draw(page);
        const auto &marks = page.marks();
        // Fatal, because the loop below uses the same index for both lists.
        ASSERT_EQ(marks.size(), c.expected.size());
        std::size_t points = 0;
        for (std::size_t i = 0; i < marks.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(marks[i].kind, c.expected[i].kind);
            EXPECT_EQ(marks[i].rgb, c.expected[i].rgb);
            if (marks[i].kind == Kind::Lines) {
                EXPECT_EQ(marks[i].penWidth, c.expected[i].penWidth);
            }
            EXPECT_EQ(marks[i].points, c.expected[i].points);
            points += marks[i].points.size();
        }
        // The picture's own count must equal the points summed over its marks, so dropped repeats
        // and points off the page are not in it.
        EXPECT_EQ(page.pointCount(), points);
    }
}

TEST(VectorPicture, ClearingLeavesAnEmptyPageAndThePenOfTheClearing)
{
    VectorPicture page = redPage();
    // Red and width 9 are set before the clearing, so either one would show in the mark checked
    // below if it outlived clear().
    page.setPenWidth(9);
    page.moveTo(0, 0);
    page.lineTo(10, 10);
    page.clear();
    EXPECT_TRUE(page.marks().empty());
    // The canvas's clearing leaves a white pen of width 0: a negative width keeps that.
    page.setPenWidth(-1);
    page.moveTo(0, 0);
    page.lineTo(10, 0);
    // A white line is still recorded, unlike one in ColorNone: it can cover what lies under it.
    ASSERT_EQ(page.marks().size(), 1u);
    EXPECT_EQ(page.marks()[0].rgb, qRgb(255, 255, 255));
    // The width kept is 0, which is recorded as one pixel.
    EXPECT_EQ(page.marks()[0].penWidth, 1);
}

} // namespace
} // namespace oszibel
