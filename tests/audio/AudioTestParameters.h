#pragma once

#include "CurveKind.h"
#include "CurveParameters.h"

#include <cstdint>
#include <span>
#include <vector>

namespace oszibel::testing {

// The values a curve panel starts with: 1000 loops in steps of 1, amplitudes 100,
// frequencies 1, phases 0, no fade.
inline CurveParameters panelStartValues()
{
    CurveParameters p;
    p.Loops = 1000;
    p.Steps = 1.0;
    p.Amplitude1 = 100;
    p.Amplitude2 = 100;
    p.Frequency1 = 1.0;
    p.Frequency2 = 1.0;
    p.PenWidth = 1;
    return p;
}

inline std::uint32_t littleEndian32(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return std::uint32_t {bytes[offset]} | std::uint32_t {bytes[offset + 1]} << 8
        | std::uint32_t {bytes[offset + 2]} << 16 | std::uint32_t {bytes[offset + 3]} << 24;
}

// The body's 32-bit entries as signed values, in order.
inline std::vector<std::int32_t> bodyEntries(std::span<const std::uint8_t> image)
{
    std::vector<std::int32_t> entries;
    for (std::size_t offset = 46; offset + 4 <= image.size(); offset += 4)
        entries.push_back(static_cast<std::int32_t>(littleEndian32(image, offset)));
    return entries;
}

} // namespace oszibel::testing
