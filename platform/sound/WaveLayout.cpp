/*
 * Finds the format and sample bytes of a WAVE image held in memory, without copying them. read
 * checks the twelve-byte head, then walks the chunks in order, using the small helpers for
 * little-endian numbers and tags. The helpers check no bounds, so the walk makes sure of the room
 * before it calls them. The resulting samples point into the image, which must outlive them.
 */
#include "platform/sound/WaveLayout.h"

#include <algorithm>
#include <string_view>

namespace oszibel {

namespace {

constexpr std::size_t ChunkHeaderSize = 8;
constexpr std::size_t FormatFieldsSize = 16;

std::uint16_t read16(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

std::uint32_t read32(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    // Each byte is widened before its shift: a top byte of 128 or more, shifted by 24, does not
    // fit a signed int.
    return std::uint32_t {bytes[offset]} | std::uint32_t {bytes[offset + 1]} << 8
        | std::uint32_t {bytes[offset + 2]} << 16 | std::uint32_t {bytes[offset + 3]} << 24;
}

bool hasTag(std::span<const std::uint8_t> bytes, std::size_t offset, std::string_view tag)
{
    return std::equal(tag.begin(), tag.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                      [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; });
}

bool playable(const WaveLayout &layout)
{
    return layout.channels > 0 && layout.samplesPerSecond > 0
        && (layout.bitsPerSample == 8 || layout.bitsPerSample == 16);
}

} // namespace

std::optional<WaveLayout> WaveLayout::read(std::span<const std::uint8_t> image)
{
    if (image.size() < 12 || !hasTag(image, 0, "RIFF") || !hasTag(image, 8, "WAVE"))
        return std::nullopt;
    WaveLayout layout;
    bool formatSeen = false;
    std::size_t offset = 12;
    // offset never passes the image's end, so this unsigned difference cannot wrap.
    while (image.size() - offset >= ChunkHeaderSize) {
        const std::size_t bodyOffset = offset + ChunkHeaderSize;
        const std::size_t available = image.size() - bodyOffset;
        // A chunk announcing 1000 bytes with 600 left counts as 600.
        const std::size_t size = std::min<std::size_t>(read32(image, offset + 4), available);
        if (hasTag(image, offset, "fmt ")) {
            if (size < FormatFieldsSize || read16(image, bodyOffset) != 1)
                return std::nullopt;
            layout.channels = read16(image, bodyOffset + 2);
            layout.samplesPerSecond = read32(image, bodyOffset + 4);
            layout.bitsPerSample = read16(image, bodyOffset + 14);
            formatSeen = true;
        } else if (hasTag(image, offset, "data")) {
            if (!formatSeen || !playable(layout))
                return std::nullopt;
            layout.samples = image.subspan(bodyOffset, size);
            return layout;
        }
        // Chunks are padded to an even length.
        const std::size_t padded = size + (size & 1);
        // An odd last chunk may lack its padding: 5 bytes with 5 available pad to 6, which would
        // carry offset past the end.
        if (padded >= available)
            break;
        offset = bodyOffset + padded;
    }
    return std::nullopt;
}

} // namespace oszibel
