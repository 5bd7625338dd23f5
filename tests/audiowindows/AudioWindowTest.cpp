#include "AudioWindowFixture.h"
#include "TForm3.h"

#include <QComboBox>
#include <QScrollBar>
#include <QTimer>
#include <QtTest/QTest>

namespace oszibel {
namespace {

using testing::AudioWindowFixture;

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
    EXPECT_TRUE(form().Timer1->isActive());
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
    const QModelIndex last = memo().model()->index(1000001, 0);
    EXPECT_TRUE(memo().viewport()->rect().intersects(memo().visualRect(last)));

    QTest::mouseClick(memo().viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(memo().lineCount(), 0);
}

} // namespace
} // namespace oszibel
