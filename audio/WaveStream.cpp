/*
 * Turns points into the bytes of a WAVE image and passes them to a callback. The constructor sends
 * the header at once; appendPoint then gathers entries in m_piece, which handOn sends when full.
 * finish has to come last, as it sends the remainder.
 */
#include "audio/WaveStream.h"

#include "audio/WaveSizeError.h"
#include "curve/Errors.h"

#include <utility>

namespace oszibel {

namespace {

std::string_view asText(const std::uint8_t *bytes, std::size_t size)
{
    return {reinterpret_cast<const char *>(bytes), size};
}

// The computation gives the same points every time; a count that differs from the one
// announced would leave a header that lies about its body.
[[noreturn]] void refuseOtherCount()
{
    throw ProgramError("Der Klang hat eine andere Zahl von Punkten als angekündigt");
}

} // namespace

WaveStream::WaveStream(CurveKind kind, Write write, std::optional<std::uint64_t> points)
    : m_write(std::move(write))
    , m_entrySize(WaveImage::entrySize(kind))
    , m_lissajou(kind == CurveKind::Lissajou)
    , m_announced(points)
{
    std::uint64_t body = 0;
    if (points) {
        // Dividing the room instead of multiplying the points keeps a huge count from wrapping
        // around and passing the check.
        if (*points > (WaveImage::MaxSize - WaveImage::HeaderSize) / m_entrySize)
            throw WaveSizeError();
        body = *points * m_entrySize;
    }
    const auto bytes = WaveImage::header(body);
    m_write(asText(bytes.data(), bytes.size()));
    m_piece.reserve(PieceSize);
}

void WaveStream::appendPoint(std::int32_t x, std::int32_t y)
{
    if (m_points >= (WaveImage::MaxSize - WaveImage::HeaderSize) / m_entrySize)
        throw WaveSizeError();
    if (m_announced && m_points >= *m_announced)
        refuseOtherCount();
    const std::size_t at = m_piece.size();
    m_piece.resize(at + m_entrySize);
    WaveImage::putEntry(m_piece.data() + at, m_lissajou, x, y);
    ++m_points;
    // Sent once another entry would not fit, so the reserved memory suffices: entries of 4 bytes
    // would go out after 16384 points.
    if (m_piece.size() + m_entrySize > PieceSize)
        handOn();
}

void WaveStream::finish()
{
    handOn();
    if (m_announced && m_points != *m_announced)
        refuseOtherCount();
}

std::array<std::uint8_t, WaveImage::HeaderSize> WaveStream::header() const
{
    // Counts points still waiting in m_piece too, so it matches the written bytes only after
    // finish.
    return WaveImage::header(m_points * m_entrySize);
}

void WaveStream::handOn()
{
    if (m_piece.empty())
        return;
    m_write(asText(m_piece.data(), m_piece.size()));
    m_piece.clear();
}

} // namespace oszibel
