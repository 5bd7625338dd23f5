/*
 * Reads numbers back out of a WAVE image's bytes, so that tests can compare header fields and body
 * entries with plain values.
 */
#pragma once

#include "curve/CurveKind.h"
#include "curve/CurveParameters.h"
#include "tests/support/PanelStartValues.h"

#include <cstdint>
#include <span>
#include <vector>

namespace oszibel::testing {

inline std::uint32_t littleEndian32(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return std::uint32_t {bytes[offset]} | std::uint32_t {bytes[offset + 1]} << 8
        | std::uint32_t {bytes[offset + 2]} << 16 | std::uint32_t {bytes[offset + 3]} << 24;
}

// The body's 32-bit entries as signed values, in order.
inline std::vector<std::int32_t> bodyEntries(std::span<const std::uint8_t> image)
{
    std::vector<std::int32_t> entries;
    // The body starts at byte 46, after the header; a tail shorter than 4 bytes is left out.
    for (std::size_t offset = 46; offset + 4 <= image.size(); offset += 4)
        entries.push_back(static_cast<std::int32_t>(littleEndian32(image, offset)));
    return entries;
}

} // namespace oszibel::testing
