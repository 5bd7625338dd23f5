#pragma once

#include <QWidget>

namespace oszibel {

class LiveScreen;

// The oscilloscope's screen in its window: the live screen's picture, one of its pixels on
// each of the display's, also where a pixel of the window is two of the display's.
class ScopeView : public QWidget
{
    Q_OBJECT

public:
    ScopeView(LiveScreen &screen, QWidget *parent);

    // The screen's size in the display's pixels.
    QSize displayPixels() const;
    // Makes the live screen the view's size in the display's pixels, when it is not.
    void fitScreen();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    LiveScreen &m_screen;
};

} // namespace oszibel
