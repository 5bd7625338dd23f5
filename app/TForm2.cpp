#include "app/TForm2.h"

#include "app/CurveSession.h"
#include "computation/RunningValuesCaption.h"
#include "curve/TextConversions.h"
#include "platform/qt/EventEdge.h"

#include <QMouseEvent>
#include <QScopeGuard>
#include <QTimer>

namespace oszibel {

namespace {

constexpr int TickMilliseconds = 10;

} // namespace

TForm2::TForm2(CurveSession &session)
    : ImageForm(session, QStringLiteral("Graph"))
{
    Timer1 = new QTimer(this);
    Timer1->setInterval(TickMilliseconds);
    connect(Timer1, &QTimer::timeout, this, &TForm2::tick);
    FormCreate();
}

void TForm2::FormShow()
{
    showing();
}

void TForm2::showCounter()
{
    showRunningValues(
        GraphCaptionPrefix,
        generalDecimalText(m_session.parameters.Counter, m_session.decimalSeparator.toStdString()));
}

void TForm2::showing()
{
    showCounter();
    // A new animation replaces a running or paused one, also when its step is refused: the
    // refused step is in the shared values that the old one would go on with.
    Timer1->stop();
    m_paused = false;
    // A step that could never reach the end is refused here, before the timer runs.
    m_animation.start(m_session.parameters);
    Timer1->start();
}

void TForm2::Timer1Timer()
{
    CurveParameters &p = m_session.parameters;
    // The values of the previous tick.
    showCounter();
    if (!m_animation.advance(p))
        Timer1->stop();
    const auto repaint = qScopeGuard([this] { showImage(); });
    m_animation.drawPoint(m_session.kind(), p, Image1);
}

void TForm2::tick()
{
    // The error box of a failing tick waits for the user in an event loop of its own. The
    // timer rests meanwhile, so that no tick runs behind the box (it would fail again and open
    // a box inside the box) and nothing wakes the program while the box waits; when it closes
    // the animation goes on as the failed tick left it.
    bool resume = false;
    const bool ticked = runEvent(dialogs(), [&] {
        try {
            Timer1Timer();
        } catch (...) {
            resume = Timer1->isActive();
            Timer1->stop();
            throw;
        }
    });
    if (!ticked && resume)
        Timer1->start();
}

void TForm2::Image1Click()
{
    if (Timer1->isActive()) {
        Timer1->stop();
        m_paused = true;
        setWindowTitle(windowTitle() + QStringLiteral(" PAUSE "));
    } else if (m_paused) {
        // Only a paused animation resumes: a finished one has nothing left to draw, and a
        // timer started without the show handler's check might never stop.
        m_paused = false;
        Timer1->start();
        setWindowTitle(windowTitle() + QStringLiteral(" PLAY "));
    }
}

void TForm2::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Image1Click();
}

} // namespace oszibel
