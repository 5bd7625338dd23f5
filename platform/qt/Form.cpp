#include "platform/qt/Form.h"

#include "platform/qt/EventEdge.h"

#include <QGuiApplication>
#include <QScreen>

namespace oszibel {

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
    show();
    // Only a shown window knows its frame, which is what gets centred.
    if (wasHidden)
        centreOnDesktop();
    raise();
    activateWindow();
    if (works)
        runEvent(m_dialogs, [this] { FormShown(); });
}

void Form::centreOnDesktop()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

} // namespace oszibel
