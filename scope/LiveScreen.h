#pragma once

#include "scope/BeamScreen.h"

#include <QImage>

#include <cstdint>
#include <optional>
#include <vector>

namespace oszibel {

class LiveScope;

// The live oscilloscope's picture: at every frame of the display the frames heard since the
// last one go onto a phosphor screen (BeamScreen), after what was there has faded by their
// time. The same frames at the same moments give the same picture as the scope film of the
// sound.
class LiveScreen
{
public:
    explicit LiveScreen(const LiveScope &live);

    // A screen of that many pixels and look, dark, which shows the run from its first round
    // on; the light of an earlier screen is gone.
    void restart(int width, int height, const BeamLook &look);
    // A screen of another size (the window was resized, or moved to a screen of another pixel
    // ratio), dark, which goes on from where the frames have come to.
    void resize(int width, int height);
    // A new width, afterglow or colour; the light stays.
    void setLook(const BeamLook &look);
    const BeamLook &look() const { return m_look; }

    // Takes the frames heard up to `played`, the run's frame count, onto the screen. Frames the
    // player no longer holds (the display stood still for seconds) are passed over. Returns
    // whether the screen changed.
    bool advanceTo(std::uint64_t played);
    const QImage &picture();
    bool hasScreen() const { return m_screen.has_value(); }
    int width() const { return m_screen ? m_screen->width() : 0; }
    int height() const { return m_screen ? m_screen->height() : 0; }

private:
    const LiveScope &m_live;
    BeamLook m_look;
    std::optional<BeamScreen> m_screen;
    std::optional<std::uint64_t> m_shownUpTo; // nothing before the first round began
    bool m_hasLight = false;
    std::vector<ScopeFrame> m_frames; // frames on their way, a piece at a time
    QImage m_none;
};

} // namespace oszibel
