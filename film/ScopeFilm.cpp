#include "film/ScopeFilm.h"

#include "film/FilmSink.h"
#include "film/FilmTiming.h"
#include "picture/ScreenColor.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace oszibel {

namespace {

constexpr double FullScale = 32768.0;
constexpr float Dark = 0.5f / 255.0f;

double fractionOf(double value)
{
    return value - std::floor(value);
}

double remainderOf(double value)
{
    return 1.0 - fractionOf(value);
}

int toInt(double value)
{
    return static_cast<int>(value);
}

} // namespace

QRgb ScopeFilm::traceColor(Color penColor)
{
    const QRgb pen = screenColor(penColor).value_or(qRgb(255, 255, 255));
    const int brightest = std::max({qRed(pen), qGreen(pen), qBlue(pen)});
    // Without a hue the pen gives no colour to brighten: the trace is white.
    if (brightest == 0 || (qRed(pen) == qGreen(pen) && qGreen(pen) == qBlue(pen)))
        return qRgb(255, 255, 255);
    const auto raise = [brightest](int channel) {
        return (channel * 255 + brightest / 2) / brightest;
    };
    return qRgb(raise(qRed(pen)), raise(qGreen(pen)), raise(qBlue(pen)));
}

FilmPalette ScopeFilm::palette(Color penColor)
{
    const QRgb trace = traceColor(penColor);
    std::vector<QRgb> shades;
    for (int step = 0; step < 256; ++step) {
        const auto shade = [step](int channel) {
            return (channel * step + 127) / 255;
        };
        shades.push_back(qRgb(shade(qRed(trace)), shade(qGreen(trace)), shade(qBlue(trace))));
    }
    return FilmPalette(shades);
}

double ScopeFilm::decayPerFrame(int fps, double afterglowMilliseconds)
{
    if (afterglowMilliseconds <= 0.0)
        return 0.0;
    return std::exp(-1000.0 / fps / afterglowMilliseconds);
}

ScopeFilm::ScopeFilm(FilmSink &sink, int width, int height, const ScopeFilmSettings &settings)
    : m_sink(sink)
    , m_settings(settings)
    , m_width(width)
    , m_height(height)
    , m_centreX((width - 1) / 2.0)
    , m_centreY((height - 1) / 2.0)
    , m_scale(std::max(0.0, std::min(width, height) / 2.0 - 1.0) / FullScale)
    , m_decay(static_cast<float>(decayPerFrame(settings.fps, settings.afterglowMilliseconds)))
    , m_glow(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0.0f)
    , m_shades(palette(settings.penColor).colors())
    , m_rowLit(static_cast<std::size_t>(std::max(height, 0)), false)
    , m_rowShown(static_cast<std::size_t>(std::max(height, 0)), false)
    , m_frame(width, height, QImage::Format_RGB32)
    , m_nextFrameStart(FilmTiming::firstSoundFrameOf(1, settings.fps, settings.rate))
{
    m_frame.fill(m_shades.front());
}

void ScopeFilm::plot(int x, int y, double coverage)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    m_rowLit[static_cast<std::size_t>(y)] = true;
    float &glow = m_glow[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width)
                         + static_cast<std::size_t>(x)];
    // The beam adds light where it passes more than once, up to full brightness.
    glow = std::min(1.0f, glow + static_cast<float>(coverage));
}

// Xiaolin Wu's line: every pixel the ideal line passes near gets light in proportion to how
// close it lies, the ends in proportion to how far the line reaches into their pixels, so that
// the ends of two joined lines add up to one pixel's worth.
void ScopeFilm::drawLine(double x0, double y0, double x1, double y1)
{
    const bool steep = std::abs(y1 - y0) > std::abs(x1 - x0);
    if (steep) {
        std::swap(x0, y0);
        std::swap(x1, y1);
    }
    if (x0 > x1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const auto light = [&](int along, int across, double coverage) {
        if (steep)
            plot(across, along, coverage);
        else
            plot(along, across, coverage);
    };
    const double dx = x1 - x0;
    // Only a single point has no length: it stays where it is.
    const double gradient = dx == 0.0 ? 0.0 : (y1 - y0) / dx;

    const double firstEnd = std::round(x0);
    const double firstY = y0 + gradient * (firstEnd - x0);
    const double firstGap = remainderOf(x0 + 0.5);
    const int firstX = toInt(firstEnd);
    light(firstX, toInt(std::floor(firstY)), remainderOf(firstY) * firstGap);
    light(firstX, toInt(std::floor(firstY)) + 1, fractionOf(firstY) * firstGap);

    const double lastEnd = std::round(x1);
    const double lastY = y1 + gradient * (lastEnd - x1);
    const double lastGap = fractionOf(x1 + 0.5);
    const int lastX = toInt(lastEnd);
    light(lastX, toInt(std::floor(lastY)), remainderOf(lastY) * lastGap);
    light(lastX, toInt(std::floor(lastY)) + 1, fractionOf(lastY) * lastGap);

    double y = firstY + gradient;
    for (int x = firstX + 1; x < lastX; ++x) {
        light(x, toInt(std::floor(y)), remainderOf(y));
        light(x, toInt(std::floor(y)) + 1, fractionOf(y));
        y += gradient;
    }
}

void ScopeFilm::addSample(std::int16_t left, std::int16_t right)
{
    // The last frame takes whatever comes late: a sound that rounds up past the film's end
    // by a hair still belongs to it.
    while (m_sample >= m_nextFrameStart && m_frameIndex + 1 < m_settings.frames)
        endFrame();
    const double x = m_centreX + left * m_scale;
    const double y = m_centreY - right * m_scale;
    if (m_hasPrevious)
        drawLine(m_previousX, m_previousY, x, y);
    else
        drawLine(x, y, x, y);
    m_previousX = x;
    m_previousY = y;
    m_hasPrevious = true;
    m_sound.push_back(left);
    m_sound.push_back(right);
    ++m_sample;
}

void ScopeFilm::endFrame()
{
    m_sink.addSound(m_sound);
    m_sound.clear();
    // The frame shows the light as it is; then the next frame's begins with it faded by one
    // frame's time. Light below half a step of brightness shows as black and is put out:
    // fading on, it would become a number too small for the processor's fast arithmetic. Rows
    // without light stay black and cost nothing.
    for (int row = 0; row < m_height; ++row) {
        const auto index = static_cast<std::size_t>(row);
        auto *pixels = reinterpret_cast<QRgb *>(m_frame.scanLine(row));
        if (!m_rowLit[index]) {
            if (m_rowShown[index])
                std::fill(pixels, pixels + m_width, m_shades.front());
            m_rowShown[index] = false;
            continue;
        }
        float *glow = m_glow.data() + index * static_cast<std::size_t>(m_width);
        bool stillLit = false;
        for (int column = 0; column < m_width; ++column) {
            pixels[column] = m_shades[static_cast<std::size_t>(glow[column] * 255.0f + 0.5f)];
            const float faded = glow[column] * m_decay;
            glow[column] = faded < Dark ? 0.0f : faded;
            stillLit = stillLit || faded >= Dark;
        }
        m_rowShown[index] = true;
        m_rowLit[index] = stillLit;
    }
    m_sink.addFrame(m_frame);
    ++m_frameIndex;
    m_nextFrameStart
        = FilmTiming::firstSoundFrameOf(m_frameIndex + 1, m_settings.fps, m_settings.rate);
}

void ScopeFilm::finish()
{
    while (m_frameIndex < m_settings.frames)
        endFrame();
}

} // namespace oszibel
