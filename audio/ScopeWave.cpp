#include "audio/ScopeWave.h"

#include "audio/WaveSizeError.h"
#include "curve/Errors.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace oszibel {

namespace {

constexpr std::uint32_t FormatChunkSize = 16; // the PCM fields, no extra size
constexpr std::uint16_t FormatTagPcm = 1;
constexpr std::size_t BlockSize = 1 << 16; // bytes handed to write at once, at most

// Puts each field little-endian at the writer's position, one after the other.
class FieldWriter
{
public:
    explicit FieldWriter(std::uint8_t *at)
        : m_at(at)
    { }

    void tag(std::string_view fourCharacters)
    {
        for (char c : fourCharacters)
            *m_at++ = static_cast<std::uint8_t>(c);
    }
    void u16(std::uint16_t value)
    {
        *m_at++ = static_cast<std::uint8_t>(value);
        *m_at++ = static_cast<std::uint8_t>(value >> 8);
    }
    void u32(std::uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            *m_at++ = static_cast<std::uint8_t>(value >> shift);
    }

private:
    std::uint8_t *m_at;
};

// |value| without overflow for the most negative one.
std::uint64_t magnitude(std::int64_t value)
{
    const auto bits = static_cast<std::uint64_t>(value);
    return value < 0 ? 0 - bits : bits;
}

} // namespace

std::uint64_t ScopeWave::frameCount(std::uint64_t points, std::uint32_t rate,
                                    std::optional<double> seconds)
{
    if (points == 0)
        return 0;
    if (!seconds)
        return points;
    const double wanted = std::ceil(*seconds * rate - 1e-6);
    // Far beyond any file the header can describe; fileSizeFor refuses it.
    if (!(wanted < 1e18))
        return UINT64_MAX / BytesPerFrame;
    return std::max(points, static_cast<std::uint64_t>(std::max(wanted, 0.0)));
}

std::uint64_t ScopeWave::fileSizeFor(std::uint64_t frames)
{
    if (frames > (MaxFileSize - HeaderSize) / BytesPerFrame)
        throw WaveSizeError();
    return HeaderSize + frames * BytesPerFrame;
}

ScopeWave::ScopeWave(std::span<const ScopePoint> points, std::uint32_t rate, std::uint64_t frames)
    : m_points(points)
    , m_rate(rate)
    , m_frames(points.empty() ? 0 : frames)
{
    if (rate < MinimumRate || rate > MaximumRate)
        throw ProgramError("Die Abtastrate muss zwischen " + std::to_string(MinimumRate) + " und "
                           + std::to_string(MaximumRate) + " liegen");
    fileSizeFor(m_frames);
    std::uint64_t largest = 0;
    for (const ScopePoint &p : points)
        largest = std::max({largest, magnitude(p.x), magnitude(p.y)});
    // All at 0: every sample is 0, whatever the factor.
    if (largest > 0)
        m_scale = Peak / static_cast<double>(largest);
}

std::array<std::uint8_t, ScopeWave::HeaderSize> ScopeWave::header() const
{
    const auto dataSize = static_cast<std::uint32_t>(m_frames * BytesPerFrame);
    std::array<std::uint8_t, HeaderSize> bytes {};
    FieldWriter field(bytes.data());
    field.tag("RIFF");
    field.u32(36 + dataSize); // "WAVE" + fmt chunk (8 + 16) + data chunk header (8) + data
    field.tag("WAVE");
    field.tag("fmt ");
    field.u32(FormatChunkSize);
    field.u16(FormatTagPcm);
    field.u16(Channels);
    field.u32(m_rate); // frames per second
    field.u32(m_rate * BytesPerFrame); // bytes per second
    field.u16(static_cast<std::uint16_t>(BytesPerFrame)); // block align: channels * 16 / 8
    field.u16(BitsPerSample);
    field.tag("data");
    field.u32(dataSize); // frames * 4
    return bytes;
}

std::int16_t ScopeWave::sample(std::int64_t value) const
{
    // The largest value lands on Peak itself; rounding cannot carry anything past it by more
    // than a step, and Peak lies far below full scale.
    const auto scaled = std::llround(static_cast<double>(value) * m_scale);
    return static_cast<std::int16_t>(std::clamp<long long>(scaled, -Peak, Peak));
}

std::int16_t ScopeWave::left(std::uint64_t frame) const
{
    return sample(m_points[frame % m_points.size()].x);
}

std::int16_t ScopeWave::right(std::uint64_t frame) const
{
    const std::int16_t y = sample(m_points[frame % m_points.size()].y);
    return static_cast<std::int16_t>(-y);
}

void ScopeWave::writeTo(const std::function<void(std::string_view)> &write) const
{
    const auto head = header();
    write({reinterpret_cast<const char *>(head.data()), head.size()});
    std::vector<std::uint8_t> block(BlockSize);
    std::size_t filled = 0;
    std::size_t point = 0;
    for (std::uint64_t frame = 0; frame < m_frames; ++frame) {
        const ScopePoint &p = m_points[point];
        point = point + 1 == m_points.size() ? 0 : point + 1;
        FieldWriter field(block.data() + filled);
        field.u16(static_cast<std::uint16_t>(sample(p.x)));
        field.u16(static_cast<std::uint16_t>(-sample(p.y)));
        filled += BytesPerFrame;
        if (filled == block.size()) {
            write({reinterpret_cast<const char *>(block.data()), filled});
            filled = 0;
        }
    }
    if (filled > 0)
        write({reinterpret_cast<const char *>(block.data()), filled});
}

} // namespace oszibel
