#pragma once

#include <QWidget>

namespace oszibel {

class Dialogs;

// A window of the program. Its work is done in its show handler, which runs only when the
// window changes from hidden to visible, before it appears; showing a visible window only
// brings it to the front. Closing a secondary window only hides it.
class Form : public QWidget
{
    Q_OBJECT

public:
    explicit Form(Dialogs &dialogs, QWidget *parent = nullptr);

    // What showing does with a window that is already on the screen: only bring it to the
    // front, or do its work again as if it had been hidden.
    enum class WhenVisible { OnlyRaise, WorkAgain };

    // Shows the window: runs FormShow when it was hidden (a failure is reported in the error
    // box and the window appears all the same), then shows, raises and activates it, and then
    // runs FormShown, reported the same way. A visible window is only raised, unless asked to
    // work again.
    void showForm(WhenVisible whenVisible = WhenVisible::OnlyRaise);

    // Places the window in the middle of the desktop's available area.
    void centreOnDesktop();

protected:
    virtual void FormShow() { }
    // Work that the user should be able to watch and end runs here, once the window that its
    // show handler prepared is on the screen.
    virtual void FormShown() { }
    Dialogs &dialogs() const { return m_dialogs; }

private:
    Dialogs &m_dialogs;
};

} // namespace oszibel
