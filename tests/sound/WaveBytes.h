#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace oszibel::testing {

// Builds RIFF images chunk by chunk, so a test can write the odd ones no program makes.
class WaveBytes
{
public:
    WaveBytes &tag(std::string_view fourCharacters)
    {
        for (char c : fourCharacters)
            bytes.push_back(static_cast<std::uint8_t>(c));
        return *this;
    }
    WaveBytes &u16(std::uint16_t value)
    {
        bytes.push_back(static_cast<std::uint8_t>(value));
        bytes.push_back(static_cast<std::uint8_t>(value >> 8));
        return *this;
    }
    WaveBytes &u32(std::uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<std::uint8_t>(value >> shift));
        return *this;
    }
    WaveBytes &raw(const std::vector<std::uint8_t> &data)
    {
        bytes.insert(bytes.end(), data.begin(), data.end());
        return *this;
    }
    // "fmt " chunk of PCM with the given layout and no extra bytes.
    WaveBytes &format(std::uint16_t tagValue, std::uint16_t channels, std::uint32_t rate,
                      std::uint16_t bits)
    {
        const auto align = static_cast<std::uint16_t>(channels * bits / 8);
        return tag("fmt ")
            .u32(18)
            .u16(tagValue)
            .u16(channels)
            .u32(rate)
            .u32(rate * align)
            .u16(align)
            .u16(bits)
            .u16(0);
    }
    // The head of the program's own images: "RIFF", size, "WAVE", 8-bit mono at 11025.
    static WaveBytes programHeader(std::uint32_t dataSize)
    {
        WaveBytes wave;
        wave.tag("RIFF").u32(dataSize + 38).tag("WAVE").format(1, 1, 11025, 8);
        wave.tag("data").u32(dataSize);
        return wave;
    }

    std::vector<std::uint8_t> bytes;
};

inline std::vector<std::uint8_t> countingBytes(std::size_t count)
{
    std::vector<std::uint8_t> data(count);
    for (std::size_t i = 0; i < count; ++i)
        data[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    return data;
}

} // namespace oszibel::testing
