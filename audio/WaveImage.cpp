#include "audio/WaveImage.h"

#include "audio/WaveSizeError.h"
#include "curve/Errors.h"

#include <algorithm>
#include <new>

namespace oszibel {

namespace {

constexpr std::size_t RiffSizeOffset = 4;
constexpr std::size_t DataSizeOffset = 42;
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
    m_bytes.reserve(HeaderSize);
    appendTag("RIFF");
    append32(0); // RIFF size, length - 8: filled in by finish()
    appendTag("WAVE");
    appendTag("fmt ");
    append32(FormatChunkSize); // the 16 PCM bytes + 2 for the extra size
    append16(FormatTagPcm);
    append16(Channels);
    append32(SamplesPerSecond);
    append32(SamplesPerSecond * BlockAlign); // bytes per second
    append16(BlockAlign); // channels * bits per sample / 8
    append16(BitsPerSample);
    append16(0); // no extra format bytes
    appendTag("data");
    append32(0); // data size, the body's bytes: filled in by finish()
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
    put32(offset, static_cast<std::uint32_t>(y));
    if (m_lissajou)
        put32(offset + 4, static_cast<std::uint32_t>(x));
}

void WaveImage::finish()
{
    put32(RiffSizeOffset, static_cast<std::uint32_t>(m_bytes.size() - 8));
    put32(DataSizeOffset, static_cast<std::uint32_t>(m_bytes.size() - HeaderSize));
}

std::string_view WaveImage::text() const
{
    return {reinterpret_cast<const char *>(m_bytes.data()), m_bytes.size()};
}

void WaveImage::appendTag(std::string_view fourCharacters)
{
    for (char c : fourCharacters)
        m_bytes.push_back(static_cast<std::uint8_t>(c));
}

void WaveImage::append16(std::uint16_t value)
{
    m_bytes.push_back(static_cast<std::uint8_t>(value));
    m_bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void WaveImage::append32(std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        m_bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

void WaveImage::put32(std::size_t offset, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        m_bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace oszibel
