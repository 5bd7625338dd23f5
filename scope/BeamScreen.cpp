#include "scope/BeamScreen.h"

#include "picture/ScreenColor.h"

#include <algorithm>
#include <cmath>

namespace oszibel {

namespace {

constexpr double FullScale = 32768.0;
// The light of a figure that stays, per pixel of the screen's smaller side: a circle across
// the whole screen at the usual width glows close to saturation all round.
constexpr double Brightness = 18.0;
// The frame of a display, over which the light a figure holds is reckoned: a figure is as
// bright at every afterglow on a display of 60 frames a second, and nearly so at other rates.
constexpr double DisplayFrameSeconds = 1.0 / 60.0;
// How the light maps to colours: steps of light per unit, up to the last step of the table.
constexpr double LightSteps = 512.0;
constexpr int LastStep = 4095;
// Fading only lowers the gain until it is this small; then the pixels take it over.
constexpr double SmallestGain = 1e-6;
// A P31 phosphor's green, the classic colour of an oscilloscope's trace.
constexpr QRgb PhosphorGreen = qRgb(64, 255, 112);

double sigmaOfWidth(double width)
{
    // A Gaussian is half as bright as its middle 2 sqrt(2 ln 2) sigma across.
    return width / 2.3548200450309493;
}

double normalCdf(double x)
{
    return 0.5 * std::erfc(-x / std::sqrt(2.0));
}

} // namespace

void BeamScreen::Kernel::make(double sigma)
{
    radius = std::max(1, static_cast<int>(std::ceil(3.0 * sigma)));
    // Gaussians this far apart add up to an even line: the ripple is below a thousandth.
    spacing = 1.5 * sigma;
    const int taps = 2 * radius + 1;
    weights.assign(static_cast<std::size_t>((Phases + 1) * taps), 0.0f);
    for (int phase = 0; phase <= Phases; ++phase) {
        // Where the light falls, from the middle of its nearest pixel.
        const double offset = static_cast<double>(phase) / Phases - 0.5;
        double sum = 0.0;
        std::vector<double> row(static_cast<std::size_t>(taps));
        for (int t = -radius; t <= radius; ++t) {
            // The share of the Gaussian that lies within pixel t.
            const double share
                = normalCdf((t + 0.5 - offset) / sigma) - normalCdf((t - 0.5 - offset) / sigma);
            row[static_cast<std::size_t>(t + radius)] = share;
            sum += share;
        }
        // What lies beyond the radius goes to the pixels within it: no light is lost.
        for (int t = 0; t < taps; ++t)
            weights[static_cast<std::size_t>(phase * taps + t)]
                = static_cast<float>(row[static_cast<std::size_t>(t)] / sum);
    }
}

const float *BeamScreen::Kernel::row(double at, int &first) const
{
    const double nearest = std::floor(at + 0.5);
    // The nearest of the positions the kernel knows: a point in a pixel's middle lies in its
    // middle exactly, and none is more than half a step off.
    const int phase
        = std::clamp(static_cast<int>(std::lround((at - nearest + 0.5) * Phases)), 0, Phases);
    first = static_cast<int>(nearest) - radius;
    return weights.data() + static_cast<std::ptrdiff_t>(phase * (2 * radius + 1));
}

BeamScreen::BeamScreen(int width, int height, std::uint32_t rate, const BeamLook &look)
    : m_width(std::max(width, 0))
    , m_height(std::max(height, 0))
    , m_rate(std::max<std::uint32_t>(rate, 1))
    , m_look(look)
    , m_centreX((m_width - 1) / 2.0)
    , m_centreY((m_height - 1) / 2.0)
    , m_scale(std::max(0.0, std::min(m_width, m_height) / 2.0 - 1.0) / FullScale)
    , m_light(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), 0.0f)
    , m_rowLit(static_cast<std::size_t>(m_height), 0)
    , m_rowShown(static_cast<std::size_t>(m_height), 0)
    , m_picture(m_width, m_height, QImage::Format_RGB32)
{
    applyLook();
    m_picture.fill(m_colorOfLight.front());
}

void BeamScreen::setLook(const BeamLook &look)
{
    putPending();
    m_look = look;
    applyLook();
    // Every row shows its light again in the new colours.
    std::fill(m_rowShown.begin(), m_rowShown.end(), std::uint8_t {1});
}

