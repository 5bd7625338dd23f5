#pragma once

#include "audio/WaveImage.h"
#include "curve/CurveKind.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace oszibel {

// The bytes of a WaveImage handed on as they are made, so that a sound of any length costs the
// memory of one piece: the header, then the entries in pieces of up to PieceSize bytes.
//
// The header's sizes count the body. When the number of points is known beforehand it goes out
// first with them, for a file that cannot be gone back in (a pipe). Otherwise it goes out with
// sizes of 0 and header() gives the true one at the end, for a writer that puts it over the
// first bytes of its file.
class WaveStream
{
public:
    using Write = std::function<void(std::string_view bytes)>;
    static constexpr std::size_t PieceSize = std::size_t {1} << 16;

    // Throws WaveSizeError for a known number of points that no header can describe.
    WaveStream(CurveKind kind, Write write, std::optional<std::uint64_t> points = std::nullopt);

    // The point just computed. Throws WaveSizeError before the image would pass MaxSize, and a
    // ProgramError for a point beyond the number announced.
    void appendPoint(std::int32_t x, std::int32_t y);
    // Hands on what is still kept; a ProgramError when fewer points came than announced.
    void finish();

    std::uint64_t pointCount() const { return m_points; }
    // The header for the points appended so far.
    std::array<std::uint8_t, WaveImage::HeaderSize> header() const;

private:
    void handOn();

    Write m_write;
    std::size_t m_entrySize;
    bool m_lissajou;
    std::optional<std::uint64_t> m_announced;
    std::uint64_t m_points = 0;
    std::vector<std::uint8_t> m_piece;
};

} // namespace oszibel
