#include "platform/sound/AlsaSoundStream.h"

#include "tests/sound/PacedDeviceConfig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace oszibel {
namespace {

using testing::PacedCard;
using testing::readCardEvents;

using Clock = std::chrono::steady_clock;

// Frames that count: frame i is (i, -i) in 15 bits, so that a lost or repeated frame shows.
// It can stall once, as a machine too busy to feed the card would.
class CountingSource : public FrameSource
{
public:
    void pull(std::span<std::int16_t> leftRight) noexcept override
    {
        if (stallAt >= 0 && pulls++ == stallAt)
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        for (std::size_t i = 0; i + 1 < leftRight.size(); i += 2) {
            const auto value = static_cast<std::int16_t>(frames++ & 0x7FFF);
            leftRight[i] = value;
            leftRight[i + 1] = static_cast<std::int16_t>(-value);
        }
    }

    std::atomic<std::uint64_t> frames {0};
    int stallAt = -1;
    int pulls = 0;
};

class PacedStream : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_folder = std::filesystem::temp_directory_path()
            / (std::string("oszibel-stream-") + info->name());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::filesystem::path given() const { return m_folder / "given.raw"; }
    std::filesystem::path events() const { return m_folder / "events.txt"; }

    std::string config(PacedCard card = {}) const
    {
        card.events = events();
        card.reportsUnderrun = true;
        return testing::pacedCardConfig(given(), card);
    }

    // The frames the card was given, as the counting source's values.
    std::vector<std::int16_t> givenLefts() const
    {
        std::ifstream in(given(), std::ios::binary);
        const std::string bytes {std::istreambuf_iterator<char>(in),
                                 std::istreambuf_iterator<char>()};
        std::vector<std::int16_t> lefts;
        for (std::size_t at = 0; at + 3 < bytes.size(); at += 4)
            lefts.push_back(
                static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[at])
                                          | static_cast<std::uint8_t>(bytes[at + 1]) << 8));
        return lefts;
    }

    // Whether the card got frame after frame, none lost or twice.
    static bool counts(const std::vector<std::int16_t> &lefts)
    {
        for (std::size_t i = 0; i < lefts.size(); ++i) {
            if (lefts[i] != static_cast<std::int16_t>(i & 0x7FFF))
                return false;
        }
        return true;
    }

    std::filesystem::path m_folder;
};

// Short periods in a short buffer, at the card's own rate nearest the one asked for, and every
// frame the source gives reaches the card in order.
TEST_F(PacedStream, TheCardGetsEveryFrameInShortPeriods)
{
    const struct
    {
        const char *name;
        std::uint32_t asked;
        std::uint32_t taken;
    } cases[] = {
        {"48000 as asked", 48000, 48000},
        {"above the card's 48000: its nearest", 96000, 48000},
        {"44100", 44100, 44100},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AlsaSoundStream stream("card", config());
        ASSERT_EQ(stream.open(c.asked), c.taken);
        EXPECT_LE(stream.periodFrames(), c.taken / 100) << "10 ms at most";
        EXPECT_LE(stream.bufferFrames(), c.taken / 20) << "50 ms at most";
        CountingSource source;
        const auto started = Clock::now();
        stream.start(source);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
        const std::uint64_t played = stream.framesPlayed();
        stream.stop();
        EXPECT_FALSE(stream.failed());
        // The card's clock: what it played is what the time gave, less what it still held.
        EXPECT_LE(played, seconds * c.taken + stream.periodFrames());
        EXPECT_GE(played + stream.bufferFrames() + 4 * stream.periodFrames(),
                  seconds * c.taken * 0.9);
        const std::vector<std::int16_t> lefts = givenLefts();
        EXPECT_TRUE(counts(lefts));
        // But for the period in hand when the stream stopped.
        EXPECT_LE(lefts.size(), source.frames.load());
        EXPECT_GE(lefts.size() + stream.periodFrames(), source.frames.load());
    }
}

// A card that another program holds, or none of that name: nothing, at once.
TEST_F(PacedStream, ABusyOrMissingCardGivesNoStreamAtOnce)
{
    PacedCard busy;
    busy.busy = true;
    busy.holdMilliseconds = 3000;
    for (const auto &[name, pcm, text] : {std::tuple {"busy", "card", config(busy)},
                                          std::tuple {"missing", "nosuchcard", config()}}) {
        SCOPED_TRACE(name);
        AlsaSoundStream stream(pcm, text);
        const auto asked = Clock::now();
        EXPECT_FALSE(stream.open(48000));
        EXPECT_LT(Clock::now() - asked, std::chrono::milliseconds(500));
        CountingSource source;
        stream.start(source);
        stream.stop();
        EXPECT_EQ(source.frames, 0u);
    }
}

// The card falls silent, and the call returns, within 0.2 s of a stop.
TEST_F(PacedStream, AStopIsSilenceWithin200Milliseconds)
{
    AlsaSoundStream stream("card", config());
    ASSERT_TRUE(stream.open(48000));
    CountingSource source;
    stream.start(source);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto asked = Clock::now();
    stream.stop();
    const auto returned = Clock::now();
    EXPECT_LT(returned - asked, std::chrono::milliseconds(200));
    const testing::CardEvents noted = readCardEvents(events());
    ASSERT_TRUE(noted.stopped);
    EXPECT_LT(*noted.stopped - asked, std::chrono::milliseconds(200));
    const std::uint64_t asksAfterStop = source.frames;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(source.frames, asksAfterStop) << "the source is not asked again";
}

// A source that stalls makes the card run dry: the stream counts it, starts the card again and
// goes on with the frame it was about to give, so that nothing is lost.
TEST_F(PacedStream, AnUnderrunIsRecoveredAndCounted)
{
    AlsaSoundStream stream("card", config());
    ASSERT_TRUE(stream.open(48000));
    CountingSource source;
    source.stallAt = 20;
    stream.start(source);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    const std::uint64_t played = stream.framesPlayed();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_GT(stream.framesPlayed(), played + 2400) << "playing again after the underrun";
    stream.stop();
    EXPECT_GE(stream.underruns(), 1u);
    EXPECT_FALSE(stream.failed());
    EXPECT_TRUE(counts(givenLefts()));
}

} // namespace
} // namespace oszibel
