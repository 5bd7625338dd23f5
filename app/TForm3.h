#pragma once

#include "app/PointListForm.h"
#include "audio/WaveImage.h"

#include <cstdint>
#include <optional>
#include <span>
#include <stop_token>

class QLabel;
class QTimer;

namespace oszibel {

// The audio window: its show handler builds the curve's WAVE image and lists every point in
// the memo; once the window is on the screen it plays the image, and its timer then hides the
// window again. While the sound plays the other windows wait, and closing this window or
// pressing Escape in it ends the sound. Where no sound device plays it, the window stays with
// a line that says so, until the user closes it.
class TForm3 : public PointListForm
{
    Q_OBJECT

public:
    explicit TForm3(CurveSession &session);
    ~TForm3() override;

    void Timer1Timer();

    // Whether a sound is playing now.
    bool playing() const { return m_sound.stop_possible(); }

    QTimer *Timer1 = nullptr;
    // "Kein Audiogerät – nur Berechnung", shown above the memo when no device played the sound.
    QLabel *Label1 = nullptr;

protected:
    void FormShow() override;
    void FormShown() override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Plays on a thread of its own and keeps the windows painting until the sound has ended
    // or been stopped. Whether a device played it.
    bool play(std::span<const std::uint8_t> image);
    void sayNoDevice();
    void stopSound();

    // Built by the show handler, played and released once the window has appeared.
    std::optional<WaveImage> m_image;
    std::stop_source m_sound {std::nostopstate};
};

} // namespace oszibel
