#include "tests/support/ProgramFixture.h"

#include "app/TForm4.h"
#include "curve/Errors.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QToolButton>

namespace oszibel {
namespace {

using testing::ProgramFixture;
using testing::ProgramTest;

using RefreshTest = ProgramTest;
using Log = std::vector<std::string>;

// The "Loops" field first, every time; after a change of kind the whole panel in its own
// order; then KindChanged is cleared, also when nothing matched.
TEST_F(RefreshTest, OrdersAfterAChangeOfKindAndAfterwards)
{
    const struct
    {
        QString kind;
        Log first;
        Log later;
    } cases[] = {
        {"Sinus",
         {"Edit2Change", "Edit17Change", "Edit2Change", "Edit8Change", "Edit9Change",
          "Edit10Change", "Edit11Change", "Edit12Change", "Edit16Change", "CheckBox2Click",
          "CheckBox1Click"},
         {"Edit2Change"}},
        {"Lissajou",
         {"Edit32Change", "Edit43Change", "Edit32Change", "Edit33Change", "Edit34Change",
          "Edit35Change", "Edit36Change", "Edit37Change", "Edit38Change", "Edit39Change",
          "Edit40Change", "Edit41Change", "Edit42Change", "CheckBox4Click", "CheckBox6Click"},
         {"Edit32Change"}},
        {"modulierter Sinus",
         {"Edit45Change", "Edit45Change", "Edit59Change", "Edit60Change", "Edit49Change",
          "Edit62Change", "Edit63Change", "Edit55Change", "Edit64Change", "Edit66Change",
          "Edit68Change", "Edit69Change", "CheckBox7Click", "CheckBox8Click"},
         {"Edit45Change"}},
        {"Anleitung", {}, {}},
        {"Bitte auswählen:", {}, {}},
        {"sinus", {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        ProgramFixture f;
        f.form.setSelectorTextWithoutChange(c.kind);
        f.form.ComboBox1Change();
        f.form.RefreshParameters();
        EXPECT_EQ(f.log, c.first);
        EXPECT_FALSE(f.p.KindChanged);
        f.log.clear();
        f.form.RefreshParameters();
        EXPECT_EQ(f.log, c.later);
    }
}

// The first command after choosing "Sinus" without touching a field takes the panel's
// initial texts; parameters the panel has no field for keep their values.
TEST_F(RefreshTest, FullReadTakesThePanelsTexts)
{
    p.Amplitude2 = 7;
    p.Antialias = true;
    p.FadeOn = true;
    pickSelectorItem(QStringLiteral("Sinus"));
    form.RefreshParameters();
    CurveParameters expected;
    expected.Loops = 1000;
    expected.Steps = 1.0;
    expected.Amplitude1 = 100;
    expected.Frequency1 = 1.0;
    expected.PenWidth = 1;
    expected.Fade1 = 1.0;
    expected.Amplitude2 = 7;
    EXPECT_EQ(p, expected);
}

// The panels share one parameter set: what one panel wrote stays until another panel's field
// changes or is re-read.
TEST_F(RefreshTest, PanelsWriteIntoTheSameParameters)
{
    pickSelectorItem(QStringLiteral("Lissajou"));
    click(form.CheckBox4);
    ASSERT_TRUE(p.Antialias);
    pickSelectorItem(QStringLiteral("Sinus"));
    pasteOver(form.Edit9, QStringLiteral("55"));
    pickSelectorItem(QStringLiteral("Lissajou"));
    EXPECT_EQ(p.Amplitude1, 55) << "switching reads nothing";
    EXPECT_TRUE(p.Antialias);

    pickSelectorItem(QStringLiteral("Sinus"));
    form.RefreshParameters();
    EXPECT_FALSE(p.Antialias) << "the Sinus box is unchecked";
    EXPECT_FALSE(form.CheckBox2->isChecked());
    EXPECT_TRUE(form.CheckBox4->isChecked());
    EXPECT_EQ(p.Amplitude1, 55);

    pickSelectorItem(QStringLiteral("Lissajou"));
    form.RefreshParameters();
    EXPECT_EQ(p.Amplitude1, 100);
    EXPECT_TRUE(p.Antialias);
}

// Windows halve Loops while they compute; every refresh takes it back from the field.
TEST_F(RefreshTest, LoopsComesBackFromTheFieldEveryTime)
{
    pickSelectorItem(QStringLiteral("Lissajou"));
    form.RefreshParameters();
    p.Loops = 500;
    p.Steps = 9.0;
    form.RefreshParameters();
    EXPECT_EQ(p.Loops, 1000);
    EXPECT_EQ(p.Steps, 9.0) << "the rest is read only after a change of kind";
}

// Where the colour dialog opens: first for "Sinus" and "Lissajou", after the pen width for
// "modulierter Sinus".
TEST_F(RefreshTest, ColourFieldNotBlackOpensTheDialogInItsPlace)
{
    const struct
    {
        QString kind;
        QLineEdit *TForm1::*colourField;
        Log expectedStart;
    } cases[] = {
        {"Sinus", &TForm1::Edit17, {"Edit2Change", "Edit17Change", "colour dialog", "Edit2Change"}},
        {"Lissajou",
         &TForm1::Edit43,
         {"Edit32Change", "Edit43Change", "colour dialog", "Edit32Change"}},
        {"modulierter Sinus",
         &TForm1::Edit69,
         {"Edit45Change", "Edit45Change", "Edit59Change", "Edit60Change", "Edit49Change",
          "Edit62Change", "Edit63Change", "Edit55Change", "Edit64Change", "Edit66Change",
          "Edit68Change", "Edit69Change", "colour dialog", "CheckBox7Click"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        ProgramFixture f;
        f.pickSelectorItem(c.kind);
        f.dialogs.cancelColor();
        f.pasteOver(f.form.*c.colourField, QStringLiteral("clRed"));
        f.log.clear();
        f.dialogs.cancelColor();
        f.form.RefreshParameters();
        ASSERT_GE(f.log.size(), c.expectedStart.size());
        EXPECT_EQ(Log(f.log.begin(), f.log.begin() + static_cast<long>(c.expectedStart.size())),
                  c.expectedStart);
        EXPECT_EQ(f.p.PenColor, Color {0x000000FF});
    }
}

// A field that does not convert ends the refresh there and keeps KindChanged, so the next
// command reads the whole panel again.
TEST_F(RefreshTest, FailingFieldStopsTheRefresh)
{
    pickSelectorItem(QStringLiteral("Lissajou"));
    pasteOver(form.Edit33, QStringLiteral("x"));
    log.clear();
    p.Amplitude1 = 12;
    EXPECT_THROW(form.RefreshParameters(), ConversionError);
    EXPECT_EQ(log, (Log {"Edit32Change", "Edit43Change", "Edit32Change", "Edit33Change"}));
    EXPECT_TRUE(p.KindChanged);
    EXPECT_EQ(p.Amplitude1, 12) << "the fields after the failing one are not read";

    // Through a command: the error box, no window, and the same again next time.
    dialogs.clearRecords();
    click(form.SpeedButton3);
    EXPECT_EQ(errorTexts(), QStringList {"'x' is not a valid floating point value."});
    EXPECT_FALSE(program.Form4->isVisible());
    EXPECT_TRUE(p.KindChanged);
}

} // namespace
} // namespace oszibel
