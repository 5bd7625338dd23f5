#pragma once

#include "film/FilmSink.h"

#include <QImage>

#include <cstdint>
#include <span>
#include <vector>

namespace oszibel::testing {

// Keeps every frame and sample handed to it, and the order in which frames and sound came
// (for each frame, how many samples had come before it).
class RecordingSink : public FilmSink
{
public:
    void addFrame(const QImage &frame) override
    {
        frames.push_back(frame.copy());
        samplesBeforeFrame.push_back(sound.size() / 2);
    }
    void addSound(std::span<const std::int16_t> leftRight) override
    {
        sound.insert(sound.end(), leftRight.begin(), leftRight.end());
    }

    std::vector<QImage> frames;
    std::vector<std::size_t> samplesBeforeFrame;
    std::vector<std::int16_t> sound;
};

} // namespace oszibel::testing
