#pragma once

#include "app/TForm4.h"
#include "computation/PictureComputation.h"
#include "picture/Canvas.h"
#include "picture/PictureSize.h"
#include "tests/support/Ink.h"
#include "tests/support/ProgramFixture.h"

#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <optional>

namespace oszibel::testing {

// The program with its control window hidden, working in a folder of its own, so that the
// point file "temp.txt" lands there.
class PictureWindowFixture : public ProgramTest
{
protected:
    explicit PictureWindowFixture(const QString &decimalSeparator = QStringLiteral(","),
                                  bool showControlWindow = false)
        : ProgramTest(ProgramSetup {.decimalSeparator = decimalSeparator,
                                    .showControlWindow = showControlWindow})
    { }

    // What the screen shows of a picture window's image: the pixels the window system was
    // given, once the paints the window has asked for are done, over the part of the image
    // that the window shows (on the headless platform's small screen it scrolls). The window's
    // own image may differ from them when the window forgets to paint.
    static QImage onScreen(ImageForm &window)
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const QWidget *viewport = window.imageArea()->viewport();
        const QRect shown(viewport->mapTo(&window, QPoint()), viewport->size());
        return window.screen()
            ->grabWindow(window.winId())
            .toImage()
            .copy(shown)
            .convertToFormat(QImage::Format_RGB32);
    }
    // The same part of a picture.
    static QImage shownPart(const ImageForm &window, const QImage &picture)
    {
        const QScrollArea &area = *window.imageArea();
        const QPoint scrolled(area.horizontalScrollBar()->value(),
                              area.verticalScrollBar()->value());
        return picture.copy(QRect(scrolled, area.viewport()->size()))
            .convertToFormat(QImage::Format_RGB32);
    }

    // The picture "Bild" gives for a set, made without any window.
    static QImage stillPicture(CurveKind kind, CurveParameters parameters)
    {
        Canvas canvas(PictureWidth, PictureHeight);
        computePictureDirectly(kind, parameters, std::nullopt, canvas);
        return canvas.image();
    }

    // Lets the event loop run until the window has no picture in the making.
    static bool waitForPicture(const TForm4 &window, int milliseconds = 60000)
    {
        return waitFor([&window] { return !window.computing(); }, milliseconds);
    }
};

} // namespace oszibel::testing
