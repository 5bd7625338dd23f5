#include "tests/support/ProgramFixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace oszibel {
namespace {

using testing::ProgramFixture;
using testing::ProgramTest;

using SelectorTest = ProgramTest;

// Which control of the shared place is visible: the memo, one of the panels, or none.
QString shownPlace(const TForm1 &form)
{
    QStringList shown;
    for (const QWidget *w :
         {static_cast<QWidget *>(form.Memo1), static_cast<QWidget *>(form.GroupBox1),
          static_cast<QWidget *>(form.GroupBox2), static_cast<QWidget *>(form.GroupBox3)}) {
        if (w->isVisible())
            shown.append(w->objectName());
    }
    return shown.join(QLatin1Char('+'));
}

TEST_F(SelectorTest, PickingAnItemShowsItsControlAndSizesTheWindow)
{
    const struct
    {
        QString item;
        QString shown;
        QSize client;
    } steps[] = {
        // As tall as the column or the shown control; as wide as the column of "Oszilloskop"
        // right of the panels.
        {"Lissajou", "GroupBox1", {457, 353}},
        {"Sinus", "GroupBox2", {457, 345}}, // the column is taller than the panel
        {"Anleitung", "Memo1", {457, 377}},
        {"modulierter Sinus", "GroupBox3", {457, 345}},
        {"Sinus", "GroupBox2", {457, 345}}, // the same item again
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.item.toStdString());
        p.KindChanged = false;
        pickSelectorItem(step.item);
        EXPECT_EQ(form.selectorText(), step.item);
        EXPECT_EQ(shownPlace(form), step.shown);
        EXPECT_EQ(form.size(), step.client);
        EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "the frame is not resizable";
        EXPECT_TRUE(p.KindChanged);
    }
    EXPECT_TRUE(log.empty()) << "the selector reads no field";
}

// Typed text is completed inline from the items regardless of case, keeping the typed
// letters; only an exact item text switches the shared place.
TEST_F(SelectorTest, TypingCompletesInlineAndKeepsTheTypedLetters)
{
    const struct
    {
        const char *name;
        QString typed;
        QString text;
        QString selected;
        QString shown;
    } cases[] = {
        {"capital S names Sinus", "S", "Sinus", "inus", "GroupBox2"},
        {"small s names no kind", "s", "sinus", "inus", "GroupBox1"},
        {"capital L", "L", "Lissajou", "issajou", "GroupBox1"},
        {"lower case all through", "anl", "anleitung", "eitung", "GroupBox1"},
        {"typed to the end", "Anleitung", "Anleitung", "", "Memo1"},
        {"several letters", "modu", "modulierter Sinus", "lierter Sinus", "GroupBox3"},
        {"no item begins so", "x", "x", "", "GroupBox1"},
        {"the prompt typed out", "Bitte auswählen:", "Bitte auswählen:", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        pickSelectorItem(QStringLiteral("Lissajou"));
        p.KindChanged = false;
        typeIntoSelector(c.typed);
        EXPECT_EQ(form.selectorText(), c.text);
        EXPECT_EQ(form.ComboBox1->lineEdit()->selectedText(), c.selected);
        EXPECT_EQ(shownPlace(form), c.shown);
        EXPECT_TRUE(p.KindChanged);
    }
}

TEST_F(SelectorTest, EveryTypedChangeRunsTheHandlerAndDeletingCompletesNothing)
{
    pickSelectorItem(QStringLiteral("Anleitung"));
    typeIntoSelector(QStringLiteral("S"));
    ASSERT_EQ(form.selectorText(), QStringLiteral("Sinus"));

    p.KindChanged = false;
    QTest::keyClick(form.ComboBox1, Qt::Key_Backspace); // removes the completed "inus"
    EXPECT_EQ(form.selectorText(), QStringLiteral("S"));
    EXPECT_TRUE(p.KindChanged);
    EXPECT_EQ(shownPlace(form), QStringLiteral("GroupBox2")) << "\"S\" names no kind";

    p.KindChanged = false;
    QTest::keyClick(form.ComboBox1, Qt::Key_Backspace);
    EXPECT_EQ(form.selectorText(), QString());
    EXPECT_TRUE(p.KindChanged);
}

// Leaving the selector or pressing Enter after typing an item's text is no pick.
TEST_F(SelectorTest, EndingTheEditIsNoChange)
{
    typeIntoSelector(QStringLiteral("Sinus"));
    ASSERT_EQ(shownPlace(form), QStringLiteral("GroupBox2"));
    p.KindChanged = false;
    QTest::keyClick(form.ComboBox1, Qt::Key_Return);
    form.ComboBox1->lineEdit()->setFocus();
    form.Edit2->setFocus();
    EXPECT_FALSE(p.KindChanged);
    EXPECT_EQ(form.selectorText(), QStringLiteral("Sinus"));
    EXPECT_EQ(form.ComboBox1->count(), 4) << "nothing typed becomes an item";
}

TEST_F(SelectorTest, TextSetByTheProgramRunsNothing)
{
    pickSelectorItem(QStringLiteral("Lissajou"));
    p.KindChanged = false;
    form.setSelectorTextWithoutChange(QStringLiteral("Sinus"));
    EXPECT_EQ(form.selectorText(), QStringLiteral("Sinus"));
    EXPECT_FALSE(p.KindChanged);
    EXPECT_EQ(shownPlace(form), QStringLiteral("GroupBox1"));

    // Picking the item that the text already shows is still a pick.
    pickSelectorItem(QStringLiteral("Sinus"));
    EXPECT_TRUE(p.KindChanged);
    EXPECT_EQ(shownPlace(form), QStringLiteral("GroupBox2"));
}

TEST_F(SelectorTest, HandlerCalledDirectlyFollowsTheText)
{
    const struct
    {
        QString text;
        QString shown;
    } steps[] = {
        {"Anleitung", "Memo1"},
        {"irgendwas", "Memo1"},
        {"Bitte auswählen:", ""},
        {"modulierter Sinus", "GroupBox3"},
        {"Modulierter Sinus", "GroupBox3"},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.text.toStdString());
        form.setSelectorTextWithoutChange(step.text);
        p.KindChanged = false;
        form.ComboBox1Change();
        EXPECT_TRUE(p.KindChanged);
        EXPECT_EQ(shownPlace(form), step.shown);
    }
}

} // namespace
} // namespace oszibel
