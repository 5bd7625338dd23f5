/*
 * Writes generated sounds to disk and has Python's wave module read them, so that the format is
 * judged by an independent reader. The script's one line of output is compared with a line built
 * from the expected format and a checksum computed here over the image's body.
 */
#include "audio/AudioGeneration.h"
#include "tests/audio/AudioTestParameters.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace oszibel {
namespace {

using testing::panelStartValues;

// Python's own wave module reads the file and prints what it found, with a checksum of the
// frames; our reader plays no part.
const char *const ReaderScript
    = "import sys, wave, zlib\n"
      "w = wave.open(sys.argv[1], 'rb')\n"
      "frames = w.readframes(w.getnframes())\n"
      "print(w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes(),\n"
      "      w.getcomptype(), len(frames), zlib.crc32(frames))\n";

// Puts the script beside the sound file, runs it and returns what it printed. Python's error
// output is merged in, so a failed read shows up in the comparison; if the pipe cannot be opened,
// the result is empty and differs too.
std::string runReader(const std::filesystem::path &file)
{
    const std::filesystem::path script = file.parent_path() / "read.py";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before Python starts.
    std::ofstream(script) << ReaderScript;
    const std::string command
        = std::string(OSZIBEL_PYTHON) + " '" + script.string() + "' '" + file.string() + "' 2>&1";
    std::string output;
    if (FILE *pipe = popen(command.c_str(), "r")) {
        std::array<char, 256> buffer {};
        while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr)
            output += buffer.data();
        pclose(pipe);
    }
    return output;
}

// The CRC-32 that zlib computes, bit by bit: it starts with all ones and is inverted at the end.
// Subtracting the lowest bit from 0 gives a mask of all ones or all zeros, which applies the
// polynomial only when that bit is set.
std::uint32_t crc32(std::span<const std::uint8_t> bytes)
{
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

TEST(WaveReadBack, AnotherReaderFindsEightBitMonoWithEveryBodyByte)
{
    struct Case
    {
        const char *name;
        CurveKind kind;
        std::int32_t loops;
        std::size_t frames;
    };
    // A frame is one byte in 8-bit mono, so each 4-byte entry counts as four frames: 1000 points
    // of Sinus make 4000.
    const Case cases[] = {
        {"Sinus", CurveKind::Sinus, 1000, 4000},
        {"Lissajou", CurveKind::Lissajou, 1000, 8000},
        {"one point", CurveKind::Sinus, 1, 4},
    };
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / "oszibel-wave-read-back";
    std::filesystem::create_directories(folder);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CurveParameters p = panelStartValues();
        p.Loops = c.loops;
        PointLines lines;
        const WaveImage image = generateAudio(c.kind, p, lines);
        const std::filesystem::path file = folder / "klang.wav";
        std::ofstream(file, std::ios::binary)
            .write(image.text().data(), static_cast<std::streamsize>(image.size()));
        const auto body = image.bytes().subspan(46);
        const std::string expected = "1 1 11025 " + std::to_string(c.frames) + " NONE "
            + std::to_string(c.frames) + " " + std::to_string(crc32(body)) + "\n";
        EXPECT_EQ(runReader(file), expected);
    }
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace oszibel
