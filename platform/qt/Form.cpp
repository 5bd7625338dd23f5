#include "Form.h"

#include "EventEdge.h"

#include <QGuiApplication>
#include <QScreen>

namespace oszibel {

Form::Form(Dialogs &dialogs, QWidget *parent)
    : QWidget(parent)
    , m_dialogs(dialogs)
{ }

void Form::showForm()
{
    if (!isVisible()) {
        // The show handler does the window's work; the window appears even when it fails,
        // with whatever the handler got done.
        runEvent(m_dialogs, [this] { FormShow(); });
        centreOnDesktop();
    }
    show();
    raise();
    activateWindow();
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
