#pragma once

#include "curve/Color.h"
#include "film/FilmPalette.h"
#include "film/FilmTiming.h"

#include <QImage>
#include <QRgb>

#include <cstdint>
#include <vector>

namespace oszibel {

class FilmSink;

struct ScopeFilmSettings
{
    int fps = FilmTiming::DefaultFps;
    std::uint32_t rate = 48000; // sound frames per second
    double afterglowMilliseconds = FilmTiming::DefaultAfterglowMilliseconds;
    Color penColor = 0;
    std::int64_t frames = 1; // film frames
};

// What an oscilloscope in X-Y mode shows while it plays the scope sound: the sound's frames
// go in one after the other (left deflects to the right, right upwards, full scale reaching
// nearly to the edge of the smaller side), and film frame k shows the beam's path through the
// sound frames played during its time, from i = ceil(k * rate / fps) on, joined to the last
// one before, as an antialiased trace on black. What is older fades by the same factor every
// frame, exp(-frame time / afterglow), as a phosphor's glow does. The trace has the pen's
// colour at full brightness (a grey or black pen, or none, gives white).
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

    // The brightest colour of the trace and the 256 steps from black to it, which are all the
    // colours a frame has.
    static QRgb traceColor(Color penColor);
    static FilmPalette palette(Color penColor);
    // How much one frame keeps of the one before: exp(-1000 / fps / afterglow); 0 without
    // afterglow.
    static double decayPerFrame(int fps, double afterglowMilliseconds);

private:
    void endFrame();
    void drawLine(double x0, double y0, double x1, double y1);
    void plot(int x, int y, double coverage);

    FilmSink &m_sink;
    ScopeFilmSettings m_settings;
    int m_width;
    int m_height;
    double m_centreX;
    double m_centreY;
    double m_scale; // pixels per step of a sample
    float m_decay;
    std::vector<float> m_glow; // the phosphor's brightness per pixel, 0 to 1
    std::vector<QRgb> m_shades; // the palette: brightness in 256 steps
    std::vector<bool> m_rowLit; // any light left in the row
    std::vector<bool> m_rowShown; // the frame's row shows any
    QImage m_frame;
    std::vector<std::int16_t> m_sound; // this frame's samples, left and right in turn
    std::int64_t m_frameIndex = 0;
    std::uint64_t m_sample = 0;
    std::uint64_t m_nextFrameStart;
    bool m_hasPrevious = false;
    double m_previousX = 0.0;
    double m_previousY = 0.0;
};

} // namespace oszibel
