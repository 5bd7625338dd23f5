#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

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
    // box and the window appears all the same), places it on the screen, then shows, raises
    // and activates it, and then runs FormShown, reported the same way. A visible window is
    // only raised, unless asked to work again.
    void showForm(WhenVisible whenVisible = WhenVisible::OnlyRaise);

    // The window on whose screen this one opens (the control window for the others); without
    // one it opens on the primary screen.
    void setPlacementAnchor(const QWidget *anchor) { m_anchor = anchor; }

    // Places the window in the middle of its screen's available area, made smaller to fit in
    // it where the window can be resized, and with its frame's top left corner, and so its
    // title bar, inside it in any case.
    void placeOnScreen();

    // Where a window of `size`, framed by `frame`, goes in `available`: centred, shrunk to
    // `fitted` (what the window makes of the room left inside its frame), the frame's top left
    // corner never above or left of the area. The result is the frame's rectangle.
    static QRect placement(const QRect &available, const QMargins &frame, const QSize &fitted);

    // Moves a window that has grown past the edge of its screen's available area back inside.
    void keepOnScreen();

protected:
    virtual void FormShow() { }
    // Work that the user should be able to watch and end runs here, once the window that its
    // show handler prepared is on the screen.
    virtual void FormShown() { }
    // The client size the window takes when only `room` is left for it on the screen. A
    // window that cannot be resized keeps its size.
    virtual QSize sizeWithin(const QSize &room) const;
    // The client size that the available area of the window's screen has room for beside the
    // window's frame; nothing while no screen is known.
    std::optional<QSize> roomOnScreen() const;
    Dialogs &dialogs() const { return m_dialogs; }
    bool event(QEvent *event) override;

private:
    QScreen *placementScreen() const;
    QMargins expectedFrame() const;
    void placeAgainIfFramed();
    void moveFrameTo(const QPoint &topLeft);

    Dialogs &m_dialogs;
    QPointer<const QWidget> m_anchor;
    // Shown but not yet placed with the frame the window manager gave it.
    bool m_placeWhenFramed = false;
};

} // namespace oszibel
