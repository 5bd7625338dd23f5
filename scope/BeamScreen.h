#pragma once

#include "curve/Color.h"
#include "scope/ScopeFrames.h"

#include <QImage>
#include <QRgb>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace oszibel {

// How the beam looks: its width, how long its light stays, its colour.
struct BeamLook
{
    static constexpr double DefaultWidth = 1.5;
    static constexpr double MinimumWidth = 0.5;
    static constexpr double MaximumWidth = 20.0;
    static constexpr double DefaultAfterglowMilliseconds = 50.0;
    static constexpr int MaximumAfterglowMilliseconds = 10000;

    // Across the beam's core where it is half as bright as in its middle, in pixels.
    double width = DefaultWidth;
    // The time in which the light fades to 1/e.
    double afterglowMilliseconds = DefaultAfterglowMilliseconds;
    Color penColor = ColorBlack;
};

// The screen of an X-Y oscilloscope, drawn the way its phosphor glows. The frames of the sound
// go in one after the other (left deflects to the right, right upwards, full scale reaching
// nearly to the edge of the smaller side), and the beam runs from each frame's point to the
// next. Every frame gives the same light, spread evenly along its way, so that where the beam
// goes slowly the light gathers and a jump across the screen is a faint streak. Across its way
// the light falls off as a Gaussian of the look's width, with a faint halo four times as wide.
// The light adds up, shows through a smooth curve that saturates towards the trace colour (the
// pen's colour at full brightness; a black, grey or missing pen gives the classic green of a
// P31 phosphor), and fades by exp(-time / afterglow).
//
// The light a second gives is the same at every afterglow, so a figure that stays is as
// bright with a long afterglow as with a short one; with a wider beam or on a larger screen
// the light grows with it. The oscilloscope window and the scope film draw with this screen,
// so that the same frames look the same in both.
class BeamScreen
{
public:
    // Of the beam's light, the part in its halo.
    static constexpr double HaloShare = 0.15;
    // How much wider the halo is than the core.
    static constexpr double HaloWidthFactor = 4.0;

    // A screen of width x height pixels for a sound of `rate` frames per second.
    BeamScreen(int width, int height, std::uint32_t rate, const BeamLook &look);

    int width() const { return m_width; }
    int height() const { return m_height; }
    const BeamLook &look() const { return m_look; }
    // A new width or afterglow or colour: the light on the screen stays.
    void setLook(const BeamLook &look);

    void addFrame(const ScopeFrame &frame);
    void addFrames(std::span<const ScopeFrame> frames);
    // The light that has gone to the screen so far shown as the screen's picture, in shades of
    // the trace colour.
    const QImage &picture();
    // The light fades for that many seconds.
    void fade(double seconds);

    // The light of a pixel, as the curve maps it to brightness: 1 - exp(-light) of the trace
    // colour. Includes what has been added since the last picture.
    double lightAt(int x, int y);
    // The light of the whole screen.
    double totalLight();
    // The light each frame of the sound gives.
    double lightPerFrame() const { return m_lightPerFrame; }
    // Where a frame's point lies on the screen, in pixels (the centre of pixel (0, 0) at 0, 0).
    double columnOf(std::int16_t left) const;
    double rowOf(std::int16_t right) const;

    // The brightest colour of the trace and the 256 steps from black to it, which are all the
    // colours a picture has.
    static QRgb traceColor(Color penColor);
    static std::vector<QRgb> shades(Color penColor);

private:
    // A Gaussian of some width as pixels take it: for each of Phases + 1 positions across a
    // pixel, the share of the light each pixel from -radius to +radius gets, per axis.
    struct Kernel
    {
        static constexpr int Phases = 32;
        int radius = 0;
        double spacing = 0.0; // light is put down at most this far apart along the way
        std::vector<float> weights; // Phases + 1 rows of 2 * radius + 1
        void make(double sigma);
        const float *row(double offset, int &first) const;
    };

    // Gathers the light along the beam's way and puts it down a kernel's spacing apart.
    struct Trail
    {
        double light = 0.0;
        double x = 0.0; // light-weighted sums of where it gathered
        double y = 0.0;
        double length = 0.0;
    };

    void applyLook();
    void lay(Trail &trail, const Kernel &kernel, double share, double x0, double y0, double x1,
             double y1, double light);
    void put(Trail &trail, const Kernel &kernel);
    void stamp(const Kernel &kernel, double x, double y, double light);
    void putPending();
    void settle();

    int m_width;
    int m_height;
    std::uint32_t m_rate;
    BeamLook m_look;
    double m_centreX;
    double m_centreY;
    double m_scale; // pixels per step of a sample
    double m_lightPerFrame = 0.0;
    Kernel m_core;
    Kernel m_halo;
    Trail m_coreTrail;
    Trail m_haloTrail;
    bool m_hasPrevious = false;
    double m_previousX = 0.0;
    double m_previousY = 0.0;

    // The light, kept divided by m_gain: fading only changes the gain, and the pixels catch up
    // now and then.
    std::vector<float> m_light;
    double m_gain = 1.0;
    std::vector<std::uint8_t> m_rowLit; // any light in the row
    std::vector<std::uint8_t> m_rowShown; // the picture's row shows any
    std::array<QRgb, 4096> m_colorOfLight {};
    QImage m_picture;
};

} // namespace oszibel
