/*
 * Keeps a beam screen in step with the frames a live scope has played. Each advanceTo fades the
 * earlier light, then draws from m_shownUpTo up to but not including the given count, so
 * successive calls meet without overlap. restart reads the scope's rate and so belongs after the
 * scope's start; resize keeps the position but begins with a dark screen.
 */
#include "scope/LiveScreen.h"

#include "scope/LiveScope.h"

#include <algorithm>

namespace oszibel {

namespace {

constexpr std::size_t PieceFrames = 4096;

} // namespace

LiveScreen::LiveScreen(const LiveScope &live)
    : m_live(live)
    , m_frames(PieceFrames)
{ }

void LiveScreen::restart(int width, int height, const BeamLook &look)
{
    m_look = look;
    m_screen.emplace(width, height, m_live.rate(), look);
    m_shownUpTo.reset();
    m_hasLight = false;
}

void LiveScreen::resize(int width, int height)
{
    m_screen.emplace(width, height, m_live.rate(), m_look);
    m_hasLight = false;
}

void LiveScreen::setLook(const BeamLook &look)
{
    m_look = look;
    if (m_screen)
        m_screen->setLook(look);
}

bool LiveScreen::advanceTo(std::uint64_t played)
{
    if (!m_screen)
        return false;
    if (!m_shownUpTo) {
        const std::optional<std::uint64_t> first = m_live.firstFrame();
        // With a first round beginning at frame 960, a count of 960 shows nothing yet and 961
        // draws frame 960.
        if (!first || played <= *first)
            return false;
        m_shownUpTo = *first;
    }
    if (played <= *m_shownUpTo)
        return false;
    // The light before fades for the time of the frames that come now, as the film's frame
    // before fades for the time of the next.
    if (m_hasLight)
        m_screen->fade(static_cast<double>(played - *m_shownUpTo) / m_live.rate());
    // Frames no longer held are skipped, though the fade has counted their time.
    std::uint64_t at = std::max(*m_shownUpTo, m_live.oldestHeld());
    while (at < played) {
        const auto wanted
            = static_cast<std::size_t>(std::min<std::uint64_t>(played - at, PieceFrames));
        const std::size_t copied
            = m_live.copyPlayed(at, std::span<ScopeFrame>(m_frames.data(), wanted));
        if (copied == 0) {
            // Gone meanwhile: on from the oldest still held.
            const std::uint64_t oldest = m_live.oldestHeld();
            // Without a later frame to move to, the loop would repeat the same request forever.
            if (oldest <= at)
                break;
            at = oldest;
            continue;
        }
        m_screen->addFrames(std::span<const ScopeFrame>(m_frames.data(), copied));
        at += copied;
    }
    m_shownUpTo = played;
    m_hasLight = true;
    return true;
}

const QImage &LiveScreen::picture()
{
    return m_screen ? m_screen->picture() : m_none;
}

} // namespace oszibel
