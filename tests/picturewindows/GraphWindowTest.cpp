#include "tests/picturewindows/PictureWindowFixture.h"

#include "app/TForm2.h"
#include "curve/CounterLoop.h"
#include "curve/Errors.h"

#include <QTest>
#include <QTimer>

#include <algorithm>
#include <string>

namespace oszibel::testing {
namespace {

constexpr int MiddleColumn = 504;
constexpr int MiddleRow = 376;

QString graphCaption(const char *kind, const char *x, const char *y, const char *counter)
{
    return QStringLiteral("Graph von: Art: ") + QString::fromUtf8(kind) + QStringLiteral("; x: ")
        + QString::fromUtf8(x) + QStringLiteral("; y: ") + QString::fromUtf8(y)
        + QStringLiteral("; Zählvariable: ") + QString::fromUtf8(counter);
}

class GraphWindow : public PictureWindowFixture
{
protected:
    explicit GraphWindow(const QString &separator = QStringLiteral(","))
        : PictureWindowFixture(separator)
    { }

    // Ticks by hand, as the timer would, until the timer is off; returns how many ran.
    int tickToTheEnd(int limit = 100000)
    {
        int ticks = 0;
        while (form.Timer1->isActive() && ticks < limit) {
            form.Timer1Timer();
            ++ticks;
        }
        return ticks;
    }

    TForm2 &form = *program.Form2;
};

struct SeparatorCase
{
    const char *name;
    QString separator;
    const char *counter; // after two ticks of half steps
};

class GraphWindowSeparator : public GraphWindow, public ::testing::WithParamInterface<SeparatorCase>
{
protected:
    GraphWindowSeparator()
        : GraphWindow(GetParam().separator)
    { }
};

TEST_F(GraphWindow, StartsIdleWithAWhiteImage)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Graph"));
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.size(), QSize(1009, 753));
    EXPECT_TRUE(isWhite(form.picture()));
    EXPECT_EQ(form.Timer1->interval(), 10);
    EXPECT_FALSE(form.Timer1->isActive());
    EXPECT_EQ(form.cursor().shape(), Qt::CrossCursor);
}

TEST_F(GraphWindow, ShowingStartsTheAnimationAndEachTickShowsThePreviousValues)
{
    selectWithStartValues(QStringLiteral("Lissajou"));
    form.showForm();
    EXPECT_EQ(form.windowTitle(), graphCaption("Lissajou", "0", "0", "0"));
    EXPECT_TRUE(form.Timer1->isActive());
    EXPECT_EQ(p.Counter, -500.0);
    EXPECT_EQ(p.Loops, 500);

    form.Timer1Timer();
    EXPECT_EQ(form.windowTitle(), graphCaption("Lissajou", "0", "0", "-500"));
    EXPECT_EQ(p.Counter, -499.0);
    EXPECT_EQ(p.X, -66);
    form.Timer1Timer();
    EXPECT_EQ(form.windowTitle(), graphCaption("Lissajou", "-66", "-66", "-499"));

    EXPECT_EQ(tickToTheEnd(), 998) << "1000 ticks in all";
    EXPECT_FALSE(form.Timer1->isActive());
    EXPECT_EQ(p.Counter, 500.0);
    EXPECT_EQ(p.X, 64);
    EXPECT_EQ(form.windowTitle(), graphCaption("Lissajou", "66", "66", "499"))
        << "the caption still shows the values from before the last tick";
    EXPECT_TRUE(isInked(form.picture(), MiddleColumn + 64, MiddleRow + 64));
    EXPECT_TRUE(isInked(form.picture(), MiddleColumn - 66, MiddleRow - 66));
    EXPECT_FALSE(isInked(form.picture(), MiddleColumn + 10, MiddleRow - 10));
}

// Each tick's point reaches the screen, not only the window's own image.
TEST_F(GraphWindow, EveryPointReachesTheScreen)
{
    selectWithStartValues(QStringLiteral("Lissajou"));
    form.showForm();
    form.Timer1->stop(); // ticked by hand below, and painted in between
    ASSERT_TRUE(isWhite(onScreen(form)));
    for (int tick = 0; tick < 50; ++tick)
        form.Timer1Timer();
    ASSERT_FALSE(isWhite(form.picture()));
    EXPECT_EQ(onScreen(form), shownPart(form, form.picture()));
}

