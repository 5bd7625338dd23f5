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
#include <iterator>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace oszibel {
namespace {

using testing::countingBytes;
using testing::WaveBytes;

// How long the busy card keeps an open that waits for it.
constexpr int BusyHoldMilliseconds = 3000;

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
        player.playWave(WaveBytes::programHeader(c.announced).raw(body).bytes);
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
    player.playWave(image.bytes());
    const auto body = image.bytes().subspan(WaveImage::HeaderSize);
    EXPECT_EQ(played(), std::vector<std::uint8_t>(body.begin(), body.end()));
}

// A device that cannot be opened gives silence at once, also one that another program holds
// and that a waiting open would wait for.
TEST_F(RecordingDevice, NothingIsPlayedAndNothingFailsWithoutADevice)
{
    const std::vector<std::uint8_t> image
        = WaveBytes::programHeader(400).raw(countingBytes(400)).bytes;
    struct Case
    {
        const char *name;
        std::string pcmName;
        std::string configText;
    };
    const Case cases[] = {
        {"device not configured", "nosuchdevice", config()},
        {"configuration that does not parse", "recorder", "pcm.recorder { type"},
        {"recorder into a folder that does not exist", "recorder",
         "pcm.recorder { type file slave.pcm { type null } file \"/nonexistent/folder/x.raw\" }"},
        {"card held by another program", "card",
         testing::pacedCardConfig(recording(), true, BusyHoldMilliseconds)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AlsaSoundPlayer player(c.pcmName, c.configText);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_NO_THROW(player.playWave(image));
        EXPECT_LT(std::chrono::steady_clock::now() - start,
                  std::chrono::milliseconds(BusyHoldMilliseconds / 2))
            << "the player waited for the device";
        EXPECT_FALSE(std::filesystem::exists(recording()));
    }
}

// The paced card takes the sound at its own rate, as a sound card does: playing lasts as long
// as the sound.
TEST_F(RecordingDevice, ThePlayerReturnsWhenTheSoundHasEnded)
{
    // 0.4 s at 11025 samples a second, less than the player's buffer.
    const std::vector<std::uint8_t> body = countingBytes(4410);
    AlsaSoundPlayer player("card", testing::pacedCardConfig(recording()));
    const auto start = std::chrono::steady_clock::now();
    player.playWave(WaveBytes::programHeader(4410).raw(body).bytes);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(350));
    EXPECT_EQ(played(), body);
}

// A sound of a minute stops soon after it is asked to, from another thread, and the card is
// not given the rest; a stop asked for before the start plays nothing.
TEST_F(RecordingDevice, AStopEndsTheSoundAndTheCall)
{
    const std::size_t minute = 60 * 11025;
    const std::vector<std::uint8_t> image
        = WaveBytes::programHeader(static_cast<std::uint32_t>(minute))
              .raw(countingBytes(minute))
              .bytes;
    AlsaSoundPlayer player("card", testing::pacedCardConfig(recording()));

    std::stop_source stopped;
    stopped.request_stop();
    player.playWaveUntil(image, stopped.get_token());
    EXPECT_TRUE(played().empty());

    std::chrono::steady_clock::duration stopToReturn {};
    std::jthread playing([&](std::stop_token stop) { player.playWaveUntil(image, stop); });
    // The buffer is full and the card plays.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    const auto stopAt = std::chrono::steady_clock::now();
    playing.request_stop();
    playing.join();
    stopToReturn = std::chrono::steady_clock::now() - stopAt;
    EXPECT_LT(stopToReturn, std::chrono::seconds(2)) << "the sound went on";
    const std::vector<std::uint8_t> given = played();
    EXPECT_GT(given.size(), 0U);
    EXPECT_LT(given.size(), 11025U * 3) << "the card was given more than it could hold";
    EXPECT_TRUE(std::equal(given.begin(), given.end(), image.begin() + 46));
}

TEST_F(RecordingDevice, AnImageNoPlayerTakesIsNotPlayed)
{
    const std::vector<std::uint8_t> notWave = countingBytes(100);
    AlsaSoundPlayer player("recorder", config());
    EXPECT_NO_THROW(player.playWave(notWave));
    EXPECT_NO_THROW(player.playWave({}));
    EXPECT_FALSE(std::filesystem::exists(recording()));
}

} // namespace
} // namespace oszibel
