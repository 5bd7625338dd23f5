/*
 * Checks how VectorPicture reduces canvas-style drawing calls to the calls it makes on a
 * VectorPictureFile. A recording stands in for the file and appends what it is told to a list of
 * marks, which the tests compare with the marks expected. The first test runs a table of short
 * drawings, each on a fresh page with its own list, and then checks the point count and the
 * finishing. The second looks at the pen that a clearing leaves behind.
 */
#include "picturefiles/VectorPicture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace oszibel {
namespace {

constexpr QRgb Red = 0xFFFF0000; // qRgb(255, 0, 0)
// Color keeps red in its lowest byte and blue in its third, the reverse of QRgb, and carries no
// alpha here. A pen of 0x00FF0000 is therefore expected in the file as qRgb(0, 0, 255).
constexpr Color RedColor = 0x000000FF;
constexpr Color BlueColor = 0x00FF0000;

// One piece of a drawing as the file receives it, all in one colour: a run of lines joined
// end to end, or a set of single pixels; a white page over everything is a mark of its own.
struct Mark
{
    enum class Kind { Lines, Pixels, WhitePage };

    Kind kind;
    QRgb rgb;
    // Has a meaning for lines alone: the recording enters 1 for pixels and 0 for a white page, and
    // the comparison skips it for both.
    int penWidth;
    std::vector<VectorPoint> points;
};
using Kind = Mark::Kind;

// What the file is told, kept as marks.
class MarkRecording : public VectorPictureFile
{
public:
    // Keeps references, not copies, so that a test can still read the marks after the recording
    // has gone into the picture's unique_ptr. Both targets must outlive the recording.
    MarkRecording(std::vector<Mark> &marks, bool &finished)
        : m_marks(marks)
        , m_finished(finished)
    { }

    void startLines(QRgb rgb, int penWidth, VectorPoint from) override
    {
        m_marks.push_back({Kind::Lines, rgb, penWidth, {from}});
    }
    void lineTo(VectorPoint to) override
    {
        // A failed ASSERT returns from this function only, so back() is not reached on an empty
        // list, while the test itself runs on with the failure noted. A point sent after pixels or
        // a white page fails at the kind check.
        ASSERT_FALSE(m_marks.empty());
        ASSERT_EQ(m_marks.back().kind, Kind::Lines);
        m_marks.back().points.push_back(to);
    }
    void startPixels(QRgb rgb) override { m_marks.push_back({Kind::Pixels, rgb, 1, {}}); }
    void pixel(VectorPoint at) override
    {
        ASSERT_FALSE(m_marks.empty());
        ASSERT_EQ(m_marks.back().kind, Kind::Pixels);
        m_marks.back().points.push_back(at);
    }
    void clear() override { m_marks.push_back({Kind::WhitePage, 0, 0, {}}); }
    void finish() override { m_finished = true; }

private:
    std::vector<Mark> &m_marks;
    bool &m_finished;
};

// A 100 x 100 page with a red pen one pixel wide, as a picture sets it before its points.
struct RedPage
{
    RedPage()
        : page(100, 100, std::make_unique<MarkRecording>(marks, finished))
    {
        page.setPenColor(RedColor);
        page.setPenWidth(1);
    }