TEST_P(GraphWindowSeparator, FractionalCountersUseTheUsersSeparator)
{
    selectWithStartValues(QStringLiteral("Sinus"));
    p.Steps = 0.5;
    form.showForm();
    form.Timer1Timer();
    form.Timer1Timer();
    EXPECT_EQ(form.windowTitle(), graphCaption("Sinus", "-500", "-65", GetParam().counter));
    EXPECT_EQ(tickToTheEnd(), 1998) << "twice the ticks of a whole step";
}

INSTANTIATE_TEST_SUITE_P(Separators, GraphWindowSeparator,
                         ::testing::Values(SeparatorCase {"Comma", QStringLiteral(","), "-499,5"},
                                           SeparatorCase {"Point", QStringLiteral("."), "-499.5"}),
                         [](const ::testing::TestParamInfo<SeparatorCase> &row) {
                             return std::string(row.param.name);
                         });

TEST_F(GraphWindow, LineModeDrawsNoLineFromTheLaunchPoint)
{
    // Steps 3: the first tick lies above 1 - L; the point the launch left in X and Y is the
    // middle of the image, which a circle of radius 100 round it never comes near.
    selectWithStartValues(QStringLiteral("Lissajou"));
    p.Loops = 720;
    p.Steps = 3.0;
    p.Phase1 = 1.5707963267948966;
    p.Antialias = true;
    form.showForm();
    form.Timer1Timer();
    EXPECT_TRUE(isWhite(form.picture())) << "the first point only places the pen";
    tickToTheEnd();
    EXPECT_TRUE(isInked(form.picture(), MiddleColumn + 100, MiddleRow));
    for (int y = MiddleRow - 50; y <= MiddleRow + 50; ++y) {
        for (int x = MiddleColumn - 50; x <= MiddleColumn + 50; ++x)
            ASSERT_FALSE(isInked(form.picture(), x, y)) << x << "," << y;
    }
}

TEST_F(GraphWindow, NoKindCountsToTheEndAndDrawsNothing)
{
    selectWithStartValues(QStringLiteral("Anleitung"));
    p.Loops = 10;
    p.X = 5;
    p.Y = 6;
    form.showForm();
    EXPECT_EQ(tickToTheEnd(), 10);
    EXPECT_EQ(p.X, 5);
    EXPECT_EQ(p.Y, 6);
    EXPECT_TRUE(isWhite(form.picture()));
}

TEST_F(GraphWindow, AStepThatNeverReachesTheEndStartsNoTimer)
{
    for (const double steps : {0.0, -2.0}) {
        SCOPED_TRACE(steps);
        dialogs.clearRecords();
        selectWithStartValues(QStringLiteral("Sinus"));
        p.Steps = steps;
        form.hide();
        form.showForm();
        EXPECT_TRUE(form.isVisible());
        EXPECT_FALSE(form.Timer1->isActive());
        ASSERT_EQ(errorTexts().size(), 1);
        CurveParameters q = p;
        try {
            checkCounterSteps(q);
            ADD_FAILURE() << "not refused";
        } catch (const StepError &error) {
            EXPECT_EQ(errorTexts().front(), QString::fromStdString(error.what()) + u'.');
        }
        EXPECT_EQ(p.Loops, 1000) << "refused before the counter start";
    }
}

TEST_F(GraphWindow, ARefusedShowEndsTheAnimationBeforeIt)
{
    selectWithStartValues(QStringLiteral("Sinus"));
    form.showForm();
    form.Timer1Timer();
    form.Image1Click();
    ASSERT_FALSE(form.Timer1->isActive());
    form.hide();
    p.Steps = 0.0;
    form.showForm();
    EXPECT_EQ(errorTexts().size(), 1);
    EXPECT_FALSE(form.Timer1->isActive());
    form.Image1Click();
    EXPECT_FALSE(form.Timer1->isActive()) << "the paused animation is gone";
}

