/*
 * Checks over a table of names that waveFileName appends ".wav" unless the name already ends in
 * it, in upper, lower or mixed case.
 */
#include "audio/WaveFileName.h"

#include <gtest/gtest.h>

namespace oszibel {
namespace {

TEST(WaveFileName, AppendsTheSuffixOnlyWhenMissing)
{
    struct Case
    {
        const char *chosen;
        const char *saved;
    };
    // Only the very end counts: "klang.wav.txt" still gets the suffix, "klangwav" lacks the dot,
    // and the empty name becomes ".wav".
    const Case cases[] = {
        {"klang", "klang.wav"},
        {"/home/user/klang", "/home/user/klang.wav"},
        {"klang.wav", "klang.wav"},
        {"klang.WAV", "klang.WAV"},
        {"klang.Wav", "klang.Wav"},
        {".wav", ".wav"},
        {"klang.wave", "klang.wave.wav"},
        {"klang.wav.txt", "klang.wav.txt.wav"},
        {"klangwav", "klangwav.wav"},
        {"klang.wa", "klang.wa.wav"},
        {"wav", "wav.wav"},
        {"", ".wav"},
        {"Klänge/tön.wav", "Klänge/tön.wav"},
        {"tön", "tön.wav"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chosen);
        EXPECT_EQ(waveFileName(c.chosen), c.saved);
    }
}

} // namespace
} // namespace oszibel
