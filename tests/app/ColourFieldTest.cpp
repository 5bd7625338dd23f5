/*
 * Checks what a colour field does when its text changes: a colour dialog opens, a confirmed colour
 * goes back into the field as text, and a cancelled dialog leaves the text to be converted into
 * PenColor. The answers are queued before the key press or paste, because the dialogs open while
 * that input is being handled. The first two tests build a ProgramFixture per case, so that dialog
 * records, log and starting colour do not carry over from one case to the next.
 */
#include "tests/support/ProgramFixture.h"

#include <QLineEdit>
#include <QTest>

namespace oszibel {
namespace {

using testing::ProgramFixture;
using testing::ProgramTest;
using testing::ScriptedDialogs;

using ColourFieldTest = ProgramTest;
using Log = std::vector<std::string>;

// Red is the low byte and blue the third, so clBlue is 0x00FF0000 and clLime 0x0000FF00.
constexpr Color Red = 0x000000FF;
constexpr Color Orange = 0x00FF8000; // has no name

// A text other than "clBlack" asks for a colour; the confirmed colour's text is written into
// the field, which runs the handler again, nested, before the first run converts the field.
TEST_F(ColourFieldTest, DialogAnswersAndTheirNesting)
{
    const struct
    {
        const char *name;
        std::function<void(ScriptedDialogs &)> answers;
        QString fieldAfter;
        Color penColor;
        // The colour each dialog starts with, in opening order; the first is ColorBlack because
        // nothing has been confirmed yet.
        std::vector<Color> dialogsOpenedAt;
        Log log;
    } cases[] = {
        {"red confirmed twice",
         [](ScriptedDialogs &d) {
             // The key makes the text clBlackX, which opens the first dialog. Red then writes
             // clRed, and the nested run opens the second dialog at Red. Confirming Red again
             // leaves the text as it is, so no third run starts.
             d.confirmColor(Red);
             d.confirmColor(Red);
         },
         "clRed",
         Red,
         {ColorBlack, Red},
         {"Edit43Change", "colour dialog", "Edit43Change", "colour dialog"}},
        {"red, then cancelled",
         [](ScriptedDialogs &d) {
             d.confirmColor(Red);
             d.cancelColor();
         },
         "clRed",
         Red,
         {ColorBlack, Red},
         {"Edit43Change", "colour dialog", "Edit43Change", "colour dialog"}},
        {"black confirmed: the nested run finds clBlack",
         [](ScriptedDialogs &d) { d.confirmColor(ColorBlack); },
         "clBlack",
         ColorBlack,
         {ColorBlack},
         {"Edit43Change", "colour dialog", "Edit43Change"}},
        {"colour without a name",
         [](ScriptedDialogs &d) {
             d.confirmColor(Orange);
             d.confirmColor(Orange);
         },
         "$00FF8000",
         Orange,
         {ColorBlack, Orange},
         {"Edit43Change", "colour dialog", "Edit43Change", "colour dialog"}},
        {"red, then blue in the second dialog",
         [](ScriptedDialogs &d) {
             d.confirmColor(Red);
             // Blue differs from the clRed now in the field, so it starts a third run, which needs
             // the third answer.
             d.confirmColor(0x00FF0000);
             d.confirmColor(0x00FF0000);
         },
         "clBlue",
         0x00FF0000,
         {ColorBlack, Red, 0x00FF0000},
         {"Edit43Change", "colour dialog", "Edit43Change", "colour dialog", "Edit43Change",
          "colour dialog"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFixture f;
        f.pickSelectorItem(QStringLiteral("Lissajou"));
        // No case expects this value, so a handler that stores nothing shows.
        f.p.PenColor = 0x00123456;
        c.answers(f.dialogs);
        // One letter behind "clBlack" is enough.
        f.form.Edit43->end(false);
        QTest::keyClick(f.form.Edit43, Qt::Key_X);
        EXPECT_EQ(f.form.Edit43->text(), c.fieldAfter);
        EXPECT_EQ(f.p.PenColor, c.penColor);
        EXPECT_EQ(f.dialogs.colorDialogs(), c.dialogsOpenedAt);
        EXPECT_EQ(f.log, c.log);
        EXPECT_TRUE(f.errorTexts().isEmpty());
    }
}

// Cancelling the first dialog converts what the user put into the field.
TEST_F(ColourFieldTest, CancelConvertsTheFieldsOwnText)
{
    const struct
    {
        const char *name;
        QString pasted;
        Color penColor;
        QStringList errors;
    } cases[] = {
        {"colour name", "clRed", Red, {}},
        {"name in capitals", "CLRED", Red, {}},
        {"number", "$00FF0000", 0x00FF0000, {}},
        {"word that names no colour",
         "Farbe",
         0x00123456,
         {"'Farbe' is not a valid integer value."}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFixture f;
        f.pickSelectorItem(QStringLiteral("Sinus"));
        // The word that names no colour must leave this value in place.
        f.p.PenColor = 0x00123456;
        f.dialogs.cancelColor();
        f.pasteOver(f.form.Edit17, c.pasted);
        EXPECT_EQ(f.form.Edit17->text(), c.pasted);
        EXPECT_EQ(f.p.PenColor, c.penColor);
        EXPECT_EQ(f.errorTexts(), c.errors);
        // A cancelled dialog writes nothing into the field, so no nested run asks again.
        EXPECT_EQ(f.dialogs.colorDialogs().size(), 1U);
    }
}

// One dialog for the three fields: it opens at the colour last confirmed in any of them.
TEST_F(ColourFieldTest, TheThreeFieldsShareOneDialog)
{
    dialogs.confirmColor(Red);
    dialogs.cancelColor();
    pasteOver(form.Edit43, QStringLiteral("rot"));
    // This answer is for clLime. Its dialog still opens at Red, because a cancel does not change
    // the colour last confirmed.
    dialogs.cancelColor();
    pasteOver(form.Edit69, QStringLiteral("clLime"));
    EXPECT_EQ(dialogs.colorDialogs(), (std::vector<Color> {ColorBlack, Red, Red}));
    EXPECT_EQ(p.PenColor, Color {0x0000FF00});
    EXPECT_EQ(form.Edit43->text(), QStringLiteral("clRed"));
}

} // namespace
} // namespace oszibel
