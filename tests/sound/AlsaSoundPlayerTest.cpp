#include "AlsaSoundPlayer.h"
#include "AudioGeneration.h"
#include "PanelStartValues.h"
#include "WaveBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace oszibel {
namespace {

using testing::countingBytes;
using testing::WaveBytes;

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
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AlsaSoundPlayer player(c.pcmName, c.configText);
        EXPECT_NO_THROW(player.playWave(image));
        EXPECT_FALSE(std::filesystem::exists(recording()));
    }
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
