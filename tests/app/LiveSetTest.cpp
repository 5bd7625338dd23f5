// The live windows are told the set that the next command would take from the fields, at every
// change that gives a new one, and nothing for a change that gives none.
#include "tests/support/ProgramFixture.h"

#include "app/CurveSession.h"
#include "values/ValueFile.h"

#include <QLineEdit>
#include <QToolButton>

#include <vector>

namespace oszibel {
namespace {

using testing::ProgramTest;

class LiveSetTest : public ProgramTest
{
protected:
    LiveSetTest()
    {
        QObject::connect(&program.live, &LiveSets::changed,
                         [this](const LiveSet &set) { told.push_back(set); });
    }

    // What "Bild" would compute from, taken from the real refresh on a copy of the program's
    // set, so that the live set is compared with the command and not with itself.
    LiveSet setOfRefresh()
    {
        const CurveParameters saved = p;
        form.RefreshParameters();
        LiveSet set {program.kind(), p};
        p = saved;
        set.parameters.Counter = 0.0;
        set.parameters.X = 0;
        set.parameters.Y = 0;
        set.parameters.KindChanged = false;
        return set;
    }

    std::vector<LiveSet> told;
};

TEST_F(LiveSetTest, AKindSwitchTellsThePanelsWholeSet)
{
    pickSelectorItem(QStringLiteral("Lissajou"));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told.back().kind, CurveKind::Lissajou);
    EXPECT_EQ(told.back().parameters.Loops, 1000);
    EXPECT_EQ(told.back().parameters.Amplitude2, 100);
    EXPECT_EQ(told.back(), setOfRefresh());
    // Told before any command ran: the shared set itself is still untouched.
    EXPECT_EQ(p.Loops, 0);
}

TEST_F(LiveSetTest, EveryTypedValueIsToldAsTheCommandWouldTakeIt)
{
    pickSelectorItem(QStringLiteral("Lissajou"));
    told.clear();
    replaceText(form.Edit37, QStringLiteral("3"));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told.back().parameters.Frequency2, 3.0);
    EXPECT_EQ(told.back(), setOfRefresh());

    // Loops is re-read by every command, so the live set has the field's whole value even
    // after a picture halved the shared one.
    replaceText(form.Edit32, QStringLiteral("300"));
    EXPECT_EQ(told.size(), 4u); // 3, 30, 300
    EXPECT_EQ(told.back().parameters.Loops, 300);
    p.Loops = 150;
    replaceText(form.Edit34, QStringLiteral("7"));
    EXPECT_EQ(told.back().parameters.Loops, 300);
    EXPECT_EQ(told.back().parameters.Amplitude1, 7);
}

TEST_F(LiveSetTest, ATextThatDoesNotConvertKeepsTheLastSet)
{
    pickSelectorItem(QStringLiteral("Sinus"));
    replaceText(form.Edit9, QStringLiteral("250"));
    const LiveSet last = told.back();
    const std::size_t count = told.size();

    deleteAll(form.Edit9);
    replaceText(form.Edit10, QStringLiteral("x"));
    EXPECT_EQ(told.size(), count);
    EXPECT_EQ(program.live.current(), last);
    // The control window's own boxes still say what did not convert.
    EXPECT_EQ(errorTexts().size(), 2);

    // Typing the same value again gives no new set.
    replaceText(form.Edit9, QStringLiteral("250"));
    EXPECT_EQ(told.size(), count);
}

TEST_F(LiveSetTest, AfterASwitchOneBadFieldOfThePanelGivesNoSet)
{
    pickSelectorItem(QStringLiteral("Sinus"));
    deleteAll(form.Edit11);
    pickSelectorItem(QStringLiteral("Lissajou"));
    told.clear();
    // The first command after a switch re-reads the whole panel, which fails on the phase.
    pickSelectorItem(QStringLiteral("Sinus"));
    EXPECT_TRUE(told.empty());
    replaceText(form.Edit11, QStringLiteral("1"));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told.back().kind, CurveKind::Sinus);
    EXPECT_EQ(told.back().parameters.Phase1, 1.0);
}

TEST_F(LiveSetTest, ALoadedFileIsToldWithItsFade)
{
    ValueFileContent content;
    content.kindText = "Sinus";
    content.parameters.Loops = 400;
    content.parameters.Steps = 2;
    content.parameters.Amplitude1 = 90;
    content.parameters.Frequency1 = 4;
    content.parameters.Fade1 = 3;
    content.parameters.PenWidth = 3;
    content.parameters.FadeOn = true;
    const QString file = folderPath("live.osz");
    WriteValueFile(file.toStdString(), content, ",");

    dialogs.confirmFileName(file);
    click(form.SpeedButton6);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told.back().kind, CurveKind::Sinus);
    EXPECT_EQ(told.back().parameters.Loops, 400);
    EXPECT_TRUE(told.back().parameters.FadeOn);
    EXPECT_EQ(told.back(), setOfRefresh());
}

TEST_F(LiveSetTest, NoKindGivesNoSet)
{
    pickSelectorItem(QStringLiteral("Lissajou"));
    told.clear();
    pickSelectorItem(QStringLiteral("Anleitung"));
    click(form.SpeedButton2); // "Reset" ends with no kind chosen
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(program.live.current()->kind, CurveKind::Lissajou);
}

} // namespace
} // namespace oszibel
