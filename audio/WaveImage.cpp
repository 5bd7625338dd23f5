#include "audio/WaveImage.h"

#include "audio/WaveFields.h"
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
    WaveFields field(bytes.data());
    field.tag("RIFF");
    field.u32(static_cast<std::uint32_t>(HeaderSize - 8 + bodyBytes)); // RIFF size, length - 8
    field.tag("WAVE");
    field.tag("fmt ");
    field.u32(FormatChunkSize); // the 16 PCM bytes + 2 for the extra size
    field.u16(FormatTagPcm);
    field.u16(Channels);
    field.u32(SamplesPerSecond);
    field.u32(SamplesPerSecond * BlockAlign); // bytes per second
    field.u16(BlockAlign); // channels * bits per sample / 8
    field.u16(BitsPerSample);
    field.u16(0); // no extra format bytes
    field.tag("data");
    field.u32(static_cast<std::uint32_t>(bodyBytes)); // data size, the body's bytes
    return bytes;
}

void WaveImage::putEntry(std::uint8_t *at, bool lissajou, std::int32_t x, std::int32_t y)
{
    WaveFields field(at);
    field.u32(static_cast<std::uint32_t>(y));
    if (lissajou)
        field.u32(static_cast<std::uint32_t>(x));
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
