#include "audio/WaveImage.h"

#include "audio/WaveSizeError.h"
#include "curve/Errors.h"

#include <algorithm>
#include <new>

namespace oszibel {

namespace {

constexpr std::uint16_t FormatChunkSize = 18;
constexpr std::uint16_t FormatTagPcm = 1;
constexpr std::uint16_t Channels = 1;
constexpr std::uint16_t BitsPerSample = 8;
constexpr std::uint16_t BlockAlign = Channels * BitsPerSample / 8;

// The image is the one thing of a generation that grows by itself; running out of memory there
// is reported as such.
class StreamMemoryError : public ProgramError
{
public:
    StreamMemoryError()
        : ProgramError("Out of memory while expanding memory stream")
    { }
};

} // namespace

WaveImage::WaveImage(CurveKind kind)
    : m_entrySize(entrySize(kind))
    , m_lissajou(kind == CurveKind::Lissajou)
{
    const auto bytes = header(0);
    m_bytes.assign(bytes.begin(), bytes.end());
}

std::array<std::uint8_t, WaveImage::HeaderSize> WaveImage::header(std::uint64_t bodyBytes)
{
    std::array<std::uint8_t, HeaderSize> bytes {};
    std::size_t at = 0;
    const auto tag = [&](std::string_view fourCharacters) {
        for (const char c : fourCharacters)
            bytes[at++] = static_cast<std::uint8_t>(c);
    };
    const auto put16 = [&](std::uint16_t value) {
        bytes[at++] = static_cast<std::uint8_t>(value);
        bytes[at++] = static_cast<std::uint8_t>(value >> 8);
    };
    const auto put32 = [&](std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes[at++] = static_cast<std::uint8_t>(value >> shift);
    };
    tag("RIFF");
    put32(static_cast<std::uint32_t>(HeaderSize - 8 + bodyBytes)); // RIFF size, length - 8
    tag("WAVE");
    tag("fmt ");
    put32(FormatChunkSize); // the 16 PCM bytes + 2 for the extra size
    put16(FormatTagPcm);
    put16(Channels);
    put32(SamplesPerSecond);
    put32(SamplesPerSecond * BlockAlign); // bytes per second
    put16(BlockAlign); // channels * bits per sample / 8
    put16(BitsPerSample);
    put16(0); // no extra format bytes
    tag("data");
    put32(static_cast<std::uint32_t>(bodyBytes)); // data size, the body's bytes
    return bytes;
}

void WaveImage::putEntry(std::uint8_t *at, bool lissajou, std::int32_t x, std::int32_t y)
{
    const auto put32 = [](std::uint8_t *to, std::uint32_t value) {
        for (std::size_t i = 0; i < 4; ++i)
            to[i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    put32(at, static_cast<std::uint32_t>(y));
    if (lissajou)
        put32(at + 4, static_cast<std::uint32_t>(x));
}

std::size_t WaveImage::entrySize(CurveKind kind)
{
    return kind == CurveKind::Lissajou ? 8 : 4;
}

std::uint64_t WaveImage::roomForPoints() const
{
    return (MaxSize - m_bytes.size()) / m_entrySize;
}

void WaveImage::reservePoints(std::uint64_t points)
{
    const std::uint64_t granted = std::min(points, roomForPoints());
    try {
        m_bytes.reserve(m_bytes.size() + static_cast<std::size_t>(granted) * m_entrySize);
    } catch (const std::bad_alloc &) {
        throw StreamMemoryError();
    }
}

void WaveImage::appendPoint(std::int32_t x, std::int32_t y)
{
    const std::size_t offset = m_bytes.size();
    if (MaxSize - offset < m_entrySize)
        throw WaveSizeError();
    // One resize per point rather than a push_back per byte: this runs millions of times.
    try {
        m_bytes.resize(offset + m_entrySize);
    } catch (const std::bad_alloc &) {
        throw StreamMemoryError();
    }
    putEntry(m_bytes.data() + offset, m_lissajou, x, y);
}

void WaveImage::finish()
{
    const auto bytes = header(m_bytes.size() - HeaderSize);
    std::copy(bytes.begin(), bytes.end(), m_bytes.begin());
}

std::string_view WaveImage::text() const
{
    return {reinterpret_cast<const char *>(m_bytes.data()), m_bytes.size()};
}

} // namespace oszibel
