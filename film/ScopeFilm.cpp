#include "film/ScopeFilm.h"

#include "film/FilmSink.h"
#include "film/FilmTiming.h"

namespace oszibel {

FilmPalette ScopeFilm::palette(Color penColor)
{
    return FilmPalette(BeamScreen::shades(penColor));
}

ScopeFilm::ScopeFilm(FilmSink &sink, int width, int height, const ScopeFilmSettings &settings)
    : m_sink(sink)
    , m_settings(settings)
    , m_screen(width, height, settings.rate,
               BeamLook {settings.beamWidth, settings.afterglowMilliseconds, settings.penColor})
    , m_nextFrameStart(FilmTiming::firstSoundFrameOf(1, settings.fps, settings.rate))
{ }

void ScopeFilm::addSample(std::int16_t left, std::int16_t right)
{
    // The last frame takes whatever comes late: a sound that rounds up past the film's end
    // by a hair still belongs to it.
    while (m_sample >= m_nextFrameStart && m_frameIndex + 1 < m_settings.frames)
        endFrame();
    m_screen.addFrame({left, right});
    m_sound.push_back(left);
    m_sound.push_back(right);
    ++m_sample;
}

void ScopeFilm::endFrame()
{
    m_sink.addSound(m_sound);
    m_sound.clear();
    m_sink.addFrame(m_screen.picture());
    ++m_frameIndex;
    // What the frame showed fades for the time of the next one, as the next frame's light
    // comes in.
    const std::uint64_t start = m_nextFrameStart;
    m_nextFrameStart
        = FilmTiming::firstSoundFrameOf(m_frameIndex + 1, m_settings.fps, m_settings.rate);
    m_screen.fade(static_cast<double>(m_nextFrameStart - start) / m_settings.rate);
}

void ScopeFilm::finish()
{
    while (m_frameIndex < m_settings.frames)
        endFrame();
}

} // namespace oszibel
