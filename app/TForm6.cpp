/*
 * Shows the curve as a glowing beam on a screen that keeps step with the sound. FormShow takes a
 * snapshot of the shared set, starts m_live with it, restarts m_screen and sets Timer1 going. Each
 * tick then tends the sound and moves the screen on to the frames played so far, so the sound and
 * not the timer sets the pace. While the sound plays, changed fields arrive through follow, and
 * the two spin boxes change only the look of the beam. Closing the window stops the timer and the
 * sound.
 */
#include "app/TForm6.h"

#include "app/CurveSession.h"
#include "app/ScopeView.h"
#include "curve/CurveKind.h"

#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace oszibel {

namespace {

const QString CaptionPrefix = QStringLiteral("Oszilloskop – ");
const QString NoDeviceText = QStringLiteral("Kein Audiogerät: nur Bild");

// The screen's size when the window first opens; the user may make it any size.
constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 480;

// The kind's own name, or what the selector says when it names none.
QString kindText(CurveKind kind, const QString &selectorText)
{
    // An empty name marks a kind without one. The size is passed along because a string_view need
    // not end in a zero byte.
    const std::string_view name = curveKindText(kind);
    return name.empty() ? selectorText
                        : QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

} // namespace

// m_screen is built on m_live, so m_live has to be declared before it in the class: members are
// initialised in the order of declaration, not of this list.
TForm6::TForm6(CurveSession &session)
    : Form(session.dialogs)
    , m_session(session)
    , m_live(session.soundStream)
    , m_screen(m_live)
{
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(CaptionPrefix);

    PaintBox1 = new ScopeView(m_screen, this);

    Label1 = new QLabel(QStringLiteral("&Nachleuchten:"), this);
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    // Set before the value, since a spin box clamps a value to the range it has at that moment,
    // which is 0 to 99 by default.
    SpinEdit1->setRange(0, BeamLook::MaximumAfterglowMilliseconds);
    SpinEdit1->setValue(static_cast<int>(BeamLook::DefaultAfterglowMilliseconds));
    SpinEdit1->setSingleStep(10);
    SpinEdit1->setSuffix(QStringLiteral(" ms"));
    SpinEdit1->setAccessibleName(QStringLiteral("Nachleuchten"));
    Label1->setBuddy(SpinEdit1);

    Label2 = new QLabel(QStringLiteral("&Strahl:"), this);
    SpinEdit2 = new QDoubleSpinBox(this);
    SpinEdit2->setObjectName(QStringLiteral("SpinEdit2"));
    SpinEdit2->setRange(BeamLook::MinimumWidth, BeamLook::MaximumWidth);
    SpinEdit2->setDecimals(1);
    SpinEdit2->setSingleStep(0.5);
    SpinEdit2->setValue(BeamLook::DefaultWidth);
    SpinEdit2->setSuffix(QStringLiteral(" px"));
    SpinEdit2->setAccessibleName(QStringLiteral("Strahl"));
    Label2->setBuddy(SpinEdit2);

    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *controls = new QHBoxLayout;
    controls->addWidget(Label1);
    controls->addWidget(SpinEdit1);
    controls->addSpacing(12);
    controls->addWidget(Label2);
    controls->addWidget(SpinEdit2);
    controls->addSpacing(12);
    controls->addWidget(Label3, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->addWidget(PaintBox1, 1);
    controls->setContentsMargins(6, 0, 6, 0);
    layout->addLayout(controls);
    // The hint can only enlarge the window: with controls 30 pixels high it opens at least 640 by
    // 510.
    resize(sizeHint().expandedTo(QSize(ScreenWidth, ScreenHeight + controls->sizeHint().height())));
    setTabOrder(SpinEdit1, SpinEdit2);

    // The screen's frames come at the display's rate, and only while the window is open.
    Timer1 = new QTimer(this);
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, &TForm6::Timer1Timer);

    // Connected after the initial values are set, so those reach no handler; FormShow hands the
    // first look to the screen.
    const auto newLook = [this] {
        m_screen.setLook(look());
    };
    connect(SpinEdit1, &QSpinBox::valueChanged, this, newLook);
    connect(SpinEdit2, &QDoubleSpinBox::valueChanged, this, newLook);
    connect(&session.live, &LiveSets::changed, this, &TForm6::follow);
}

TForm6::~TForm6() = default;

// The width is entered in logical pixels and scaled to those of the display: 2.0 px at a ratio of
// 1.5 gives a beam 3.0 wide.
BeamLook TForm6::look() const
{
    BeamLook beam;
    beam.width = SpinEdit2->value() * PaintBox1->devicePixelRatioF();
    beam.afterglowMilliseconds = SpinEdit1->value();
    beam.penColor = m_penColor;
    return beam;
}

// The set the command took from the fields: the one RefreshParameters has just brought the
// shared set up to, with its running values at their start.
void TForm6::FormShow()
{
    const LiveSet set = LiveSet::of(m_session.kind(), m_session.parameters);
    showKind(set.kind);
    // Must be set before restart below, because look() reads the colour from here.
    m_penColor = set.parameters.PenColor;
    m_live.start(set.kind, set.parameters);
    const QSize pixels = PaintBox1->displayPixels();
    m_screen.restart(pixels.width(), pixels.height(), look());
    showSound();
    const QScreen *display = screen();
    const double refresh = display != nullptr ? display->refreshRate() : 60.0;
    // One tick per display frame, within 5 to 33 ms: 60 Hz gives 16.67, rounded to 17; 240 Hz
    // gives 4, raised to 5.
    Timer1->start(std::clamp(static_cast<int>(std::lround(1000.0 / refresh)), 5, 33));
}

void TForm6::follow(const LiveSet &set)
{
    // Changes also arrive while the window is closed; FormShow takes the current set anew when it
    // opens.
    if (!m_live.playing())
        return;
    m_live.follow(set.kind, set.parameters);
    showKind(set.kind);
    // Width and afterglow come through the spin boxes, so only the colour can make a new look
    // necessary here.
    if (m_penColor != set.parameters.PenColor) {
        m_penColor = set.parameters.PenColor;
        m_screen.setLook(look());
    }
}

void TForm6::showKind(CurveKind kind)
{
    setWindowTitle(CaptionPrefix + kindText(kind, m_session.selectorText));
}

void TForm6::showSound()
{
    QString text = m_live.withDevice() ? QStringLiteral("Ton: %1 Frames/s").arg(m_live.rate())
                                       : NoDeviceText;
    if (const std::optional<std::string> problem = m_live.problem())
        text += QStringLiteral(" – ") + QString::fromStdString(*problem);
    // Runs at every tick; setting an unchanged text would clear what the user has selected in the
    // label with the mouse.
    if (Label3->text() != text)
        Label3->setText(text);
}

void TForm6::Timer1Timer()
{
    m_live.tend();
    // A window moved to a screen of another pixel ratio draws the beam as wide as before.
    if (const BeamLook wanted = look(); wanted.width != m_screen.look().width)
        m_screen.setLook(wanted);
    PaintBox1->fitScreen();
    // The position comes from the frames played, so a late tick catches up instead of falling
    // behind the sound. A repaint is requested only when advanceTo reports true.
    if (m_screen.advanceTo(m_live.framesPlayed()))
        PaintBox1->update();
    showSound();
}

void TForm6::closeEvent(QCloseEvent *event)
{
    Timer1->stop();
    m_live.stop();
    Form::closeEvent(event);
}

void TForm6::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Goes through closeEvent, so Escape stops the timer and the sound as well.
        close();
        return;
    }
    Form::keyPressEvent(event);
}

} // namespace oszibel
