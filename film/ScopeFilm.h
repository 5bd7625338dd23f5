#pragma once

#include "curve/Color.h"
#include "film/FilmPalette.h"
#include "film/FilmTiming.h"
#include "scope/BeamScreen.h"

#include <cstdint>
#include <vector>

namespace oszibel {

class FilmSink;

struct ScopeFilmSettings
{
    int fps = FilmTiming::DefaultFps;
    std::uint32_t rate = 48000; // sound frames per second
    double afterglowMilliseconds = BeamLook::DefaultAfterglowMilliseconds;
    double beamWidth = BeamLook::DefaultWidth; // pixels
    Color penColor = 0;
    std::int64_t frames = 1; // film frames
};

// What an oscilloscope in X-Y mode shows while it plays the scope sound: the sound's frames go
// onto a phosphor screen (BeamScreen) one after the other, and film frame k shows the light of
// the sound frames played during its time, from i = ceil(k * rate / fps) on, with what is
// older faded by the time of each frame since, as the oscilloscope window shows it.
//
// The samples also go on as the sound track, each frame's before its picture.
class ScopeFilm
{
public:
    // Frames of width x height pixels.
    ScopeFilm(FilmSink &sink, int width, int height, const ScopeFilmSettings &settings);

    void addSample(std::int16_t left, std::int16_t right);
    // Hands on the frame in progress and the ones left, which only fade.
    void finish();

    // Every colour a frame has: the 256 steps from black to the trace's colour.
    static FilmPalette palette(Color penColor);

private:
    void endFrame();

    FilmSink &m_sink;
    ScopeFilmSettings m_settings;
    BeamScreen m_screen;
    std::vector<std::int16_t> m_sound; // this frame's samples, left and right in turn
    std::int64_t m_frameIndex = 0;
    std::uint64_t m_sample = 0;
    std::uint64_t m_nextFrameStart;
};

} // namespace oszibel
