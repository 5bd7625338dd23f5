#include "app/TForm3.h"
#include "tests/audiowindows/AudioWindowFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>

namespace oszibel {
namespace {

using testing::AudioWindowFixture;
using testing::ScriptedDialogs;

const QString FirstLine = QStringLiteral("Bitte auf Kreiere klicken!");
const QString SecondLine = QStringLiteral("um zu loeschen bitte klicken!");

class AudioWindow : public AudioWindowFixture
{
protected:
    TForm3 &form() { return *program.Form3; }
    PointMemo &memo() { return *program.Form3->Memo1; }
};

TEST_F(AudioWindow, CreatedHiddenWithItsDesignedLook)
{
    EXPECT_FALSE(form().isVisible());
    EXPECT_EQ(form().windowTitle(), "Audio");
    EXPECT_TRUE(form().windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(form().size(), QSize(305, 289));
    EXPECT_EQ(memo().frameShape(), QFrame::NoFrame);
    EXPECT_EQ(memo().verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(lines(memo()), (std::vector<QString> {FirstLine, SecondLine}));
    EXPECT_FALSE(form().Timer1->isActive()) << "nothing to hide yet";
    EXPECT_EQ(form().Timer1->interval(), 1);
    // The counter start of the creation handler with Loops still 0.
    EXPECT_EQ(program.parameters.Loops, 0);
    EXPECT_EQ(program.parameters.Counter, 0.0);
}

TEST_F(AudioWindow, AudioCommandListsPlaysAndHidesAgain)
{
    struct Case
    {
        const char *kind;
        QString firstPoint;
        QString lastPoint;
        std::size_t imageSize;
    };
    const Case cases[] = {
        {"Sinus", "-499  von 500 x:-499 y:-66", "500  von 500 x:500 y:64", 4046},
        {"Lissajou", "-499  von 500 x:-66 y:-66", "500  von 500 x:64 y:64", 8046},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        memo().clear();
        player.played.clear();
        // Through the control window: its panel's start values, the "Audio" command.
        QComboBox &selector = *program.Form1->ComboBox1;
        selector.setCurrentIndex(selector.findText(QString::fromUtf8(c.kind)));
        program.Form1->ComboBox1Change(); // what picking an item runs
        ASSERT_EQ(program.Form1->selectorText(), QString::fromUtf8(c.kind));
        const auto cursors = cursorsWhenLinesArrive(memo());
        int linesWhilePlaying = -1;
        player.onPlay = [&] {
            linesWhilePlaying = memo().lineCount();
        };
        program.Form1->SpeedButton8Click();

        EXPECT_TRUE(dialogs.boxes().empty());
        ASSERT_EQ(memo().lineCount(), 1000);
        EXPECT_EQ(memo().lineText(0), c.firstPoint);
        EXPECT_EQ(memo().lineText(999), c.lastPoint);
        EXPECT_EQ(linesWhilePlaying, 1000) << "the lines come before the sound";
        ASSERT_EQ(player.played.size(), 1u);
        const std::vector<std::uint8_t> &image = player.played[0].image;
        ASSERT_EQ(image.size(), c.imageSize);
        EXPECT_EQ(field32(image, 42), c.imageSize - 46);
        EXPECT_EQ(*cursors, std::vector<bool> {true}) << "wait cursor while computing";
        EXPECT_TRUE(player.played[0].waitCursor) << "wait cursor while playing";
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);

        EXPECT_TRUE(form().isVisible());
        EXPECT_TRUE(waitFor([&] { return !form().isVisible(); })) << "the timer hides it";
    }
}

// The timer has work only right after the window has appeared, whether the show handler
// played a sound or failed; an idle program with the window hidden is not woken by it.
TEST_F(AudioWindow, TheTimerRunsOnlyToHideTheWindow)
{
    struct Case
    {
        const char *name;
        double steps;
        std::size_t boxes;
    };
    const Case cases[] = {
        {"sound played", 1.0, 0},
        {"show handler failed", 0.0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clearRecords();
        selectWithStartValues("Sinus");
        program.parameters.Loops = 4;
        program.parameters.Steps = c.steps;
        ASSERT_FALSE(form().Timer1->isActive());
        form().showForm();
        EXPECT_EQ(dialogs.boxes().size(), c.boxes);
        EXPECT_TRUE(form().isVisible());
        EXPECT_TRUE(form().Timer1->isActive());
        ASSERT_TRUE(waitFor([&] { return !form().isVisible(); })) << "the timer hides it";
        EXPECT_FALSE(form().Timer1->isActive()) << "and rests again";
        QTest::qWait(20);
        EXPECT_FALSE(form().isVisible());
        EXPECT_FALSE(form().Timer1->isActive());
    }
}

TEST_F(AudioWindow, GenerationsAccumulateUntilTheMemoIsClicked)
{
    selectWithStartValues("Sinus");
    program.parameters.Loops = 4;
    form().showForm();
    ASSERT_TRUE(waitFor([&] { return !form().isVisible(); }));
    program.parameters.Loops = 4; // as the command re-reads the field
    form().showForm();
    EXPECT_EQ(
        lines(memo()),
        (std::vector<QString> {FirstLine, SecondLine, "-1  von 2 x:-1 y:-2", "0  von 2 x:0 y:0",
                               "1  von 2 x:1 y:2", "2  von 2 x:2 y:3", "-1  von 2 x:-1 y:-2",
                               "0  von 2 x:0 y:0", "1  von 2 x:1 y:2", "2  von 2 x:2 y:3"}));

    QTest::mouseClick(memo().viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(memo().lineCount(), 0);
    QTest::mouseClick(memo().viewport(), Qt::RightButton, {}, QPoint(20, 20));
    ASSERT_TRUE(waitFor([&] { return !form().isVisible(); }));

    program.parameters.Loops = 2;
    form().showForm();
    EXPECT_EQ(lines(memo()), (std::vector<QString> {"0  von 1 x:0 y:0", "1  von 1 x:1 y:2"}));
}

TEST_F(AudioWindow, FractionalCounterUsesTheUsersSeparator)
{
    selectWithStartValues("Sinus");
    program.parameters.Loops = 2;
    program.parameters.Steps = 0.5;
    memo().clear();
    form().showForm();
    EXPECT_EQ(lines(memo()),
              (std::vector<QString> {"-0,5  von 1 x:0 y:-1", "0  von 1 x:0 y:0",
                                     "0,5  von 1 x:0 y:1", "1  von 1 x:1 y:2"}));
}

TEST_F(AudioWindow, ErrorsKeepTheLinesSoFarAndPlayNothing)
{
    struct Case
    {
        const char *name;
        double steps;
        bool fade;
        QString message;
        int pointLines;
    };
    const Case cases[] = {
        {"Steps 0", 0.0, false, "Steps muss größer als 0 sein.", 0},
        {"fade at t = 0", 1.0, true, "Floating point division by zero.", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clearRecords();
        selectWithStartValues("Sinus");
        program.parameters.Loops = 4;
        program.parameters.Steps = c.steps;
        program.parameters.FadeOn = c.fade;
        program.parameters.Fade1 = 1.0;
        form().showForm();
        ASSERT_EQ(dialogs.boxes().size(), 1u);
        EXPECT_EQ(dialogs.boxes()[0].kind, ScriptedDialogs::Box::Kind::Error);
        EXPECT_EQ(dialogs.boxes()[0].text, c.message);
        EXPECT_EQ(memo().lineCount(), 2 + c.pointLines);
        EXPECT_TRUE(player.played.empty());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(form().isVisible()) << "the window appears anyway";
        ASSERT_TRUE(waitFor([&] { return !form().isVisible(); }));
    }
}

TEST_F(AudioWindow, MillionLinesAreShownAtTheBottom)
{
    selectWithStartValues("Lissajou");
    program.parameters.Loops = 1000000;
    form().showForm();
    ASSERT_EQ(memo().lineCount(), 1000002);
    EXPECT_EQ(memo().lineText(1000001), "500000  von 500000 x:-64 y:-64");
    QCoreApplication::processEvents();
    EXPECT_EQ(memo().verticalScrollBar()->value(), memo().verticalScrollBar()->maximum());
    EXPECT_GT(memo().verticalScrollBar()->maximum(), 0);
    EXPECT_TRUE(memo().viewport()->rect().contains(memo().lineRect(1000001)))
        << "the last line is in view, whole";

    QTest::mouseClick(memo().viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(memo().lineCount(), 0);
}

// The memo keeps the lines of every generation until it is clicked: generations of a million
// points each cost it a few kilobytes, and every line shows what its generation computed.
TEST_F(AudioWindow, GenerationsOfMillionsOfPointsCostTheMemoAFewKilobytes)
{
    selectWithStartValues("Sinus");
    for (int run = 0; run < 3; ++run) {
        program.parameters.Loops = 1000000;
        program.parameters.Frequency1 = 1.0 + run;
        form().showForm();
        ASSERT_TRUE(waitFor([&] { return !form().isVisible(); }));
    }
    ASSERT_EQ(player.played.size(), 3u);
    ASSERT_EQ(memo().lineCount(), 3000002);
    EXPECT_LT(memo().lines().memoryBytes(), 200000u);
    // sin(90 degrees times the run's frequency) at t = 90 of each run; the middle run's line
    // lies between two of the points the memo keeps.
    EXPECT_EQ(memo().lineText(2 + 499999 + 90), "90  von 500000 x:90 y:100");
    EXPECT_EQ(memo().lineText(2 + 1000000 + 499999 + 45), "45  von 500000 x:45 y:100");
    EXPECT_EQ(memo().lineText(3000001), "500000  von 500000 x:500000 y:-87");
}

// Without a sound device (none, a busy one, one that fails) the window appears as with sound,
// with its lines, and stays with one line that says why nothing is heard, until the user
// closes it; meanwhile the other windows take input. No box. A sound that plays again later
// hides the window as ever, without that line.
TEST_F(AudioWindow, WithoutASoundDeviceTheWindowStaysAndSaysSo)
{
    player.failAsWithoutDevice();
    const struct
    {
        const char *name;
        std::function<void()> end;
        bool upBefore; // the window was still on the screen when "Audio" was pressed
    } cases[] = {
        {"closed", [&] { form().close(); }, false},
        {"Escape", [&] { QTest::keyClick(form().Memo1, Qt::Key_Escape); }, false},
        {"the window still up from the last time", [&] { form().close(); }, true},
    };
    QComboBox &selector = *program.Form1->ComboBox1;
    selector.setCurrentIndex(selector.findText(QStringLiteral("Sinus")));
    program.Form1->ComboBox1Change();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.upBefore) {
            program.Form1->SpeedButton8Click();
            ASSERT_TRUE(form().Label1->isVisible());
        }
        memo().clear();
        player.played.clear();

        program.Form1->SpeedButton8Click();

        EXPECT_TRUE(dialogs.boxes().empty());
        EXPECT_EQ(memo().lineCount(), 1000);
        EXPECT_EQ(player.played.size(), 1u) << "the sound was offered to the player";
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(form().isVisible());
        EXPECT_TRUE(form().Label1->isVisible());
        EXPECT_EQ(form().Label1->text(), QStringLiteral("Kein Audiogerät – nur Berechnung"));
        EXPECT_EQ(form().windowTitle(), QStringLiteral("Audio"));
        EXPECT_EQ(form().size(), QSize(305, 289));
        QCoreApplication::processEvents();
        EXPECT_TRUE(memo().viewport()->rect().contains(memo().lineRect(999)))
            << "the last line went out of view under the line above";
        EXPECT_FALSE(form().Timer1->isActive());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the other windows still wait";
        QTest::qWait(50);
        EXPECT_TRUE(form().isVisible()) << "it went before it could be read";

        c.end();
        EXPECT_FALSE(form().isVisible());
    }

    player.failAsWithoutDevice(false);
    program.Form1->SpeedButton8Click();
    EXPECT_EQ(player.played.size(), 2u);
    EXPECT_FALSE(form().Label1->isVisible());
    EXPECT_TRUE(waitFor([&] { return !form().isVisible(); })) << "the timer hides it";
    EXPECT_TRUE(dialogs.boxes().empty());
}

// A sound as long as an hour: the program must not be stuck in it.
class LongSound : public AudioWindowFixture
{
protected:
    LongSound() { player.playUntilStopped(); }

    TForm3 &form() { return *program.Form3; }
};

// Closing the audio window while its sound plays, or pressing Escape in it, ends the sound at
// once; the "Audio" command then ends as after a sound that has run to its end: the lines are
// there, the window is shown and its timer hides it. Meanwhile the window is up and the only
// one that takes input, and events are handled.
TEST_F(LongSound, ClosingOrEscapeEndsTheSound)
{
    struct Case
    {
        const char *name;
        std::function<void(TForm3 &)> end;
        bool upBefore; // the window was still on the screen when "Audio" was pressed
    };
    const auto close = [](TForm3 &f) {
        f.close();
    };
    // Typed where the keyboard is: in the memo.
    const auto escape = [](TForm3 &f) {
        QTest::keyClick(f.Memo1, Qt::Key_Escape);
    };
    const Case cases[] = {
        {"closing the window", close, false},
        {"Escape", escape, false},
        {"Escape, the window still up from before", escape, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.upBefore)
            form().show();
        player.played.clear();
        player.stopped = 0;
        player.ranOut = 0;
        // Through the control window: the "Sinus" panel's start values, 1000 points.
        QComboBox &selector = *program.Form1->ComboBox1;
        selector.setCurrentIndex(selector.findText(QStringLiteral("Sinus")));
        program.Form1->ComboBox1Change();
        bool upWhilePlaying = false;
        bool othersBlocked = false;
        int linesWhilePlaying = 0;
        // The user acts once the sound has begun, through the event loop.
        player.onPlay = [&] {
            QMetaObject::invokeMethod(
                &form(),
                [&] {
                    upWhilePlaying = form().isVisible() && form().playing();
                    othersBlocked = QApplication::activeModalWidget() == &form();
                    linesWhilePlaying = form().Memo1->lineCount();
                    c.end(form());
                },
                Qt::QueuedConnection);
        };
        const int linesBefore = form().Memo1->lineCount();

        program.Form1->SpeedButton8Click();

        EXPECT_EQ(player.played.size(), 1u);
        EXPECT_EQ(player.stopped, 1) << "the sound was not stopped";
        EXPECT_EQ(player.ranOut, 0);
        EXPECT_TRUE(upWhilePlaying);
        EXPECT_TRUE(othersBlocked) << "the other windows took input while the sound played";
        EXPECT_EQ(linesWhilePlaying, linesBefore + 1000) << "the lines come before the sound";
        EXPECT_FALSE(form().playing());
        EXPECT_TRUE(dialogs.boxes().empty());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(form().isVisible()) << "shown as after a sound that ended by itself";
        EXPECT_TRUE(waitFor([&] { return !form().isVisible(); })) << "and hidden by the timer";
        EXPECT_FALSE(form().Timer1->isActive());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

} // namespace
} // namespace oszibel
