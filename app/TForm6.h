#pragma once

#include "platform/qt/Form.h"
#include "scope/LiveScope.h"
#include "scope/LiveScreen.h"

#include <cstdint>

class QDoubleSpinBox;
class QLabel;
class QSpinBox;
class QTimer;

namespace oszibel {

class CurveSession;
class ScopeView;
struct LiveSet;

// The oscilloscope window: while it is open it plays the scope sound of the current set over
// and over and shows the beam on a phosphor screen, and it follows every set the fields give as
// the user types (LiveScope, LiveScreen). The screen runs at the display's rate on the sound's
// clock, also without a sound device; closing the window or Escape ends the sound. A set that
// cannot be played only says so in the window: no box interrupts the typing.
class TForm6 : public Form
{
    Q_OBJECT

public:
    explicit TForm6(CurveSession &session);
    ~TForm6() override;

    // One frame of the screen: the frames heard since the last go onto it.
    void Timer1Timer();

    // The sound and the picture without the window.
    LiveScope &live() { return m_live; }
    LiveScreen &liveScreen() { return m_screen; }

    ScopeView *PaintBox1 = nullptr;
    QSpinBox *SpinEdit1 = nullptr; // "Nachleuchten", milliseconds
    QDoubleSpinBox *SpinEdit2 = nullptr; // "Strahl", pixels
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr; // what the sound does
    QTimer *Timer1 = nullptr;

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void follow(const LiveSet &set);
    void showKind(CurveKind kind);
    void showSound();
    // The look the two controls set, at the screen's pixel ratio.
    BeamLook look() const;

    CurveSession &m_session;
    Color m_penColor = ColorBlack;
    LiveScope m_live;
    LiveScreen m_screen;
};

} // namespace oszibel
