#include "platform/qt/Form.h"

#include "platform/qt/EventEdge.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace oszibel {

Form::Form(Dialogs &dialogs, QWidget *parent)
    : QWidget(parent)
    , m_dialogs(dialogs)
{ }

void Form::showForm()
{
    const bool wasHidden = !isVisible();
    if (wasHidden) {
        // The show handler does the window's work; the window appears even when it fails,
        // with whatever the handler got done.
        runEvent(m_dialogs, [this] { FormShow(); });
        placeOnScreen();
    }
    show();
    // The frame is known for certain only once the window is shown; a window placed with a
    // frame that turns out different is placed again.
    if (wasHidden && placementScreen() != nullptr
        && frameGeometry()
            != placement(placementScreen()->availableGeometry(), expectedFrame(), size()))
        placeOnScreen();
    raise();
    activateWindow();
    if (wasHidden)
        runEvent(m_dialogs, [this] { FormShown(); });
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
    move(placement(available, frame, size()).topLeft());
}

} // namespace oszibel
