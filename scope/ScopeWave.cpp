#include "scope/ScopeWave.h"

#include "audio/WaveFields.h"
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

ScopeWave::ScopeWave(std::uint64_t points, std::uint32_t rate, std::uint64_t frames,
                     std::uint64_t largest)
    : m_points(points)
    , m_rate(rate)
    , m_frames(points == 0 ? 0 : frames)
    , m_scale(largest)
{
    if (rate < MinimumRate || rate > MaximumRate)
        throw ProgramError("Die Abtastrate muss zwischen " + std::to_string(MinimumRate) + " und "
                           + std::to_string(MaximumRate) + " liegen");
    fileSizeFor(m_frames);
}

std::array<std::uint8_t, ScopeWave::HeaderSize> ScopeWave::header() const
{
    const auto dataSize = static_cast<std::uint32_t>(m_frames * BytesPerFrame);
    std::array<std::uint8_t, HeaderSize> bytes {};
    WaveFields field(bytes.data());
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

void ScopeWave::writeTo(const std::function<void(std::string_view)> &write,
                        const PointSource &points, std::size_t keptRoundBytes) const
{
    const auto head = header();
    write({reinterpret_cast<const char *>(head.data()), head.size()});
    if (m_frames == 0)
        return;
    const std::uint64_t roundBytes = m_points * BytesPerFrame;
    // Only a round that repeats is worth keeping.
    const bool keepRound = m_frames > m_points && roundBytes <= keptRoundBytes;
    std::vector<std::uint8_t> round;
    if (keepRound)
        round.reserve(static_cast<std::size_t>(roundBytes));
    std::vector<std::uint8_t> block(BlockSize);
    std::size_t filled = 0;
    std::uint64_t written = 0;
    const auto flush = [&] {
        if (filled == 0)
            return;
        write({reinterpret_cast<const char *>(block.data()), filled});
        // A kept round is asked for once, so only its frames come here.
        if (keepRound)
            round.insert(round.end(), block.data(), block.data() + filled);
        filled = 0;
    };
    do {
        std::uint64_t given = 0;
        points([&](const ScopePoint &point) {
            ++given;
            // The last round stops wherever the frames run out.
            if (written == m_frames)
                return;
            const ScopeFrame frame = m_scale.frameOf(point);
            WaveFields field(block.data() + filled);
            field.u16(static_cast<std::uint16_t>(frame.left));
            field.u16(static_cast<std::uint16_t>(frame.right));
            filled += BytesPerFrame;
            ++written;
            if (filled == block.size())
                flush();
        });
        if (given != m_points)
            throw ProgramError("The curve gave " + std::to_string(given) + " points instead of "
                               + std::to_string(m_points) + " when computed again");
    } while (written < m_frames && !keepRound);
    flush();
    // The kept round, from where the frames stand in it, in pieces of at most a block.
    std::uint64_t remaining = (m_frames - written) * BytesPerFrame;
    std::size_t at = 0;
    while (remaining > 0) {
        const std::size_t piece = static_cast<std::size_t>(
            std::min<std::uint64_t>({remaining, round.size() - at, BlockSize}));
        write({reinterpret_cast<const char *>(round.data() + at), piece});
        at = at + piece == round.size() ? 0 : at + piece;
        remaining -= piece;
    }
}

} // namespace oszibel