void BeamScreen::applyLook()
{
    m_look.width = std::clamp(m_look.width, BeamLook::MinimumWidth, BeamLook::MaximumWidth);
    m_look.afterglowMilliseconds
        = std::clamp(m_look.afterglowMilliseconds, 0.0,
                     static_cast<double>(BeamLook::MaximumAfterglowMilliseconds));
    const double sigma = sigmaOfWidth(m_look.width);
    m_core.make(sigma);
    m_halo.make(HaloWidthFactor * sigma);
    const double side = std::min(m_width, m_height);
    const double steadyLight
        = Brightness * side * m_look.width / BeamLook::DefaultWidth; // what a still figure holds
    // How long a second's light stays, summed over the frames of the display as they fade.
    const double kept = m_look.afterglowMilliseconds > 0.0
        ? std::exp(-DisplayFrameSeconds * 1000.0 / m_look.afterglowMilliseconds)
        : 0.0;
    const double glowSeconds = DisplayFrameSeconds / (1.0 - kept);
    m_lightPerFrame = steadyLight / glowSeconds / m_rate;

    const std::vector<QRgb> colors = shades(m_look.penColor);
    for (int step = 0; step <= LastStep; ++step) {
        const double brightness = 1.0 - std::exp(-(step + 0.5) / LightSteps);
        m_colorOfLight[static_cast<std::size_t>(step)]
            = colors[static_cast<std::size_t>(std::lround(255.0 * brightness))];
    }
}

QRgb BeamScreen::traceColor(Color penColor)
{
    const std::optional<QRgb> pen = screenColor(penColor);
    if (!pen)
        return PhosphorGreen;
    const int brightest = std::max({qRed(*pen), qGreen(*pen), qBlue(*pen)});
    // Without a hue the pen gives no colour to brighten: the trace is the phosphor's.
    if (brightest == 0 || (qRed(*pen) == qGreen(*pen) && qGreen(*pen) == qBlue(*pen)))
        return PhosphorGreen;
    const auto raise = [brightest](int channel) {
        return (channel * 255 + brightest / 2) / brightest;
    };
    return qRgb(raise(qRed(*pen)), raise(qGreen(*pen)), raise(qBlue(*pen)));
}

std::vector<QRgb> BeamScreen::shades(Color penColor)
{
    const QRgb trace = traceColor(penColor);
    std::vector<QRgb> colors;
    for (int step = 0; step < 256; ++step) {
        const auto shade = [step](int channel) {
            return (channel * step + 127) / 255;
        };
        colors.push_back(qRgb(shade(qRed(trace)), shade(qGreen(trace)), shade(qBlue(trace))));
    }
    return colors;
}

double BeamScreen::columnOf(std::int16_t left) const
{
    return m_centreX + left * m_scale;
}

double BeamScreen::rowOf(std::int16_t right) const
{
    return m_centreY - right * m_scale;
}

void BeamScreen::addFrame(const ScopeFrame &frame)
{
    const double x = columnOf(frame.left);
    const double y = rowOf(frame.right);
    // The first frame has no way behind it: its light stays where it is.
    const double fromX = m_hasPrevious ? m_previousX : x;
    const double fromY = m_hasPrevious ? m_previousY : y;
    lay(m_coreTrail, m_core, 1.0 - HaloShare, fromX, fromY, x, y, m_lightPerFrame);
    lay(m_haloTrail, m_halo, HaloShare, fromX, fromY, x, y, m_lightPerFrame);
    m_previousX = x;
    m_previousY = y;
    m_hasPrevious = true;
}

void BeamScreen::addFrames(std::span<const ScopeFrame> frames)
{
    for (const ScopeFrame &frame : frames)
        addFrame(frame);
}

// The way from (x0, y0) to (x1, y1) gets `light` times `share`, evenly along its length. The
// trail gathers it and puts it down, where it has gathered, every kernel spacing of the way:
// a slow beam's many frames go down together, a fast one's way in many places.
void BeamScreen::lay(Trail &trail, const Kernel &kernel, double share, double x0, double y0,
                     double x1, double y1, double light)
{
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double length = std::hypot(dx, dy);
    const double given = light * share;
    const auto gather = [&](double from, double to) {
        const double part = length > 0.0 ? given * (to - from) / length : given;
        const double middle = length > 0.0 ? (from + to) / 2.0 / length : 1.0;
        trail.light += part;
        trail.x += part * (x0 + dx * middle);
        trail.y += part * (y0 + dy * middle);
        trail.length += to - from;
    };
    double along = 0.0;
    for (;;) {
        const double room = kernel.spacing - trail.length;
        if (length - along <= room) {
            gather(along, length);
            return;
        }
        gather(along, along + room);
        along += room;
        put(trail, kernel);
    }
}

