#include "platform/qt/Form.h"

#include "platform/qt/EventEdge.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace oszibel {

namespace {

// How long a window manager may take to frame a newly shown window.
constexpr int FramingTime = 500;

} // namespace

Form::Form(Dialogs &dialogs, QWidget *parent)
    : QWidget(parent)
    , m_dialogs(dialogs)
{ }

void Form::showForm(WhenVisible whenVisible)
{
    const bool wasHidden = !isVisible();
    const bool works = wasHidden || whenVisible == WhenVisible::WorkAgain;
    if (works) {
        // The show handler does the window's work; the window appears even when it fails,
        // with whatever the handler got done.
        runEvent(m_dialogs, [this] { FormShow(); });
    }
    // A window already on the screen stays where the user has put it.
    if (wasHidden)
        placeOnScreen();
    show();
    // The window manager frames a window only once it is shown, and may put it elsewhere than
    // asked while the frame was not known: it is placed again as soon as its frame is known.
    if (wasHidden) {
        m_placeWhenFramed = true;
        // Not later than this, whatever the window manager does: the user should not see a
        // window move that they have started to work in.
        QTimer::singleShot(FramingTime, this, [this] {
            placeAgainIfFramed();
            m_placeWhenFramed = false;
        });
    }
    placeAgainIfFramed();
    raise();
    activateWindow();
    if (works)
        runEvent(m_dialogs, [this] { FormShown(); });
}

bool Form::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // A window manager activates a window once it has framed it.
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::Move
        || event->type() == QEvent::Resize)
        placeAgainIfFramed();
    return handled;
}

void Form::placeAgainIfFramed()
{
    if (!m_placeWhenFramed || !isVisible() || frameGeometry() == geometry())
        return;
    m_placeWhenFramed = false;
    placeOnScreen();
}

QScreen *Form::placementScreen() const
{
    if (m_anchor != nullptr && m_anchor->screen() != nullptr)
        return m_anchor->screen();
    return QGuiApplication::primaryScreen();
}

QMargins Form::expectedFrame() const
{
    const auto frameOf = [](const QWidget &window) {
        const QRect frame = window.frameGeometry();
        const QRect client = window.geometry();
        return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                        frame.right() - client.right(), frame.bottom() - client.bottom());
    };
    // Until the window manager has framed a window, its frame is unknown; the control
    // window's, framed long ago by the same window manager, is the best guess.
    const QMargins own = frameOf(*this);
    if (!own.isNull() || m_anchor == nullptr || !m_anchor->isVisible())
        return own;
    return frameOf(*m_anchor);
}

QSize Form::sizeWithin(const QSize &room) const
{
    if (minimumSize() == maximumSize())
        return size();
    return size().boundedTo(room).expandedTo(minimumSize());
}

std::optional<QSize> Form::roomOnScreen() const
{
    const QScreen *on = isVisible() && screen() != nullptr ? screen() : placementScreen();
    if (on == nullptr)
        return std::nullopt;
    return on->availableGeometry().size().shrunkBy(expectedFrame());
}

QRect Form::placement(const QRect &available, const QMargins &frame, const QSize &fitted)
{
    QRect window(QPoint(), fitted.grownBy(frame));
    window.moveCenter(available.center());
    window.moveLeft(std::max(window.left(), available.left()));
    window.moveTop(std::max(window.top(), available.top()));
    return window;
}

void Form::placeOnScreen()
{
    const QScreen *screen = placementScreen();
    if (screen == nullptr)
        return;
    const QRect available = screen->availableGeometry();
    const QMargins frame = expectedFrame();
    const QSize fitted = sizeWithin(available.size().shrunkBy(frame));
    if (fitted != size())
        resize(fitted);
    moveFrameTo(placement(available, frame, fitted).topLeft());
}

void Form::keepOnScreen()
{
    if (!isVisible() || screen() == nullptr)
        return;
    const QRect available = screen()->availableGeometry();
    QRect frame = frameGeometry();
    if (available.contains(frame))
        return;
    // Back inside, by as little as it takes; where it cannot be, with its title bar inside.
    frame.moveRight(std::min(frame.right(), available.right()));
    frame.moveBottom(std::min(frame.bottom(), available.bottom()));
    frame.moveLeft(std::max(frame.left(), available.left()));
    frame.moveTop(std::max(frame.top(), available.top()));
    moveFrameTo(frame.topLeft());
}

void Form::moveFrameTo(const QPoint &topLeft)
{
    if (frameGeometry() == geometry()) {
        move(topLeft);
        return;
    }
    // Framed: placed by its client area, which window managers read alike; they differ in how
    // they read a position asked for a frame (Openbox adds the frame once more).
    setGeometry(QRect(topLeft + (geometry().topLeft() - frameGeometry().topLeft()), size()));
}

} // namespace oszibel
