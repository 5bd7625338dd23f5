#pragma once

#include "curve/CurveKind.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace oszibel {

// The WAVE image of one audio generation, built in memory: a 46-byte RIFF/WAVE header with an
// 18-byte format chunk (PCM, mono, 11025 samples per second, 8 bits), then one 32-bit
// little-endian entry per point: Y, and for "Lissajou" Y then X. Players read the body as
// 8-bit samples, so each entry sounds as four samples.
class WaveImage
{
public:
    static constexpr std::size_t HeaderSize = 46;
    static constexpr std::uint32_t SamplesPerSecond = 11025;
    // The RIFF size (length - 8) is the larger of the two 32-bit size fields.
    static constexpr std::uint64_t MaxSize = 0xFFFFFFFFull + 8;

    // Writes the header; its two size fields are filled in by finish().
    explicit WaveImage(CurveKind kind);

    // Bytes per point: 8 for "Lissajou", 4 for every other selector text.
    static std::size_t entrySize(CurveKind kind);

    // The header of an image whose body holds that many bytes: data size = body bytes, RIFF
    // size = image length - 8, both in 32 bits (the caller keeps the image within MaxSize).
    static std::array<std::uint8_t, HeaderSize> header(std::uint64_t bodyBytes);

    // The body's bytes for one point: Y, and for "Lissajou" then X, little-endian.
    static void putEntry(std::uint8_t *at, bool lissajou, std::int32_t x, std::int32_t y);

    // How many more points the size fields can still describe.
    std::uint64_t roomForPoints() const;

    // Makes room for that many more points at once (at most roomForPoints()), so a long
    // generation does not copy the image over and over.
    void reservePoints(std::uint64_t points);

    // Appends the point just computed. Throws WaveSizeError, leaving the image as it was,
    // when the entry would take the image past MaxSize.
    void appendPoint(std::int32_t x, std::int32_t y);

    // Fills the RIFF size and the data size from the bytes the image holds.
    void finish();

    std::size_t size() const { return m_bytes.size(); }
    std::size_t pointCount() const { return (m_bytes.size() - HeaderSize) / m_entrySize; }
    std::span<const std::uint8_t> bytes() const { return m_bytes; }
    std::string_view text() const;

private:
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_entrySize;
    bool m_lissajou;
};

} // namespace oszibel