void BeamScreen::put(Trail &trail, const Kernel &kernel)
{
    if (trail.light > 0.0)
        stamp(kernel, trail.x / trail.light, trail.y / trail.light, trail.light);
    trail = {};
}

void BeamScreen::putPending()
{
    put(m_coreTrail, m_core);
    put(m_haloTrail, m_halo);
}

void BeamScreen::stamp(const Kernel &kernel, double x, double y, double light)
{
    int firstColumn = 0;
    int firstRow = 0;
    const float *across = kernel.row(x, firstColumn);
    const float *down = kernel.row(y, firstRow);
    const int taps = 2 * kernel.radius + 1;
    const int from = std::max(firstColumn, 0);
    const int to = std::min(firstColumn + taps, m_width);
    if (from >= to)
        return;
    const auto stored = static_cast<float>(light / m_gain);
    for (int t = 0; t < taps; ++t) {
        const int row = firstRow + t;
        if (row < 0 || row >= m_height)
            continue;
        const float rowLight = stored * down[t];
        float *pixels
            = m_light.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(m_width);
        for (int column = from; column < to; ++column)
            pixels[column] += rowLight * across[column - firstColumn];
        m_rowLit[static_cast<std::size_t>(row)] = 1;
    }
}

const QImage &BeamScreen::picture()
{
    putPending();
    settle();
    return m_picture;
}

// Shows each row's light; a row whose light has all faded below the first step of brightness
// is put out, and rows without light cost nothing until light comes back.
void BeamScreen::settle()
{
    const auto toStep = static_cast<float>(m_gain * LightSteps);
    for (int row = 0; row < m_height; ++row) {
        const auto index = static_cast<std::size_t>(row);
        auto *pixels = reinterpret_cast<QRgb *>(m_picture.scanLine(row));
        if (!m_rowLit[index]) {
            if (m_rowShown[index])
                std::fill(pixels, pixels + m_width, m_colorOfLight.front());
            m_rowShown[index] = 0;
            continue;
        }
        float *light = m_light.data() + index * static_cast<std::size_t>(m_width);
        int anyStep = 0;
        for (int column = 0; column < m_width; ++column) {
            const float step = light[column] * toStep;
            const int at = step < static_cast<float>(LastStep) ? static_cast<int>(step) : LastStep;
            pixels[column] = m_colorOfLight[static_cast<std::size_t>(at)];
            anyStep |= at;
        }
        if (anyStep == 0) {
            std::fill(light, light + m_width, 0.0f);
            m_rowLit[index] = 0;
        }
        m_rowShown[index] = static_cast<std::uint8_t>(anyStep != 0);
    }
}

void BeamScreen::fade(double seconds)
{
    if (seconds <= 0.0)
        return;
    const double kept = m_look.afterglowMilliseconds > 0.0
        ? std::exp(-seconds * 1000.0 / m_look.afterglowMilliseconds)
        : 0.0;
    for (Trail *trail : {&m_coreTrail, &m_haloTrail}) {
        trail->light *= kept;
        trail->x *= kept;
        trail->y *= kept;
    }
    m_gain *= kept;
    if (m_gain >= SmallestGain)
        return;
    // The pixels take the gain over before it becomes too small to divide by.
    for (int row = 0; row < m_height; ++row) {
        const auto index = static_cast<std::size_t>(row);
        if (!m_rowLit[index])
            continue;
        float *light = m_light.data() + index * static_cast<std::size_t>(m_width);
        const auto gain = static_cast<float>(m_gain);
        for (int column = 0; column < m_width; ++column)
            light[column] *= gain;
    }
    m_gain = 1.0;
}

double BeamScreen::lightAt(int x, int y)
{
    putPending();
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0.0;
    return static_cast<double>(
               m_light[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width)
                       + static_cast<std::size_t>(x)])
        * m_gain;
}

double BeamScreen::totalLight()
{
    putPending();
    double sum = 0.0;
    for (const float light : m_light)
        sum += static_cast<double>(light);
    return sum * m_gain;
}

} // namespace oszibel