// The real timer: a failing tick shows the error box and the animation goes on, while the
// window is hidden too.
TEST_F(GraphWindow, TheTimerRunsOnPastAFailingTickAndWhileHidden)
{
    selectWithStartValues(QStringLiteral("Sinus"));
    p.Loops = 10;
    p.FadeOn = true;
    form.showForm();
    form.hide();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.Timer1->isActive(); }, 5000));
    EXPECT_EQ(p.Counter, 5.0);
    EXPECT_EQ(errorTexts(), QStringList {QStringLiteral("Floating point division by zero.")});
    // 100 sin(t degrees) / t rounds to 2 for every t from -4 to 5: all points lie at
    // column t + 5 of one row, and the one at t = 0 is missing.
    for (int t = -4; t <= 5; ++t)
        EXPECT_EQ(isInked(form.picture(), t + 5, MiddleRow + 2), t != 0) << "t = " << t;
}

// The error box of a failing tick is open for as long as the user takes, with an event loop
// of its own. Here every tick fails: while a box is open the timer rests and no tick runs,
// and when it closes the animation goes on to the end, one box per tick.
TEST_F(GraphWindow, OneErrorBoxAtATime)
{
    selectWithStartValues(QStringLiteral("modulierter Sinus"));
    p.Loops = 10;
    p.Frequency1 = 0.0;
    int open = 0;
    int deepest = 0;
    int boxesWithTimerRunning = 0;
    dialogs.onShow = [&](const QString &what) {
        if (what != QStringLiteral("error box"))
            return;
        ++open;
        deepest = std::max(deepest, open);
        // The user reads the box for a while; its event loop runs meanwhile.
        QTest::qWait(50);
        if (form.Timer1->isActive())
            ++boxesWithTimerRunning;
        --open;
    };
    form.showForm();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.Timer1->isActive(); }, 10000));
    EXPECT_EQ(deepest, 1) << "a box opened inside another box";
    EXPECT_EQ(boxesWithTimerRunning, 0);
    // Nine division faults and the invalid 0/0 at t = 0.
    EXPECT_EQ(errorTexts().size(), 10) << "every one of the ten ticks ran once and failed";
    EXPECT_EQ(p.Counter, 5.0);
}

TEST_F(GraphWindow, ClickingTheImagePausesAndResumes)
{
    selectWithStartValues(QStringLiteral("Sinus"));
    form.showForm();
    form.Timer1Timer();
    const QString caption = form.windowTitle();

    QTest::mouseClick(&form, Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_FALSE(form.Timer1->isActive());
    EXPECT_EQ(form.windowTitle(), caption + QStringLiteral(" PAUSE "));

    QTest::mouseClick(&form, Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_TRUE(form.Timer1->isActive());
    EXPECT_EQ(form.windowTitle(), caption + QStringLiteral(" PAUSE  PLAY "));

    form.Timer1Timer();
    EXPECT_EQ(form.windowTitle(), graphCaption("Sinus", "-499", "-66", "-499"))
        << "the next tick's caption replaces the marks";

    tickToTheEnd();
    const double end = p.Counter;
    const QString endCaption = form.windowTitle();
    form.Image1Click();
    EXPECT_FALSE(form.Timer1->isActive()) << "a finished animation does not start again";
    EXPECT_EQ(p.Counter, end);
    EXPECT_EQ(form.windowTitle(), endCaption);
}

TEST_F(GraphWindow, ShowingAgainStartsAnewFromTheCurrentLoops)
{
    selectWithStartValues(QStringLiteral("Sinus"));
    p.Loops = 20;
    form.showForm();
    tickToTheEnd();
    form.hide();
    form.clearImage();
    form.showForm();
    EXPECT_EQ(p.Loops, 5) << "the running value was halved again";
    EXPECT_EQ(p.Counter, -5.0);
    EXPECT_TRUE(form.Timer1->isActive());
}

} // namespace
} // namespace oszibel::testing
