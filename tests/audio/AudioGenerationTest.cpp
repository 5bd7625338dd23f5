/*
 * Checks generateAudio, which runs a counter over a curve, returns the points as 32-bit entries in
 * a WaveImage and, when given a PointLines, appends one text line for each entry. The call works
 * on the caller's CurveParameters: it halves Loops and leaves the last Counter, X and Y there.
 * Parameters are therefore set up anew before each generation. "Lissajou" stores two entries for a
 * point, Y before X, and the other kinds store Y alone. Steps that are not positive and images
 * that are too large are refused before anything is changed or listed.
 */
#include "audio/AudioGeneration.h"
#include "audio/WaveSizeError.h"
#include "curve/Errors.h"
#include "tests/audio/AudioTestParameters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace oszibel {
namespace {

using testing::bodyEntries;
using testing::panelStartValues;

// With the start values (Loops 1000, Steps 1) point i has the counter t = -499 + i.
std::size_t indexOfCounter(int t)
{
    // Counter -499 gives index 0 and counter 500 gives 999. A counter below -499 would wrap to a
    // huge index, and other Loops or Steps need another offset.
    return static_cast<std::size_t>(t + 499);
}

TEST(AudioGeneration, BodyHoldsEveryPointInLoopOrder)
{
    // Known values of 100 * sin(t degrees), rounded: the same for X and Y of "Lissajou"
    // with equal parameters, and for Y of "Sinus".
    struct Known
    {
        int t;
        std::int32_t value;
    };
    // Includes both ends of the run, so a loop that starts or stops one step off is noticed. For
    // example sin(500°) equals sin(140°), about 0.643, which gives 64.
    const Known known[] = {{-499, -66}, {1, 2}, {30, 50}, {90, 100}, {500, 64}};

    CurveParameters lissajouParameters = panelStartValues();
    PointLines lissajouLines;
    const WaveImage lissajou
        = generateAudio(CurveKind::Lissajou, lissajouParameters, lissajouLines);
    const std::vector<std::int32_t> pairs = bodyEntries(lissajou.bytes());
    ASSERT_EQ(pairs.size(), 2000u);

    CurveParameters sinusParameters = panelStartValues();
    PointLines sinusLines;
    const WaveImage sinus = generateAudio(CurveKind::Sinus, sinusParameters, sinusLines);
    const std::vector<std::int32_t> ys = bodyEntries(sinus.bytes());
    ASSERT_EQ(ys.size(), 1000u);

    for (const Known &k : known) {
        SCOPED_TRACE(k.t);
        const std::size_t i = indexOfCounter(k.t);
        // For t = 30 the point index is 529, so its pair stands at entries 1058 and 1059, while
        // "Sinus" has the value at entry 529 itself.
        EXPECT_EQ(pairs[2 * i], k.value);
        EXPECT_EQ(pairs[2 * i + 1], k.value);
        EXPECT_EQ(ys[i], k.value);
    }
    // Every entry is the point listed in the same place, Y first.
    for (std::size_t i = 0; i < 1000; ++i) {
        const std::string lissajouLine = lissajouLines.text(i, ",");
        const std::string expectedTail
            = " x:" + std::to_string(pairs[2 * i + 1]) + " y:" + std::to_string(pairs[2 * i]);
        ASSERT_TRUE(lissajouLine.ends_with(expectedTail)) << lissajouLine;
        const std::string sinusLine = sinusLines.text(i, ",");
        // For "Sinus" X is the counter itself, so the whole line can be predicted; the 500 after
        // "von" is half of Loops.
        ASSERT_EQ(sinusLine,
                  std::to_string(static_cast<int>(i) - 499) + "  von 500 x:"
                      + std::to_string(static_cast<int>(i) - 499) + " y:" + std::to_string(ys[i]));
    }
}

// The command-line render wants only the image: it must be the windows' image, byte for byte,
// and leave the running values where the windows leave them.
TEST(AudioGeneration, ImageWithoutLinesIsTheSameImage)
{
    for (const CurveKind kind :
         {CurveKind::Lissajou, CurveKind::Sinus, CurveKind::ModulierterSinus}) {
        SCOPED_TRACE(static_cast<int>(kind));
        CurveParameters withLines = panelStartValues();
        withLines.Frequency1 = 50.0;
        withLines.Frequency2 = 10.0;
        withLines.Steps = 0.75;
        // Copied before the first generation, because that call changes withLines. Both runs must
        // start from the same values for the comparison at the end to mean anything.
        CurveParameters withoutLines = withLines;
        PointLines lines;
        const WaveImage expected = generateAudio(kind, withLines, lines);
        const WaveImage image = generateAudio(kind, withoutLines);
        EXPECT_EQ(image.text(), expected.text());
        EXPECT_EQ(withoutLines, withLines);
    }
}

TEST(AudioGeneration, RunningValuesAfterAGeneration)
{
    CurveParameters p = panelStartValues();
    PointLines lines;
    generateAudio(CurveKind::Sinus, p, lines);
    // Loops is left at half of its 1000, so generating again with the same parameters would cover
    // a shorter range.
    EXPECT_EQ(p.Loops, 500);
    EXPECT_EQ(p.Counter, 500.0);
    EXPECT_EQ(p.X, 500);
    EXPECT_EQ(p.Y, 64);
}

TEST(AudioGeneration, NoKindRepeatsTheLastPoint)
{
    CurveParameters p = panelStartValues();
    // Half of 6 is 3, so the counter runs from -2 to 3 and gives six points. No formula runs for
    // this kind, and X and Y keep the values set here.
    p.Loops = 6;
    p.X = 12;
    p.Y = -7;
    PointLines lines;
    const WaveImage image = generateAudio(CurveKind::None, p, lines);
    EXPECT_EQ(bodyEntries(image.bytes()), std::vector<std::int32_t>(6, -7));
    EXPECT_EQ(lines.text(0, ","), "-2  von 3 x:12 y:-7");
    EXPECT_EQ(lines.text(5, ","), "3  von 3 x:12 y:-7");
}

TEST(AudioGeneration, ModulatedSineUsesTheAudioFormulas)
{
    // Amplitude1 100, Frequency1 50, Frequency2 10, phases 0: t = 0 gives 100, t = 25 gives 64
    // (A = round(0.5) = 0), t = 75 gives -83 (A = round(1.5) = 2); Amplitude2 has no effect.
    for (std::int32_t amplitude2 : {100, 0, -12345}) {
        SCOPED_TRACE(amplitude2);
        CurveParameters p = panelStartValues();
        p.Loops = 200;
        p.Frequency1 = 50.0;
        p.Frequency2 = 10.0;
        p.Amplitude2 = amplitude2;
        PointLines lines;
        const WaveImage image = generateAudio(CurveKind::ModulierterSinus, p, lines);
        const std::vector<std::int32_t> ys = bodyEntries(image.bytes());
        ASSERT_EQ(ys.size(), 200u); // t = -99 .. 100
        // With Loops 200 the counter starts at -99, so the entry for t stands at index 99 + t.
        EXPECT_EQ(ys[99], 100);
        EXPECT_EQ(ys[99 + 25], 64);
        EXPECT_EQ(ys[99 + 75], -83);
        EXPECT_EQ(lines.text(99 + 75, ","), "75  von 100 x:75 y:-83");
    }
}

TEST(AudioGeneration, LinesOfFractionalStepsUseTheGivenSeparator)
{
    struct Case
    {
        const char *separator;
        std::vector<std::string> lines;
    };
    // Loops 2, Steps 0.5: the counter runs -0.5, 0, 0.5, 1; X = round(t) halves to even.
    const Case cases[] = {
        {",",
         {"-0,5  von 1 x:0 y:-1", "0  von 1 x:0 y:0", "0,5  von 1 x:0 y:1", "1  von 1 x:1 y:2"}},
        {".",
         {"-0.5  von 1 x:0 y:-1", "0  von 1 x:0 y:0", "0.5  von 1 x:0 y:1", "1  von 1 x:1 y:2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.separator);
        CurveParameters p = panelStartValues();
        p.Loops = 2;
        p.Steps = 0.5;
        PointLines lines;
        generateAudio(CurveKind::Sinus, p, lines);
        ASSERT_EQ(lines.count(), c.lines.size());
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(lines.text(i, c.separator), c.lines[i]);
    }
}

TEST(AudioGeneration, CounterSummedInTenthsMissesZero)
{
    // Ten steps of 0.1 from -1 do not sum to 0 in binary floating point: the line shows the
    // tiny remainder in exponent notation.
    CurveParameters p = panelStartValues();
    p.Loops = 2;
    p.Steps = 0.1;
    PointLines lines;
    generateAudio(CurveKind::Sinus, p, lines);
    // Repeats the summation the test relies on: half of Loops 2 is 1, so the counter starts from
    // -1, and each sum is rounded back to double before the next step. The assertion after the
    // loop confirms that the remainder really exists; if it were 0, the line would have no
    // exponent to find.
    double counter = -1.0;
    for (int i = 0; i < 10; ++i)
        counter = static_cast<double>(static_cast<long double>(counter) + 0.1L);
    ASSERT_NE(counter, 0.0);
    // Rounding also decides whether the run stops a step sooner or later, so the exact count of
    // about 20 is left open and only the tenth line is needed.
    ASSERT_GE(lines.count(), 10u);
    const std::string tenth = lines.text(9, ",");
    EXPECT_NE(tenth.find("E-"), std::string::npos) << tenth;
    EXPECT_TRUE(tenth.ends_with("  von 1 x:0 y:0")) << tenth;
}

TEST(AudioGeneration, RefusedStepsAddNoLine)
{
    for (double steps : {0.0, -1.0}) {
        SCOPED_TRACE(steps);
        CurveParameters p = panelStartValues();
        p.Steps = steps;
        PointLines lines({"Bitte auf Kreiere klicken!"});
        EXPECT_THROW(generateAudio(CurveKind::Sinus, p, lines), StepError);
        EXPECT_EQ(lines.count(), 1u);
        // Still 1000 and not 500: the step is checked before Loops is halved, so the parameters
        // remain usable after the exception.
        EXPECT_EQ(p.Loops, 1000) << "the counter start must not have run";
    }
}

TEST(AudioGeneration, TheFadeLeavesOutTheCounterZero)
{
    // Loops 4: t = -1, 0, 1, 2. The point at t = 0 has no fade quotient: no entry in the image,
    // no line; a fade of 0 makes the others 0.
    const struct
    {
        const char *name;
        double fade;
        std::vector<std::string> lines;
    } cases[] = {
        {"fade 1", 1.0, {"-1  von 2 x:-1 y:2", "1  von 2 x:1 y:2", "2  von 2 x:2 y:2"}},
        {"fade 0", 0.0, {"-1  von 2 x:-1 y:0", "1  von 2 x:1 y:0", "2  von 2 x:2 y:0"}},
    };
    // The values fit a factor of Fade1 / t. For t = 2 that is 3.49 * 1 / 2 = 1.745, rounded to 2,
    // and for t = -1 both the sine and the quotient are negative, which makes 2 again.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CurveParameters p = panelStartValues();
        p.Loops = 4;
        p.FadeOn = true;
        p.Fade1 = c.fade;
        PointLines lines;
        const WaveImage image = generateAudio(CurveKind::Sinus, p, lines);
        EXPECT_EQ(image.pointCount(), 3u);
        ASSERT_EQ(lines.count(), 3u);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(lines.text(i, ","), c.lines[i]);
        // The point left out at 0 does not end the run; the counter still reaches half of Loops.
        EXPECT_EQ(p.Counter, 2.0);
    }
}

TEST(AudioGeneration, ImagesBeyondFourGibibytesAreRefusedBeforeTheFirstPoint)
{
    struct Case
    {
        const char *name;
        CurveKind kind;
        std::int32_t loops;
        double steps;
    };
    // A wave file keeps its sizes in 32-bit fields. The last two cases need about 8 * 10^9 bytes
    // (10^9 points of 8) and 4 * 10^11 bytes (10^11 points of 4).
    const Case cases[] = {
        // 2^31 points of 4 bytes.
        {"Sinus, largest Loops", CurveKind::Sinus, 2147483647, 1.0},
        // 2^30 points: 4 GiB of body, the header no longer fits.
        {"Sinus, Steps 2", CurveKind::Sinus, 2147483647, 2.0},
        {"Lissajou, 8 bytes a point", CurveKind::Lissajou, 1000000000, 1.0},
        {"tiny step", CurveKind::ModulierterSinus, 100000, 1e-6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CurveParameters p = panelStartValues();
        p.Loops = c.loops;
        p.Steps = c.steps;
        PointLines lines;
        EXPECT_THROW(generateAudio(c.kind, p, lines), WaveSizeError);
        // No line may exist, which shows that the size was worked out in advance and not noticed
        // during the run.
        EXPECT_EQ(lines.count(), 0u);
    }
}

TEST(AudioGeneration, EstimateMatchesTheLoop)
{
    struct Case
    {
        std::int32_t loops;
        double steps;
    };
    // Besides ordinary runs these cover an odd Loops, zero and negative Loops, steps that do not
    // divide the range evenly and a step far larger than the range.
    const Case cases[] = {{1000, 1.0}, {1000, 3.0}, {5, 2.0}, {0, 1.0},
                          {-7, 1.0},   {1000, 0.7}, {2, 0.5}, {100, 100000.0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.loops) + " / " + std::to_string(c.steps));
        CurveParameters p = panelStartValues();
        p.Loops = c.loops;
        p.Steps = c.steps;
        // Must come before the generation, which halves the Loops the estimate is computed from.
        const std::uint64_t estimate = estimatedAudioPoints(p);
        PointLines lines;
        const WaveImage image = generateAudio(CurveKind::Sinus, p, lines);
        // The estimate may be off by one point either way. Both checks add 1 instead of
        // subtracting it, because the counts are unsigned and an estimate of 0 minus 1 would wrap
        // to the largest value.
        EXPECT_LE(image.pointCount(), estimate + 1);
        EXPECT_GE(image.pointCount() + 1, estimate);
    }
}

TEST(AudioGeneration, MillionLinesTakeLessThanOneByteEach)
{
    CurveParameters p = panelStartValues();
    PointLines lines({"Bitte auf Kreiere klicken!", "um zu loeschen bitte klicken!"});
    for (int generation = 0; generation < 2; ++generation) {
        SCOPED_TRACE(generation);
        // Set again in each round, since the previous generation left it at 500000.
        p.Loops = 1000000;
        generateAudio(CurveKind::Lissajou, p, lines);
        // A line such as the last one has over thirty characters, so this limit rules out keeping
        // the lines as text.
        EXPECT_LT(lines.memoryBytes(), lines.count());
    }
    // The second generation appends to the first: 2 starting lines and twice 1000000 points. The
    // last has t = 500000, which is 320° after full turns, and 100 * sin(320°) rounds to -64.
    EXPECT_EQ(lines.count(), 2000002u);
    EXPECT_EQ(lines.text(2000001, ","), "500000  von 500000 x:-64 y:-64");
}

} // namespace
} // namespace oszibel
