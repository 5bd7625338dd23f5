/*
 * Runs a table of hand-built RIFF images through WaveLayout::read and checks what comes back. Each
 * case pairs a function that builds the image, mostly with WaveBytes, with either the layout it
 * must give or nothing when the image must be refused. One test walks the table, builds each image
 * in turn and compares the format fields as well as the place and length of the samples. The
 * images cover sizes that disagree with the real length, extra chunks, and formats that are to be
 * turned down.
 */
#include "platform/sound/WaveLayout.h"
#include "tests/sound/WaveBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace oszibel {
namespace {

using testing::countingBytes;
using testing::WaveBytes;

struct Expected
{
    std::uint16_t channels;
    std::uint32_t rate;
    std::uint16_t bits;
    std::size_t sampleOffset; // where the samples start in the image
    // Counted in bytes, not frames: the 16-bit stereo case expects 8, which is two frames of four
    // bytes.
    std::size_t sampleCount;
};

struct Case
{
    const char *name;
    std::function<std::vector<std::uint8_t>()> image;
    std::optional<Expected> expected; // nothing: the image is refused
};

const std::vector<std::uint8_t> Body = countingBytes(10);

// With programHeader the samples start at 46: 12 bytes of RIFF head, 26 of format chunk, 8 of data
// chunk head.
const Case Cases[] = {
    {"the program's own image", [] { return WaveBytes::programHeader(10).raw(Body).bytes; },
     Expected {1, 11025, 8, 46, 10}},
    {"announced size beyond the image's end",
     [] { return WaveBytes::programHeader(11025).raw(Body).bytes; },
     Expected {1, 11025, 8, 46, 10}},
    {"announced size of 4 GiB", [] { return WaveBytes::programHeader(0xFFFFFFFF).raw(Body).bytes; },
     Expected {1, 11025, 8, 46, 10}},
    {"data chunk shorter than the image",
     [] { return WaveBytes::programHeader(4).raw(Body).bytes; }, Expected {1, 11025, 8, 46, 4}},
    {"empty data chunk", [] { return WaveBytes::programHeader(0).bytes; },
     Expected {1, 11025, 8, 46, 0}},
    {"16-bit stereo with a chunk of odd length before the data",
     [] {
         WaveBytes w;
         w.tag("RIFF").u32(0).tag("WAVE").format(1, 2, 44100, 16);
         // The odd size leaves out the pad byte, so a reader must step over 4 bytes, not 3: 38 + 8
         // + 4 + 8 puts the samples at 58.
         w.tag("LIST").u32(3).raw({1, 2, 3}).raw({0}); // padded to an even length
         return w.tag("data").u32(8).raw(Body).bytes;
     },
     Expected {2, 44100, 16, 58, 8}},
    {"16-byte format chunk",
     [] {
         WaveBytes w;
         w.tag("RIFF").u32(0).tag("WAVE").tag("fmt ").u32(16).u16(1).u16(1).u32(8000).u32(8000);
         return w.u16(1).u16(8).tag("data").u32(10).raw(Body).bytes;
     },
     Expected {1, 8000, 8, 44, 10}},
    {"not RIFF", [] { return WaveBytes().tag("RIFX").u32(0).tag("WAVE").bytes; }, std::nullopt},
    {"not WAVE", [] { return WaveBytes().tag("RIFF").u32(0).tag("AVI ").bytes; }, std::nullopt},
    {"shorter than the RIFF header", [] { return WaveBytes().tag("RIFF").u32(0).bytes; },
     std::nullopt},
    {"data before format",
     [] { return WaveBytes().tag("RIFF").u32(0).tag("WAVE").tag("data").u32(0).bytes; },
     std::nullopt},
    {"compressed format",
     [] {
         WaveBytes w;
         w.tag("RIFF").u32(0).tag("WAVE").format(2, 1, 11025, 4);
         return w.tag("data").u32(10).raw(Body).bytes;
     },
     std::nullopt},
    {"12 bits per sample",
     [] {
         WaveBytes w;
         w.tag("RIFF").u32(0).tag("WAVE").format(1, 1, 11025, 12);
         return w.tag("data").u32(10).raw(Body).bytes;
     },
     std::nullopt},
    {"no channels",
     [] {
         WaveBytes w;
         w.tag("RIFF").u32(0).tag("WAVE").format(1, 0, 11025, 8);
         return w.tag("data").u32(10).raw(Body).bytes;
     },
     std::nullopt},
    {"format chunk cut short by the image's end",
     [] { return WaveBytes().tag("RIFF").u32(0).tag("WAVE").tag("fmt ").u32(18).u16(1).bytes; },
     std::nullopt},
    {"chunk size running past the image without a data chunk",
     [] {
         WaveBytes w;
         w.tag("RIFF").u32(0).tag("WAVE").format(1, 1, 11025, 8);
         // The chunk's content starts at 46; adding this size in 32 bits would wrap to 30, back
         // inside the image.
         return w.tag("LIST").u32(0xFFFFFFF0).raw(Body).bytes;
     },
     std::nullopt},
};

TEST(WaveLayout, ReadsFormatAndSamplesWithinTheImage)
{
    for (const Case &c : Cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> image = c.image();
        const std::optional<WaveLayout> layout = WaveLayout::read(image);
        // A mismatch ends the whole test here, so later cases do not run; it also keeps the lines
        // below from reading an empty layout.
        ASSERT_EQ(layout.has_value(), c.expected.has_value());
        if (!c.expected)
            continue;
        EXPECT_EQ(layout->channels, c.expected->channels);
        EXPECT_EQ(layout->samplesPerSecond, c.expected->rate);
        EXPECT_EQ(layout->bitsPerSample, c.expected->bits);
        // Comparing addresses shows that the samples are a view into the image rather than a copy,
        // so the image has to outlive the layout.
        EXPECT_EQ(layout->samples.data(), image.data() + c.expected->sampleOffset);
        EXPECT_EQ(layout->samples.size(), c.expected->sampleCount);
    }
}

} // namespace
} // namespace oszibel
