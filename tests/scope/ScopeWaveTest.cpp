/*
 * Builds WAVE files in memory from short lists of points and reads their bytes back, to check
 * header, scaling, repetition and refusals. The points are gone over in two stages: largestOf
 * finds the largest coordinate, which the wave needs for its scale before anything is written,
 * then writeTo asks a source for the points and hands out the file in pieces that fileOf joins.
 * The source must give as many points as the wave was built for, or writeTo throws. Where a test
 * spells out no samples, it expects what wave.scale() gives, which the scaling test holds to fixed
 * numbers.
 */
#include "scope/ScopeWave.h"

#include "audio/WaveSizeError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace oszibel {
namespace {

// The points' largest |x| or |y|, as the first pass over them finds it.
std::uint64_t largestOf(const std::vector<ScopePoint> &points)
{
    // Stays 0 for an empty list and for points that all lie at 0. The type is unsigned because the
    // magnitude of the most negative 64-bit value, 2^63, does not fit a signed one.
    std::uint64_t largest = 0;
    for (const ScopePoint &p : points)
        largest = std::max({largest, ScopeScale::magnitude(p.x), ScopeScale::magnitude(p.y)});
    return largest;
}

ScopeWave waveOf(const std::vector<ScopePoint> &points, std::uint32_t rate, std::uint64_t frames)
{
    // The wave gets only the number of points and their largest magnitude, not the points
    // themselves; those come from the source when the file is written.
    return ScopeWave(points.size(), rate, frames, largestOf(points));
}

// The points given again for every round the wave asks for; rounds counts how often.
ScopeWave::PointSource sourceOf(const std::vector<ScopePoint> &points, int *rounds = nullptr)
{
    // Holds a reference to the caller's points and the bare pointer to the counter, so both must
    // outlive the source. The count goes up when a round begins, so a round of which only a few
    // frames are used counts in full.
    return [&points, rounds](const std::function<void(const ScopePoint &)> &each) {
        if (rounds)
            ++*rounds;
        for (const ScopePoint &p : points)
            each(p);
    };
}

// Joins the pieces in the order they arrive. A piece may hold at most 65536 bytes, so a writer
// that gathered a long file in one string would fail here even if its bytes were right.
std::string fileOf(const ScopeWave &wave, const ScopeWave::PointSource &points,
                   std::size_t keptRoundBytes = ScopeWave::KeptRoundBytes)
{
    std::string bytes;
    std::size_t pieces = 0;
    wave.writeTo(
        [&](std::string_view piece) {
            EXPECT_LE(piece.size(), std::size_t {1} << 16) << "pieces stay small";
            bytes += piece;
            ++pieces;
        },
        points, keptRoundBytes);
    EXPECT_GE(pieces, 1u);
    return bytes;
}

// For tests that need neither the wave itself nor a count of the rounds; the points serve both for
// the scale and as the source.
std::string fileOf(const std::vector<ScopePoint> &points, std::uint32_t rate, std::uint64_t frames)
{
    return fileOf(waveOf(points, rate, frames), sourceOf(points));
}

// Puts the number together from its lowest byte up, whatever the byte order of the machine: 44 AC
// 00 00 in hexadecimal gives 44100. A file that is too short makes at() throw instead of being
// read past its end.
std::uint32_t u32At(const std::string &bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= std::uint32_t {static_cast<std::uint8_t>(bytes.at(offset + i))} << (8 * i);
    return value;
}

std::uint16_t u16At(const std::string &bytes, std::size_t offset)
{
    // Each char goes through uint8_t first, because a signed char of 0x80 or more would otherwise
    // spread its sign over the upper bits.
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes.at(offset))
                                      | static_cast<std::uint8_t>(bytes.at(offset + 1)) << 8);
}

// A frame takes 4 bytes, left sample first, so channel 1 of frame 2 starts 10 bytes after the
// header. The cast to a signed type brings negative samples back: 36046 is read as -29490.
std::int16_t sampleAt(const std::string &bytes, std::uint64_t frame, int channel)
{
    return static_cast<std::int16_t>(
        u16At(bytes, ScopeWave::HeaderSize + 4 * frame + 2 * static_cast<unsigned>(channel)));
}

