#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace oszibel {

// What a player needs from a PCM WAVE image: the sample format of its "fmt " chunk and the
// bytes of its "data" chunk, cut off where the image ends whatever the header announces.
struct WaveLayout
{
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSecond = 0;
    std::uint16_t bitsPerSample = 0;
    std::span<const std::uint8_t> samples;

    // Nothing for an image that is not RIFF/WAVE with an uncompressed format chunk before
    // its data chunk, or whose format no player can take (no channels, no rate, other than
    // 8 or 16 bits).
    static std::optional<WaveLayout> read(std::span<const std::uint8_t> image);
};

} // namespace oszibel