    // Marks and flag must stay declared before the page: members are built in this order and
    // destroyed in reverse, so both exist when the recording takes its references and outlast the
    // page that owns it.
    std::vector<Mark> marks;
    bool finished = false;
    VectorPicture page;
};

TEST(VectorPicture, RecordsWhatTheCanvasWouldDrawWithoutRepeats)
{
    // 2^40, far outside the range of a 32-bit int, so a coordinate narrowed on its way to the cut
    // would show up as a wrong point.
    constexpr std::int64_t Far = std::int64_t {1} << 40;
    const struct
    {
        const char *name;
        std::function<void(VectorPicture &)> draw;
        std::vector<Mark> expected;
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
             // The pen changes twice without a move, so each new run has to begin where the last
             // one ended: at (3, 0), then at (6, 0). The -2 leaves the 7 in force, so the last run
             // differs in colour only.
             p.setPenWidth(0);
             p.moveTo(0, 0);
             p.lineTo(3, 0);
             p.setPenWidth(7);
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
             // Nine calls leave four points. Two repeats of (2, 2) go, the second although (3, 2)
             // came in between, so comparing with the last pixel alone would not do. Columns and
             // rows run from 0 to 99, which drops -1 and both 100s.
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
             // The line has the pixel's colour and runs through (4, 4), yet the pixel is expected
             // again: what was set before a line no longer counts as a repeat.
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
             // With the margin of 2.5 the left cut lies at 0 - 2.5 = -2.5 and becomes -3, the
             // right one at 99 + 2.5 = 101.5 and becomes 102.
             p.moveTo(-Far, 40);
             p.lineTo(Far, 40);
         },
         {{Kind::Lines, Red, 1, {{-3, 40}, {102, 40}}}}},
        {"a far line that misses the page draws nothing",
         [](VectorPicture &p) {
             // Both ends lie equally far to the left, so the line crosses the page's rows but none
             // of its columns.
             p.moveTo(-Far, -Far);
             p.lineTo(-Far, Far);
         },
         {}},
        // The open run is the one a line may continue, also when the pen changed and came
        // back without drawing in between.
        {"a colour changed and changed back without drawing keeps the run",
         [](VectorPicture &p) {
             p.moveTo(0, 0);
             p.lineTo(3, 0);
             p.setPenColor(BlueColor);
             p.setPenColor(RedColor);
             p.lineTo(3, 3);
         },
         {{Kind::Lines, Red, 1, {{0, 0}, {3, 0}, {3, 3}}}}},
        {"clearing paints the page white and starts afresh",
         [](VectorPicture &p) {
             p.moveTo(0, 0);
             p.lineTo(3, 0);
             p.setPixel(5, 5, RedColor);
             p.clear();
             p.setPixel(5, 5, RedColor);
             // Needed because clearing also changes the pen's colour; the next test shows it. The
             // move to (3, 0) meets the end of the run before the clearing, but must not continue
             // it.
             p.setPenColor(RedColor);
             p.moveTo(3, 0);
             p.lineTo(6, 0);
         },
         {{Kind::Lines, Red, 1, {{0, 0}, {3, 0}}},
          {Kind::Pixels, Red, 1, {{5, 5}}},
          {Kind::WhitePage, 0, 0, {}},
          {Kind::Pixels, Red, 1, {{5, 5}}},
          {Kind::Lines, Red, 1, {{3, 0}, {6, 0}}}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RedPage red;
        c.draw(red.page);
        const auto &marks = red.marks;
        // Ends the whole test on a mismatch, later cases included, because the loop below indexes
        // both lists with the same i.
        ASSERT_EQ(marks.size(), c.expected.size());
        std::uint64_t points = 0;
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
        // The count covers points written, not calls made: the first case draws with five calls
        // and counts 3. A white page adds nothing, and points from before it still count, so the
        // clearing case gives 2 + 1 + 0 + 1 + 2 = 6.
        EXPECT_EQ(red.page.pointCount(), points);
        EXPECT_FALSE(red.finished) << "the file ends only when the picture is finished";
        red.page.finish();
        EXPECT_TRUE(red.finished);
    }
}

TEST(VectorPicture, ClearingLeavesAWhitePageAndThePenOfTheClearing)
{
    RedPage red;
    VectorPicture &page = red.page;
    // Red and 9 wide differ from what the clearing leaves in both colour and width, so a pen that
    // survived it would be noticed in the last mark.
    page.setPenWidth(9);
    page.moveTo(0, 0);
    page.lineTo(10, 10);
    page.clear();
    ASSERT_EQ(red.marks.size(), 2u);
    EXPECT_EQ(red.marks[1].kind, Kind::WhitePage);
    // The canvas's clearing leaves a white pen of width 0: a negative width keeps that.
    page.setPenWidth(-1);
    page.moveTo(0, 0);
    page.lineTo(10, 0);
    ASSERT_EQ(red.marks.size(), 3u);
    EXPECT_EQ(red.marks[2].rgb, qRgb(255, 255, 255));
    // The pen's width is 0 at this point, and the file receives it as one pixel.
    EXPECT_EQ(red.marks[2].penWidth, 1);
}

} // namespace
} // namespace oszibel
