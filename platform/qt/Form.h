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

    // Shows the window: runs FormShow when it was hidden (a failure is reported in the error
    // box and the window appears all the same), then shows, raises and activates it, and then
    // runs FormShown, reported the same way.
    void showForm();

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
