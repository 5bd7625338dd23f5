/*
 * Checks the WAVE image byte for byte: the 46-byte header, the two size fields and the order of
 * the entries in the body. Most tests run a whole generation through generateAudio, which also
 * fills the point lines; the last one appends points by hand to pin down the encoding. The header
 * of one known image serves as the pattern for the fixed fields of the others.
 */
#include "audio/WaveImage.h"
#include "audio/AudioGeneration.h"
#include "tests/audio/AudioTestParameters.h"

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <vector>

namespace oszibel {
namespace {

using testing::littleEndian32;
using testing::panelStartValues;

// The header of "Sinus" with the start values: 1000 points of 4 bytes, so data size 4000
// (0x0FA0) and RIFF size 4038 (0x0FC6).
constexpr std::array<std::uint8_t, 46> SinusHeader = {
    0x52, 0x49, 0x46, 0x46, 0xC6, 0x0F, 0x00, 0x00, 0x57, 0x41, 0x56, 0x45, 0x66, 0x6D, 0x74, 0x20,
    0x12, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x11, 0x2B, 0x00, 0x00, 0x11, 0x2B, 0x00, 0x00,
    0x01, 0x00, 0x08, 0x00, 0x00, 0x00, 0x64, 0x61, 0x74, 0x61, 0xA0, 0x0F, 0x00, 0x00};

// Everything but the two size fields is the same in every image.
bool fixedFieldsAsInSinusHeader(std::span<const std::uint8_t> image)
{
    // Compares bytes 0 to 3 and 8 to 41, leaving out the size fields at 4 and 42; the image must
    // hold at least 42 bytes.
    return std::equal(SinusHeader.begin(), SinusHeader.begin() + 4, image.begin())
        && std::equal(SinusHeader.begin() + 8, SinusHeader.begin() + 42, image.begin() + 8);
}

TEST(WaveImage, HeaderOfTheStartValuesOfSinus)
{
    CurveParameters p = panelStartValues();
    PointLines lines;
    const WaveImage image = generateAudio(CurveKind::Sinus, p, lines);
    ASSERT_EQ(image.size(), 4046u);
    EXPECT_TRUE(std::equal(SinusHeader.begin(), SinusHeader.end(), image.bytes().begin()));
}

TEST(WaveImage, LissajouStartsWithYThenXOfTheFirstPoint)
{
    CurveParameters p = panelStartValues();
    PointLines lines;
    const WaveImage image = generateAudio(CurveKind::Lissajou, p, lines);
    // 46 header bytes and 1000 points of two 4-byte entries each.
    ASSERT_EQ(image.size(), 8046u);
    const std::vector<std::uint8_t> firstPoint(image.bytes().begin() + 46,
                                               image.bytes().begin() + 54);
    // Y = -66, then X = -66 at t = -499.
    EXPECT_EQ(firstPoint,
              (std::vector<std::uint8_t> {0xBE, 0xFF, 0xFF, 0xFF, 0xBE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(littleEndian32(image.bytes(), 4), 8038u);
    EXPECT_EQ(littleEndian32(image.bytes(), 42), 8000u);
}

TEST(WaveImage, SizeFieldsTellTheBodyOfEveryKind)
{
    struct Case
    {
        const char *name;
        CurveKind kind;
        std::int32_t loops;
        double steps;
        std::size_t points;
        std::size_t bytesPerPoint;
    };
    // The counts fit a counter that starts at minus half of Loops, halved as a whole number, and
    // steps before each point until it reaches plus half. Steps 3 runs from -497 to 502, which is
    // 334 points; Loops 5 with Steps 2 has the half 2 and gives 0 and 2. Loops of 1 or less still
    // makes one point.
    const Case cases[] = {
        {"Sinus", CurveKind::Sinus, 1000, 1.0, 1000, 4},
        {"Lissajou: Y and X", CurveKind::Lissajou, 1000, 1.0, 1000, 8},
        {"modulierter Sinus", CurveKind::ModulierterSinus, 10000, 1.0, 10000, 4},
        {"no kind: Y only", CurveKind::None, 1000, 1.0, 1000, 4},
        {"Loops 1: one point", CurveKind::Sinus, 1, 1.0, 1, 4},
        {"Loops 0: still one point", CurveKind::Sinus, 0, 1.0, 1, 4},
        {"negative Loops: one point", CurveKind::Lissajou, -5, 1.0, 1, 8},
        {"Steps 3", CurveKind::Sinus, 1000, 3.0, 334, 4},
        {"Loops 5, Steps 2", CurveKind::Sinus, 5, 2.0, 2, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CurveParameters p = panelStartValues();
        p.Loops = c.loops;
        p.Steps = c.steps;
        p.Frequency1 = 50.0;
        p.Frequency2 = 10.0;
        PointLines lines;
        const WaveImage image = generateAudio(c.kind, p, lines);
        const std::size_t body = c.points * c.bytesPerPoint;
        EXPECT_EQ(image.size(), 46 + body);
        EXPECT_EQ(image.pointCount(), c.points);
        EXPECT_EQ(lines.count(), c.points);
        // The RIFF size leaves out its own field and the four bytes before it: 334 points of 4
        // bytes give a body of 1336, an image of 1382 and a RIFF size of 1374.
        EXPECT_EQ(littleEndian32(image.bytes(), 4), 46 + body - 8);
        EXPECT_EQ(littleEndian32(image.bytes(), 42), body);
        EXPECT_TRUE(fixedFieldsAsInSinusHeader(image.bytes()));
    }
}

TEST(WaveImage, EntriesAreLittleEndianYThenXForLissajou)
{
    struct Case
    {
        const char *name;
        CurveKind kind;
        std::vector<std::uint8_t> body;
    };
    // -66 is 0xFFFFFFBE and is stored as BE FF FF FF. Lissajou puts X behind each Y; the other
    // kinds drop X, so the same two points take 8 bytes instead of 16.
    const Case cases[] = {
        {"Lissajou",
         CurveKind::Lissajou,
         {0xBE, 0xFF, 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12, 0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF,
          0x7F}},
        {"Sinus", CurveKind::Sinus, {0xBE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80}},
        {"no kind", CurveKind::None, {0xBE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WaveImage image(c.kind);
        image.appendPoint(0x12345678, -66);
        image.appendPoint(0x7FFFFFFF, INT32_MIN);
        // Comes after the last point, because the data size checked below is known only then.
        image.finish();
        const auto bytes = image.bytes();
        EXPECT_TRUE(fixedFieldsAsInSinusHeader(bytes));
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 46, bytes.end()), c.body);
        EXPECT_EQ(littleEndian32(bytes, 42), c.body.size());
    }
}

} // namespace
} // namespace oszibel
