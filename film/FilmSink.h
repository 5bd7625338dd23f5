#pragma once

#include <QImage>

#include <cstdint>
#include <span>

namespace oszibel {

// Where a film's frames and sound go as they are made: the encoder of a film file, or
// whatever a caller puts in between.
class FilmSink
{
public:
    virtual ~FilmSink() = default;

    // The next frame.
    virtual void addFrame(const QImage &frame) = 0;
    // The next samples of the sound track, left and right in turn.
    virtual void addSound(std::span<const std::int16_t> leftRight) = 0;
};

} // namespace oszibel