TEST(ScopeWave, HeaderIsAStandardStereoSixteenBitPcmHeader)
{
    const std::vector<ScopePoint> points = {{1, 2}, {3, 4}, {5, 6}};
    const struct
    {
        const char *name;
        std::uint32_t rate;
        std::uint64_t frames;
    } cases[] = {
        {"one round at 48000", 48000, 3},
        {"lowest rate, repeated", 8000, 8},
        {"highest rate", 192000, 1000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ScopeWave wave = waveOf(points, c.rate, c.frames);
        const std::string bytes = fileOf(wave, sourceOf(points));
        // Two channels of 2 bytes make 4 bytes a frame: 3 frames give 12 bytes of data, a file of
        // 56 bytes and a RIFF size of 48.
        const std::uint32_t dataSize = static_cast<std::uint32_t>(4 * c.frames);
        // Stops the test when the size is wrong, since the checks below read at fixed places.
        ASSERT_EQ(bytes.size(), 44 + dataSize);
        EXPECT_EQ(wave.fileSize(), bytes.size());
        EXPECT_EQ(bytes.substr(0, 4), "RIFF");
        EXPECT_EQ(u32At(bytes, 4), 36 + dataSize) << "file size - 8";
        EXPECT_EQ(bytes.substr(8, 4), "WAVE");
        EXPECT_EQ(bytes.substr(12, 4), "fmt ");
        EXPECT_EQ(u32At(bytes, 16), 16u) << "the standard PCM format chunk";
        EXPECT_EQ(u16At(bytes, 20), 1u) << "PCM";
        EXPECT_EQ(u16At(bytes, 22), 2u) << "channels";
        EXPECT_EQ(u32At(bytes, 24), c.rate);
        EXPECT_EQ(u32At(bytes, 28), c.rate * 4) << "bytes per second";
        EXPECT_EQ(u16At(bytes, 32), 4u) << "block align";
        EXPECT_EQ(u16At(bytes, 34), 16u) << "bits per sample";
        EXPECT_EQ(bytes.substr(36, 4), "data");
        EXPECT_EQ(u32At(bytes, 40), dataSize);
        // The header can also be had without writing the file, and must then be the same 44 bytes.
        const auto header = wave.header();
        EXPECT_EQ(std::string(header.begin(), header.end()), bytes.substr(0, 44));
    }
}

TEST(ScopeWave, OneFactorScalesTheLargestCoordinateToNinetyPercentAndTurnsYUp)
{
    // The two ends of the 64-bit range differ in magnitude by one, 2^63 against 2^63 - 1, so after
    // scaling both reach full deflection, while a y of 1 beside them rounds to 0.
    constexpr std::int64_t Min64 = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t Max64 = std::numeric_limits<std::int64_t>::max();
    struct Frame
    {
        std::int16_t left, right;
    };
    const struct
    {
        const char *name;
        std::vector<ScopePoint> points;
        // 90 percent of 32767 is 29490.3, hence 29490 for the largest coordinate. With 1000 as the
        // largest, an x of -3 becomes -88.47 and is rounded to -88. Right samples carry the
        // opposite sign of y.
        std::vector<Frame> expected;
    } cases[] = {
        {"a diamond: x to the left, -y to the right",
         {{100, 0}, {0, 100}, {-100, 0}, {0, -100}},
         {{29490, 0}, {0, -29490}, {-29490, 0}, {0, 29490}}},
        {"x largest: y keeps its proportion",
         {{200, 40}, {-200, -100}},
         {{29490, -5898}, {-29490, 14745}}},
        {"y largest, x rounds to the nearest step",
         {{1, -1000}, {0, 500}, {-3, 0}},
         {{29, 29490}, {0, -14745}, {-88, 0}}},
        {"a single point at the edge", {{-7, 7}}, {{-29490, -29490}}},
        {"every point at 0 gives silence", {{0, 0}, {0, 0}, {0, 0}}, {{0, 0}, {0, 0}, {0, 0}}},
        {"values beyond 32 bits, the most negative one too",
         {{Min64, 0}, {Max64, 1}},
         {{-29490, 0}, {29490, 0}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // As many frames as points make exactly one round, so frame i is point i.
        const ScopeWave wave = waveOf(c.points, 48000, c.points.size());
        const std::string bytes = fileOf(wave, sourceOf(c.points));
        ASSERT_EQ(bytes.size(), 44 + 4 * c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(sampleAt(bytes, i, 0), c.expected[i].left);
            EXPECT_EQ(sampleAt(bytes, i, 1), c.expected[i].right);
            // The scale on its own must agree with the file, because later tests take their
            // expected samples from it.
            EXPECT_EQ(wave.scale().left(c.points[i]), c.expected[i].left);
            EXPECT_EQ(wave.scale().right(c.points[i]), c.expected[i].right);
        }
    }
}

TEST(ScopeWave, FramesRepeatThePointsAndTheLastRoundMayStopHalfway)
{
    const struct
    {
        const char *name;
        std::uint64_t points;
        std::uint32_t rate;
        std::optional<double> seconds;
        // The count is seconds times rate, but never less than one round: 0.0001 s at 8000 is 0.8
        // frames and still gives all 3 points. The double nearest to 1.1 lies slightly above it,
        // so its product with 48000 comes out just over 52800, and simply rounding up would give
        // 52801. The count for a day exceeds 32 bits; whether a file can hold it is decided
        // elsewhere, in fileSizeFor.
        std::uint64_t expected;
    } cases[] = {
        {"no seconds: one round", 3, 8000, std::nullopt, 3},
        {"fewer frames than points: still one round", 3, 8000, 0.0001, 3},
        {"a part of a frame counts as a frame", 3, 8000, 0.0005, 4},
        {"two rounds and two points", 3, 8000, 0.001, 8},
        {"decimal seconds that binary cannot hold: 1.1 s", 1000, 48000, 1.1, 52800},
        {"0.3 s at 44100", 1, 44100, 0.3, 13230},
        {"a point and a day", 1, 192000, 86400.0, 16588800000},
        {"no points, no frames", 0, 48000, 2.0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScopeWave::frameCount(c.points, c.rate, c.seconds), c.expected);
    }

    // Frame i is point i mod 3: 8 frames are two rounds and the first two points again.
    const std::vector<ScopePoint> points = {{10, 0}, {0, 10}, {-10, -10}};
    const std::string bytes
        = fileOf(points, 8000, ScopeWave::frameCount(points.size(), 8000, 0.001));
    ASSERT_EQ(bytes.size(), 44u + 8 * 4);
    // The largest coordinate is 10, so a sample is 29490, 0 or -29490, and the lists run through
    // the three points twice before they break off after the second.
    const std::int16_t left[] = {29490, 0, -29490, 29490, 0, -29490, 29490, 0};
    const std::int16_t right[] = {0, -29490, 29490, 0, -29490, 29490, 0, -29490};
    for (std::uint64_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sampleAt(bytes, i, 0), left[i]);
        EXPECT_EQ(sampleAt(bytes, i, 1), right[i]);
    }
}

TEST(ScopeWave, LongRepeatsAreWrittenWholeAcrossPieces)
{
    // More than one 64 KiB piece, and a round that does not divide it.
    const std::vector<ScopePoint> points = {{1, 2}, {-3, 5}, {7, -11}, {0, 13}, {-13, 0}};
    // The data takes 160012 bytes, and the frames end three points into a round.
    const std::uint64_t frames = 40'003;
    const ScopeWave wave = waveOf(points, 96000, frames);
    const std::string bytes = fileOf(wave, sourceOf(points));
    ASSERT_EQ(bytes.size(), 44 + 4 * frames);
    // 65536 bytes hold 16384 frames, so these frames lie around the first such boundary, with the
    // first and last of the file added. Frame 16384 is point 4 of its round; a writer that began
    // again at point 0 with a new piece would be caught there.
    for (const std::uint64_t i : {std::uint64_t {0}, std::uint64_t {16383}, std::uint64_t {16384},
                                  std::uint64_t {16385}, frames - 1}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sampleAt(bytes, i, 0), wave.scale().left(points[i % 5]));
        EXPECT_EQ(sampleAt(bytes, i, 1), wave.scale().right(points[i % 5]));
    }
}

// The points are asked for once per round written, unless a round is kept to be repeated;
// either way the file is the same. A round of more than a 64 KiB piece is repeated piece by
// piece from where the last piece ended.
TEST(ScopeWave, RoundsAreKeptOrAskedForAgain)
{
    // A round takes 80004 bytes, more than one piece can hold.
    constexpr std::uint64_t Points = 20'001;
    std::vector<ScopePoint> points;
    // x repeats after 101 points and y after 89, so the pair repeats only after 8989, and a frame
    // that slips by a few places does not match its point.
    for (std::int64_t i = 0; i < static_cast<std::int64_t>(Points); ++i)
        points.push_back({i % 101 - 50, (i * 37) % 89 - 44});
    const struct
    {
        const char *name;
        std::uint64_t frames;
        std::size_t keptRoundBytes;
        // With 3 * Points + 5 frames there are three whole rounds and one of 5 frames, so 4
        // requests if nothing is kept. The limit is inclusive: 80004 bytes keep the round, 80003
        // do not.
        int rounds;
    } cases[] = {
        {"one round is asked for once", Points, ScopeWave::KeptRoundBytes, 1},
        {"a round that fits is kept", 3 * Points + 5, ScopeWave::KeptRoundBytes, 1},
        {"a round just fitting is kept", 3 * Points + 5, 4 * Points, 1},
        {"a round one frame too long is asked for each time", 3 * Points + 5, 4 * Points - 1, 4},
        {"nothing kept: every round, the last one too", 2 * Points + 1, 0, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int rounds = 0;
        const std::string bytes
            = fileOf(waveOf(points, 48000, c.frames), sourceOf(points, &rounds), c.keptRoundBytes);
        EXPECT_EQ(rounds, c.rounds);
        // The source gives all its points even for the last, partial round, so this also checks
        // that the surplus stays out of the file.
        ASSERT_EQ(bytes.size(), 44 + 4 * c.frames);
        const ScopeWave wave = waveOf(points, 48000, c.frames);
        for (std::uint64_t i = 0; i < c.frames; ++i) {
            const ScopePoint &p = points[i % Points];
            if (sampleAt(bytes, i, 0) != wave.scale().left(p)
                || sampleAt(bytes, i, 1) != wave.scale().right(p)) {
                // Reports the first wrong frame and stops, as one slip would otherwise be reported
                // for thousands of frames.
                ADD_FAILURE() << "frame " << i << " is not point " << i % Points;
                break;
            }
        }
    }
}

// A source that gives another number of points than the header announces would make a file
// whose header lies; it is refused.
TEST(ScopeWave, ASourceGivingOtherPointsIsRefused)
{
    const std::vector<ScopePoint> points = {{1, 2}, {3, 4}, {5, 6}};
    const std::vector<ScopePoint> fewer = {{1, 2}, {3, 4}};
    const std::vector<ScopePoint> more = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
    for (const auto *given : {&fewer, &more}) {
        SCOPED_TRACE(given->size());
        // 3 frames are one round, 10 are three rounds and one frame more. The surplus point must
        // be noticed even with 3 frames, when the file already has all it needs.
        for (const std::uint64_t frames : {std::uint64_t {3}, std::uint64_t {10}}) {
            const ScopeWave wave = waveOf(points, 8000, frames);
            // Keeping 0 bytes makes the wave go back to the source for each round.
            EXPECT_THROW(wave.writeTo([](std::string_view) {}, sourceOf(*given), 0), ProgramError);
        }
    }
}

TEST(ScopeWave, RefusesWhatTheHeaderCannotDescribeAndRatesOutOfRange)
{
    // (2^32 - 1 - 36) / 4 frames is the most the RIFF size can announce.
    const std::uint64_t mostFrames = (0xFFFFFFFFull - 36) / 4;
    // The whole file is 8 bytes longer than its RIFF size, 4294967300 here, so the size returned
    // needs more than 32 bits.
    EXPECT_EQ(ScopeWave::fileSizeFor(mostFrames), 44 + 4 * mostFrames);
    EXPECT_THROW(ScopeWave::fileSizeFor(mostFrames + 1), WaveSizeError);
    // The product is far beyond 64 bits, where a plain conversion from double to integer is
    // undefined, so the count must be limited before it is converted.
    EXPECT_THROW(ScopeWave::fileSizeFor(ScopeWave::frameCount(1, 192000, 1e300)), WaveSizeError);
    EXPECT_THROW(ScopeWave::fileSizeFor(ScopeWave::frameCount(1, 48000, 22370.0)), WaveSizeError)
        << "a little over 4 GiB";

    // The constructor refuses too long a wave itself, before anything is written.
    EXPECT_THROW(ScopeWave(1, 48000, mostFrames + 1, 1), WaveSizeError);
    // Both ends of the range, 8000 and 192000, are allowed; one step outside is a ProgramError.
    EXPECT_THROW(ScopeWave(1, 7999, 1, 1), ProgramError);
    EXPECT_THROW(ScopeWave(1, 192001, 1, 1), ProgramError);
    EXPECT_NO_THROW(ScopeWave(1, 8000, 1, 1));
    EXPECT_NO_THROW(ScopeWave(1, 192000, 1, 1));
}

} // namespace
} // namespace oszibel
