// Where the windows open on a desktop of two screens, a large one and a small one (see
// DesktopTestMain.cpp); ctest runs this suite at QT_SCALE_FACTOR 1 and 2, at which the small
// screen has room for 640 x 360 pixels of the program's.

#include "tests/support/ProgramFixture.h"

#include "app/TForm2.h"
#include "app/TForm3.h"
#include "app/TForm4.h"
#include "app/TForm5.h"
#include "picture/PictureSize.h"
#include "platform/qt/QtDialogs.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <functional>

namespace oszibel {
namespace {

using testing::ProgramTest;

class ScreenPlacement : public ProgramTest
{
protected:
    // The control window moved to a screen, as the user may have done before a command.
    void putControlWindowOn(QScreen *screen)
    {
        form.setScreen(screen);
        form.move(screen->availableGeometry().topLeft() + QPoint(40, 30));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        ASSERT_EQ(form.screen(), screen);
    }
};

// Each command's window opens on the control window's screen, whole inside the area that
// screen has for windows, its title bar too; the picture windows are made smaller where the
// screen is smaller than their picture and then scroll.
TEST_F(ScreenPlacement, WindowsOpenWholeOnTheControlWindowsScreen)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2);
    selectWithStartValues(QStringLiteral("Sinus"));
    p.Loops = 4; // little to compute, little to play
    const struct
    {
        const char *name;
        Form *window;
        std::function<void()> command;
    } commands[] = {
        {"Bild", program.Form4.get(),
         [&] {
             form.SpeedButton3Click();
         }},
        {"Bildgenerierung", program.Form2.get(),
         [&] {
             form.SpeedButton7Click();
         }},
        {"Audio", program.Form3.get(),
         [&] {
             form.SpeedButton8Click();
         }},
        {"Audio speichern", program.Form5.get(),
         [&] {
             dialogs.cancelFileName();
             form.Button1Click();
         }},
    };
    for (QScreen *screen : screens) {
        SCOPED_TRACE(screen->name().toStdString());
        putControlWindowOn(screen);
        const QRect available = screen->availableGeometry();
        for (const auto &c : commands) {
            SCOPED_TRACE(c.name);
            c.command();
            ASSERT_TRUE(c.window->isVisible());
            EXPECT_EQ(c.window->screen(), screen);
            EXPECT_TRUE(available.contains(c.window->frameGeometry()))
                << "frame " << c.window->frameGeometry().x() << "," << c.window->frameGeometry().y()
                << " " << c.window->frameGeometry().width() << "x"
                << c.window->frameGeometry().height();
            c.window->close();
        }
        EXPECT_TRUE(errorTexts().isEmpty()) << errorTexts().join(u'\n').toStdString();
    }
}

// The picture windows show their picture pixel for pixel: where the screen has room, at its
// size without scroll bars; where it has not, in a smaller window that scrolls over all of it.
// The picture itself stays as large as ever.
TEST_F(ScreenPlacement, PictureWindowsScrollOverTheWholePicture)
{
    const QSize picture(PictureWidth, PictureHeight);
    for (QScreen *screen : QGuiApplication::screens()) {
        SCOPED_TRACE(screen->name().toStdString());
        putControlWindowOn(screen);
        const QSize room = screen->availableGeometry().size();
        for (ImageForm *window : {static_cast<ImageForm *>(program.Form2.get()),
                                  static_cast<ImageForm *>(program.Form4.get())}) {
            SCOPED_TRACE(window->windowTitle().toStdString());
            window->showForm();
            QApplication::processEvents();
            QScrollArea *area = window->imageArea();
            // The picture window's bar under the image keeps its height.
            const int bar = window->height() - area->height();
            // With the frame (2 pixels each side here) the picture fits only on the large
            // screen at scale 1.
            const bool fits = room.width() >= picture.width() + 4
                && room.height() >= picture.height() + bar + 4;
            EXPECT_EQ(area->widget()->size(), picture) << "every pixel on a pixel of the screen";
            EXPECT_EQ(window->picture().size(), picture);
            EXPECT_EQ(area->size() == picture, fits);
            EXPECT_EQ(window->width(), area->width());
            const bool scrolls = area->horizontalScrollBar()->maximum() > 0
                || area->verticalScrollBar()->maximum() > 0;
            EXPECT_EQ(scrolls, !fits);
            if (scrolls) {
                // The scroll bars reach every corner of the picture.
                EXPECT_EQ(area->horizontalScrollBar()->maximum(),
                          std::max(0, picture.width() - area->viewport()->width()));
                EXPECT_EQ(area->verticalScrollBar()->maximum(),
                          std::max(0, picture.height() - area->viewport()->height()));
            }
            window->close();
        }
    }
}

// A panel taller than the column makes the control window grow downwards; near the bottom of
// the screen it moves up as far as it must, so that it stays whole on the screen.
TEST_F(ScreenPlacement, ControlWindowGrowingDownStaysOnTheScreen)
{
    QScreen *desktop = QGuiApplication::screens().constFirst();
    putControlWindowOn(desktop);
    const QRect available = desktop->availableGeometry();
    const int nearTheBottom = available.bottom() - form.frameGeometry().height() - 5;
    form.move(available.left() + 100, nearTheBottom);
    QApplication::processEvents();
    ASSERT_TRUE(available.contains(form.frameGeometry()));
    const int left = form.frameGeometry().left();

    pickSelectorItem(QStringLiteral("Anleitung"));
    QApplication::processEvents();
    EXPECT_EQ(form.height(), 377);
    EXPECT_TRUE(available.contains(form.frameGeometry()))
        << form.frameGeometry().top() << " to " << form.frameGeometry().bottom();
    EXPECT_EQ(form.frameGeometry().bottom(), available.bottom()) << "moved no further than needed";
    EXPECT_EQ(form.frameGeometry().left(), left) << "nor sideways";
}

// The instructions are taller than the rest of the window. Where the screen has room they stand
// as designed; on a screen too low for them (the small one at scale 2) they scroll in a shorter
// memo and the window fits the screen, its column as designed.
TEST_F(ScreenPlacement, InstructionsFitALowScreen)
{
    for (QScreen *screen : QGuiApplication::screens()) {
        SCOPED_TRACE(screen->name().toStdString());
        putControlWindowOn(screen);
        const QRect available = screen->availableGeometry();
        const int room = available.height() - (form.frameGeometry().height() - form.height());
        const int expected = std::min(377, room);
        ASSERT_GE(expected, 345) << "the column itself does not fit";

        pickSelectorItem(QStringLiteral("Anleitung"));
        QApplication::processEvents();
        ASSERT_TRUE(form.Memo1->isVisible());
        EXPECT_EQ(form.Memo1->geometry(), QRect(120, 0, 217, expected));
        EXPECT_EQ(form.height(), expected);
        EXPECT_TRUE(available.contains(form.frameGeometry()))
            << form.frameGeometry().top() << " to " << form.frameGeometry().bottom();
        EXPECT_EQ(form.SpeedButton9->geometry(), QRect(0, 320, 113, 25));
        EXPECT_EQ(form.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

        // Another kind shows its panel at its designed height.
        pickSelectorItem(QStringLiteral("Lissajou"));
        QApplication::processEvents();
        EXPECT_EQ(form.height(), 353);
    }
}

} // namespace
} // namespace oszibel
