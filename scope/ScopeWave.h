#pragma once

#include "scope/ScopeFrames.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace oszibel {

// The curve as a sound for an oscilloscope in X-Y mode: a standard stereo 16-bit PCM WAVE file
// (44-byte header, 16-byte format chunk) with one frame per point, made by ScopeScale.
//
// The points are played in order, over and over, until the frames are filled; the last round
// may stop anywhere in the sequence (frame i is point i mod the number of points).
//
// Nothing holds the points: the caller finds the largest |x| or |y| in a first pass over them,
// and the wave asks for the points again, in order, for every round it writes. A round of a
// few million points is kept as frames to repeat it; a longer one is asked for again.
class ScopeWave
{
public:
    static constexpr std::uint32_t MinimumRate = 8000;
    static constexpr std::uint32_t MaximumRate = 192000;
    static constexpr std::uint32_t DefaultRate = 48000;
    static constexpr std::uint16_t Channels = 2;
    static constexpr std::uint16_t BitsPerSample = 16;
    static constexpr std::size_t HeaderSize = 44;
    static constexpr std::uint32_t BytesPerFrame = Channels * BitsPerSample / 8;
    // The largest file the 32-bit RIFF size describes: RIFF size = file size - 8.
    static constexpr std::uint64_t MaxFileSize = 0xFFFFFFFFull + 8;
    // The largest round kept to be repeated: 4 million points.
    static constexpr std::size_t KeptRoundBytes = std::size_t {16} << 20;

    // The frames for that many points: one round of them, or as many rounds as fill the given
    // seconds at the rate, whichever is longer. Seconds times rate is rounded up to a whole
    // frame, ignoring a millionth of a frame so that decimal seconds that are not exact in
    // binary (1.1 s at 48000 per second) give their exact count (52800). No points, no frames.
    static std::uint64_t frameCount(std::uint64_t points, std::uint32_t rate,
                                    std::optional<double> seconds);

    // The size of the file with that many frames; throws WaveSizeError when it is more than
    // the RIFF header can describe.
    static std::uint64_t fileSizeFor(std::uint64_t frames);

    // A wave of `frames` frames made of `points` points, whose largest |x| or |y| is largest.
    // The rate must lie within MinimumRate and MaximumRate. Throws WaveSizeError for too many
    // frames.
    ScopeWave(std::uint64_t points, std::uint32_t rate, std::uint64_t frames,
              std::uint64_t largest);

    std::uint64_t fileSize() const { return fileSizeFor(m_frames); }
    std::array<std::uint8_t, HeaderSize> header() const;

    // How the points become frames.
    const ScopeScale &scale() const { return m_scale; }

    // Hands each point, in order, to the function it is given.
    using PointSource = std::function<void(const std::function<void(const ScopePoint &)> &)>;

    // Hands the whole file to write: the header as one piece, then pieces of a bounded size
    // that each hold whole frames, so that a reader can take them frame by frame. The source is
    // asked once per round it has to give; rounds of up to keptRoundBytes of frames are asked
    // for once and repeated. A source that gives another number of points than the wave was
    // made for is a ProgramError.
    void writeTo(const std::function<void(std::string_view)> &write, const PointSource &points,
                 std::size_t keptRoundBytes = KeptRoundBytes) const;

private:
    std::uint64_t m_points;
    std::uint32_t m_rate;
    std::uint64_t m_frames;
    ScopeScale m_scale;
};

} // namespace oszibel
