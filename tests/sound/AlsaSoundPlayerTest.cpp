#include "platform/sound/AlsaSoundPlayer.h"
#include "audio/AudioGeneration.h"
#include "tests/sound/PacedDeviceConfig.h"
#include "tests/sound/WaveBytes.h"
#include "tests/support/PanelStartValues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace oszibel {
namespace {

using testing::CardEvents;
using testing::countingBytes;
using testing::PacedCard;
using testing::readCardEvents;
using testing::WaveBytes;

using Clock = std::chrono::steady_clock;

// How long the busy card keeps an open that waits for it.
constexpr int BusyHoldMilliseconds = 3000;
// A stopped sound falls silent, and the call that plays it returns, within this.
constexpr auto StopBound = std::chrono::milliseconds(200);
// A sound that plays to its end has ended within this of its length: the card frees its
// buffer a period (an eighth of a second) at a time, the player looks in short steps, and a
// busy machine wakes the player late now and then.
constexpr auto EndBound = std::chrono::milliseconds(500);
// How long after its length a sound that has not ended is stopped.
constexpr auto UnendingSound = std::chrono::seconds(2);

// An ALSA configuration of the test's own: the PCM "recorder" writes what it is given to a
// file and plays it into the null device, so no sound card is needed.
class RecordingDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_folder = std::filesystem::temp_directory_path()
            / (std::string("oszibel-sound-") + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::filesystem::path recording() const { return m_folder / "played.raw"; }
    std::filesystem::path events() const { return m_folder / "events.txt"; }

    std::size_t givenSize() const
    {
        std::error_code missing;
        const auto size = std::filesystem::file_size(recording(), missing);
        return missing ? 0 : static_cast<std::size_t>(size);
    }

    std::string config() const
    {
        return "pcm.recorder {\n"
               "    type file\n"
               "    slave.pcm { type null }\n"
               "    file \""
            + recording().string()
            + "\"\n"
              "    format \"raw\"\n"
              "}\n";
    }

    std::vector<std::uint8_t> played() const
    {
        std::ifstream in(recording(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path m_folder;
};

TEST_F(RecordingDevice, ExactlyTheBodyReachesTheDevice)
{
    struct Case
    {
        const char *name;
        std::size_t bodySize;
        std::uint32_t announced;
    };
    const Case cases[] = {
        {"header telling the body's size", 4000, 4000},
        // The header of the old program announced more than the body held; the player must
        // stop where the image ends.
        {"header announcing more than the body", 4000, 11025},
        {"header announcing less than the body", 4000, 1000},
        {"one point", 4, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(recording());
        const std::vector<std::uint8_t> body = countingBytes(c.bodySize);
        AlsaSoundPlayer player("recorder", config());
        EXPECT_TRUE(player.playWave(WaveBytes::programHeader(c.announced).raw(body).bytes));
        const std::size_t expected = std::min<std::size_t>(c.bodySize, c.announced);
        EXPECT_EQ(played(),
                  std::vector<std::uint8_t>(body.begin(),
                                            body.begin() + static_cast<std::ptrdiff_t>(expected)));
    }
}

TEST_F(RecordingDevice, AGeneratedImagePlaysItsBody)
{
    CurveParameters p = testing::panelStartValues();
    PointLines lines;
    const WaveImage image = generateAudio(CurveKind::Lissajou, p, lines);
    AlsaSoundPlayer player("recorder", config());
    EXPECT_TRUE(player.playWave(image.bytes()));
    const auto body = image.bytes().subspan(WaveImage::HeaderSize);
    EXPECT_EQ(played(), std::vector<std::uint8_t>(body.begin(), body.end()));
}

// A device that cannot be opened gives silence at once, also one that another program holds
// and that a waiting open would wait for, and so does one that fails while it plays; the call
// says that no device played the sound. A device that plays while a copy of its sound cannot
// be kept has played it.
TEST_F(RecordingDevice, WithoutADeviceNothingIsPlayedAndTheCallSaysSo)
{
    const std::vector<std::uint8_t> image
        = WaveBytes::programHeader(400).raw(countingBytes(400)).bytes;
    // A second of sound, of which the card takes a little before it fails.
    const std::vector<std::uint8_t> second
        = WaveBytes::programHeader(11025).raw(countingBytes(11025)).bytes;
    struct Case
    {
        const char *name;
        std::string pcmName;
        std::string configText;
        const std::vector<std::uint8_t> &image;
        bool played;
        bool given; // the device was given some of the sound
    };
    PacedCard busyCard;
    busyCard.busy = true;
    busyCard.holdMilliseconds = BusyHoldMilliseconds;
    PacedCard failingCard;
    failingCard.failAfter = 2000;
    const Case cases[] = {
        {"device not configured", "nosuchdevice", config(), image, false, false},
        {"configuration that does not parse", "recorder", "pcm.recorder { type", image, false,
         false},
        {"card held by another program", "card", testing::pacedCardConfig(recording(), busyCard),
         image, false, false},
        {"card that fails while it plays", "card",
         testing::pacedCardConfig(recording(), failingCard), second, false, true},
        {"null device whose recording goes into a folder that does not exist", "recorder",
         "pcm.recorder { type file slave.pcm { type null } file \"/nonexistent/folder/x.raw\" }",
         image, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(recording());
        AlsaSoundPlayer player(c.pcmName, c.configText);
        const auto start = std::chrono::steady_clock::now();
        bool played = !c.played;
        EXPECT_NO_THROW(played = player.playWave(c.image));
        EXPECT_EQ(played, c.played);
        EXPECT_LT(std::chrono::steady_clock::now() - start,
                  std::chrono::milliseconds(BusyHoldMilliseconds / 2))
            << "the player waited for the device";
        EXPECT_EQ(givenSize() > 0, c.given);
        if (c.given) {
            EXPECT_LT(givenSize(), 11025U) << "the card took more than it could";
        }
    }
}

// The program's sound, 8-bit mono at 11025 samples a second: a second is 11025 bytes.
constexpr std::size_t BytesPerSecond = 11025;

std::chrono::milliseconds lengthOf(std::size_t samples)
{
    return std::chrono::milliseconds(samples * 1000 / BytesPerSecond);
}

std::vector<std::uint8_t> soundOf(std::size_t samples)
{
    return WaveBytes::programHeader(static_cast<std::uint32_t>(samples))
        .raw(countingBytes(samples))
        .bytes;
}

std::vector<std::uint8_t> bodyOf(const std::vector<std::uint8_t> &image)
{
    return {image.begin() + WaveImage::HeaderSize, image.end()};
}

// A sound playing on a thread of its own, as the audio window plays it.
class Playing
{
public:
    Playing(AlsaSoundPlayer &player, const std::vector<std::uint8_t> &image)
        : m_thread([this, &player, &image](std::stop_token stop) {
            player.playWaveUntil(image, stop);
            m_returned.set_value(Clock::now());
        })
    { }

    bool ended() const
    {
        return m_done.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }
    void stop() { m_thread.request_stop(); }
    // When the call returned. A sound that has not ended within `limit` is stopped first: a
    // player that would never return fails the test rather than hanging it.
    Clock::time_point returned(Clock::duration limit)
    {
        if (m_done.wait_for(limit) == std::future_status::timeout)
            stop();
        return m_done.get();
    }

private:
    std::promise<Clock::time_point> m_returned;
    std::future<Clock::time_point> m_done = m_returned.get_future();
    std::jthread m_thread;
};

// The paced card takes the sound at its own rate, as a sound card does: playing lasts as long
// as the sound, whether the sound fits into the player's buffer or not, and also on a card
// that the player has to start itself because its buffer never holds enough to start it.
TEST_F(RecordingDevice, ThePlayerReturnsWhenTheSoundHasEnded)
{
    const struct
    {
        const char *name;
        std::size_t samples;
        bool lateStart;
    } cases[] = {
        {"0.4 s, less than the player's buffer", 4410, false},
        {"1.2 s, more than the player's buffer", 13230, false},
        {"0.4 s on a card that starts late", 4410, true},
        {"1.2 s on a card that starts late", 13230, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> image = soundOf(c.samples);
        PacedCard card;
        card.events = events();
        card.lateStart = c.lateStart;
        AlsaSoundPlayer player("card", testing::pacedCardConfig(recording(), card));
        const auto start = Clock::now();
        const auto returned
            = Playing(player, image).returned(lengthOf(c.samples) + UnendingSound) - start;
        EXPECT_GE(returned, lengthOf(c.samples)) << "the sound was cut short";
        EXPECT_LT(returned, lengthOf(c.samples) + EndBound) << "the sound went on";
        EXPECT_EQ(played(), bodyOf(image));
        EXPECT_EQ(readCardEvents(events()).playedFrames, c.samples)
            << "the card did not play every frame";
    }
}

// A stop ends the sound and the call soon after it is asked for, from another thread: the
// card falls silent and drops what it still holds, whether the player was still handing over
// frames or had handed over the last and waited for the card to play them. A stop asked for
// before the start plays nothing.
TEST_F(RecordingDevice, AStopEndsTheSoundAndTheCall)
{
    const std::vector<std::uint8_t> minute = soundOf(60 * BytesPerSecond);
    {
        AlsaSoundPlayer player("card", testing::pacedCardConfig(recording()));
        std::stop_source stopped;
        stopped.request_stop();
        EXPECT_TRUE(player.playWaveUntil(minute, stopped.get_token()))
            << "the device was there, though the sound was stopped";
        EXPECT_TRUE(played().empty());
    }

    const struct
    {
        const char *name;
        std::size_t samples;
        // The stop comes once the card has been given this much.
        std::size_t givenBeforeStop;
    } cases[] = {
        // A second is more than the player's buffer: the card plays and the buffer is full.
        {"while the player hands over frames", 60 * BytesPerSecond, BytesPerSecond},
        {"while the last buffer plays", 3 * BytesPerSecond / 2, 3 * BytesPerSecond / 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> image = soundOf(c.samples);
        PacedCard card;
        card.events = events();
        AlsaSoundPlayer player("card", testing::pacedCardConfig(recording(), card));
        Playing playing(player, image);
        const auto giveUp = Clock::now() + lengthOf(c.samples);
        while (givenSize() < c.givenBeforeStop && Clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_FALSE(playing.ended()) << "the sound ended before the stop";
        const auto asked = Clock::now();
        playing.stop();
        EXPECT_LT(playing.returned(lengthOf(c.samples)) - asked, StopBound) << "the call went on";

        const CardEvents noted = readCardEvents(events());
        ASSERT_TRUE(noted.started && noted.stopped);
        EXPECT_LT(*noted.stopped - asked, StopBound) << "the card went on playing";
        const std::vector<std::uint8_t> given = played();
        EXPECT_LT(noted.playedFrames, given.size()) << "the card played what it held";
        EXPECT_LT(given.size(), 3 * BytesPerSecond) << "the card was given more than it could hold";
        EXPECT_TRUE(std::equal(given.begin(), given.end(), image.begin() + WaveImage::HeaderSize));
    }
}

TEST_F(RecordingDevice, AnImageNoPlayerTakesIsNotPlayed)
{
    const std::vector<std::uint8_t> notWave = countingBytes(100);
    AlsaSoundPlayer player("recorder", config());
    EXPECT_FALSE(player.playWave(notWave));
    EXPECT_FALSE(player.playWave({}));
    EXPECT_FALSE(std::filesystem::exists(recording()));
}

} // namespace
} // namespace oszibel
