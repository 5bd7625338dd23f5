#include "audio/PointLines.h"

#include "curve/CounterLoop.h"
#include "curve/Errors.h"
#include "tests/support/PanelStartValues.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace oszibel {
namespace {

using testing::panelStartValues;

// One generation of the audio counter loop, listed in lines as the audio windows list it;
// returns every point's running values as the loop had them.
std::vector<PointLine> listGeneration(CurveKind kind, CurveParameters p, PointLines &lines)
{
    std::vector<PointLine> made;
    lines.beginGeneration(kind);
    runAudioCounterLoop(kind, p, [&](const CurveParameters &now) {
        lines.append(now);
        made.push_back({now.Counter, now.Loops, now.X, now.Y});
    });
    return made;
}

// Bit for bit: a counter summed in other steps may differ in the last place only.
bool sameLine(const PointLine &a, const PointLine &b)
{
    return std::memcmp(&a.counter, &b.counter, sizeof(double)) == 0 && a.loops == b.loops
        && a.x == b.x && a.y == b.y;
}

TEST(PointLines, FixedTextsComeFirstAndAClickRemovesEverything)
{
    PointLines lines({"Bitte auf Kreiere klicken!", "um zu loeschen bitte klicken!"});
    CurveParameters p = panelStartValues();
    p.Loops = 2;
    p.Steps = 0.5;
    listGeneration(CurveKind::Sinus, p, lines);
    ASSERT_EQ(lines.count(), 6u);
    EXPECT_EQ(lines.text(0, ","), "Bitte auf Kreiere klicken!");
    EXPECT_EQ(lines.text(1, ","), "um zu loeschen bitte klicken!");
    EXPECT_EQ(lines.text(2, ","), "-0,5  von 1 x:0 y:-1");
    EXPECT_EQ(lines.text(5, "."), "1  von 1 x:1 y:2");

    lines.clear();
    EXPECT_EQ(lines.count(), 0u);
    EXPECT_EQ(lines.memoryBytes(), 0u);
    listGeneration(CurveKind::Sinus, p, lines);
    ASSERT_EQ(lines.count(), 4u);
    EXPECT_EQ(lines.text(0, "."), "-0.5  von 1 x:0 y:-1");
}

TEST(PointLines, PointTextShowsTheWholeRangeOfTheValues)
{
    EXPECT_EQ(PointLines::pointText({2.5, -3, INT32_MIN, INT32_MAX}, "."),
              "2.5  von -3 x:-2147483648 y:2147483647");
    EXPECT_EQ(PointLines::pointText({1e-5, 1, 0, 0}, ","), "1E-5  von 1 x:0 y:0");
}

TEST(PointLines, ALineBeyondTheEndIsAnError)
{
    PointLines lines({"Zum loeschen bitte klicken."});
    CurveParameters p = panelStartValues();
    p.Loops = 1;
    listGeneration(CurveKind::Sinus, p, lines);
    ASSERT_EQ(lines.count(), 2u);
    EXPECT_THROW(lines.text(2, ","), std::out_of_range);
}

// A line is kept as nothing and computed again when shown: it must be the very line the
// generation made, wherever it lies between the kept running values, for every kind, for a
// counter summed from fractions, and across generations that follow one another.
TEST(PointLines, EveryLineIsTheOneTheGenerationMade)
{
    const struct
    {
        const char *name;
        CurveKind kind;
        std::function<void(CurveParameters &)> change;
    } cases[] = {
        {"Lissajou 3:2 with phases", CurveKind::Lissajou,
         [](CurveParameters &q) {
             q.Loops = 2000;
             q.Frequency1 = 3;
             q.Frequency2 = 2;
             q.Phase1 = 0.3;
         }},
        {"Sinus in tenths: the counter is a running sum", CurveKind::Sinus,
         [](CurveParameters &q) {
             q.Loops = 130;
             q.Steps = 0.1;
         }},
        {"modulated sine with the fade on", CurveKind::ModulierterSinus,
         [](CurveParameters &q) {
             q.Loops = 1001;
             q.Steps = 0.7;
             q.Frequency1 = 50;
             q.Frequency2 = 10;
             q.FadeOn = true;
             q.Fade1 = 3;
         }},
        {"Lissajou with the fade on: one counter value between kept lines makes none",
         CurveKind::Lissajou,
         [](CurveParameters &q) {
             q.Loops = 1400;
             q.Frequency2 = 2;
             q.FadeOn = true;
             q.Fade1 = 40;
             q.Fade2 = -3;
         }},
        {"no kind keeps X and Y", CurveKind::None,
         [](CurveParameters &q) {
             q.Loops = 700;
             q.X = 12;
             q.Y = -7;
         }},
    };
    PointLines lines({"Bitte auf Kreiere klicken!"});
    std::vector<PointLine> made;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CurveParameters p = panelStartValues();
        c.change(p);
        const std::vector<PointLine> generation = listGeneration(c.kind, p, lines);
        ASSERT_GT(generation.size(), 600u) << "more points than are kept";
        made.insert(made.end(), generation.begin(), generation.end());
    }
    ASSERT_EQ(lines.count(), made.size() + 1);
    for (std::size_t i = 0; i < made.size(); ++i) {
        const PointLine shown = lines.pointLine(i);
        ASSERT_TRUE(sameLine(shown, made[i]))
            << "line " << i << ": " << PointLines::pointText(shown, ".") << " instead of "
            << PointLines::pointText(made[i], ".");
        ASSERT_EQ(lines.text(i + 1, ","), PointLines::pointText(made[i], ","));
    }
}

// Generations of tens of millions of points pile up until the memo is clicked: they cost a
// few bytes per thousand points, not a record per point.
TEST(PointLines, AMillionPointsTakeAFewKilobytes)
{
    PointLines lines;
    CurveParameters p = panelStartValues();
    p.Loops = 1000000;
    const std::vector<PointLine> made = listGeneration(CurveKind::Lissajou, p, lines);
    ASSERT_EQ(lines.count(), 1000000u);
    EXPECT_LT(lines.memoryBytes(), 100000u);
    EXPECT_TRUE(sameLine(lines.pointLine(999999), made.back()));
}

// A generation that ends before its first point (a refused step, an image too large) lists
// nothing; the next one's lines follow the earlier ones directly.
TEST(PointLines, AGenerationWithoutPointsLeavesNoGap)
{
    PointLines lines;
    CurveParameters p = panelStartValues();
    p.Loops = 4;
    const std::vector<PointLine> first = listGeneration(CurveKind::Sinus, p, lines);
    lines.beginGeneration(CurveKind::Lissajou);
    CurveParameters refused = p;
    refused.Steps = 0;
    EXPECT_THROW(listGeneration(CurveKind::Lissajou, refused, lines), StepError);
    p.Frequency1 = 2;
    const std::vector<PointLine> second = listGeneration(CurveKind::Sinus, p, lines);
    ASSERT_EQ(lines.count(), first.size() + second.size());
    EXPECT_TRUE(sameLine(lines.pointLine(first.size() - 1), first.back()));
    EXPECT_TRUE(sameLine(lines.pointLine(first.size()), second.front()));
}

} // namespace
} // namespace oszibel
