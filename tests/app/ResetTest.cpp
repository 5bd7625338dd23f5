#include "tests/support/ProgramFixture.h"

#include "app/TForm2.h"

#include <QToolButton>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace oszibel {
namespace {

using testing::ProgramFixture;
using testing::ProgramTest;

using ResetTest = ProgramTest;
using Log = std::vector<std::string>;

bool allWhite(const QImage &image)
{
    QImage white(image.size(), image.format());
    white.fill(Qt::white);
    return image == white;
}

// After start only two texts differ from what "Reset" sets, so only their handlers run, in
// the order of the panels; a second "Reset" finds every text in place.
TEST_F(ResetTest, RunsTheHandlersOfChangedTextsOnly)
{
    click(form.SpeedButton2);
    EXPECT_EQ(log, (Log {"Edit2Change", "Edit37Change"}));
    EXPECT_EQ(form.Edit2->text(), QStringLiteral("100"));
    EXPECT_EQ(form.Edit37->text(), QStringLiteral("2"));
    EXPECT_EQ(p.Loops, 100);
    EXPECT_EQ(p.Frequency2, 2.0);

    log.clear();
    click(form.SpeedButton2);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(ResetTest, RestoresTextsBoxesAndTheSelector)
{
    pickSelectorItem(QStringLiteral("Lissajou"));
    pasteOver(form.Edit33, QStringLiteral("3"));
    pasteOver(form.Edit44, QStringLiteral("mein Kommentar"));
    click(form.CheckBox4);
    dialogs.confirmColor(0x000000FF);
    dialogs.confirmColor(0x000000FF);
    pasteOver(form.Edit43, QStringLiteral("rot"));
    pasteOver(form.Edit8, QStringLiteral("2"));
    form.CheckBox8->setChecked(true); // as if it had been checked
    p.Counter = 5.5;
    p.X = 3;
    p.Y = -4;
    program.Form2->picture(); // the graph image exists
    log.clear();

    click(form.SpeedButton2);

    // Step order: "Sinus" panel, "Lissajou" panel, "modulierter Sinus" panel. The colour
    // field gets "clBlack", so no dialog opens; the comment field has no handler.
    EXPECT_EQ(log,
              (Log {"Edit2Change", "Edit8Change", "Edit33Change", "Edit37Change", "Edit43Change",
                    "CheckBox4Click", "CheckBox8Click"}));
    const struct
    {
        QLineEdit *field;
        QString text;
    } texts[] = {
        {form.Edit2, "100"},
        {form.Edit8, "1"},
        {form.Edit32, "1000"},
        {form.Edit33, "1"},
        {form.Edit37, "2"},
        {form.Edit43, "clBlack"},
        {form.Edit45, "10000"},
        {form.Edit69, "clBlack"},
        {form.Edit44, QString::fromUtf8(AuthorNotice)},
    };
    for (const auto &t : texts)
        EXPECT_EQ(t.field->text(), t.text) << t.field->objectName().toStdString();
    for (QCheckBox *box : {form.CheckBox1, form.CheckBox2, form.CheckBox4, form.CheckBox6,
                           form.CheckBox7, form.CheckBox8})
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();

    EXPECT_EQ(p.Counter, 0.0);
    EXPECT_EQ(p.X, 0);
    EXPECT_EQ(p.Y, 0);
    EXPECT_EQ(p.Steps, 1.0);
    EXPECT_EQ(p.PenColor, ColorBlack);
    EXPECT_FALSE(p.Antialias);
    EXPECT_FALSE(p.FadeOn);
    EXPECT_TRUE(p.KindChanged);

    EXPECT_EQ(form.selectorText(), QStringLiteral("Bitte auswählen:"));
    EXPECT_FALSE(form.GroupBox1->isVisible());
    EXPECT_FALSE(form.Memo1->isVisible());
    EXPECT_EQ(form.size(), QSize(457, 345));
    EXPECT_EQ(dialogs.colorDialogs().size(), 2U) << "no dialog during the reset";
}

// Every box checked: "Reset" unchecks them panel by panel, after the panel's texts; in the
// "Sinus" panel the hidden "Fade" box comes before the "antialyzing" box.
TEST_F(ResetTest, UnchecksTheBoxesInItsOwnOrder)
{
    for (QCheckBox *box : {form.CheckBox1, form.CheckBox2, form.CheckBox4, form.CheckBox6,
                           form.CheckBox7, form.CheckBox8})
        box->setChecked(true); // as if they had been checked; no handler runs
    ASSERT_TRUE(log.empty());

    click(form.SpeedButton2);

    EXPECT_EQ(log,
              (Log {"Edit2Change", "CheckBox1Click", "CheckBox2Click", "Edit37Change",
                    "CheckBox4Click", "CheckBox6Click", "CheckBox7Click", "CheckBox8Click"}));
    EXPECT_FALSE(p.Antialias);
    EXPECT_FALSE(p.FadeOn);
}

// The graph window's caption shows the kind chosen before the reset.
TEST_F(ResetTest, ClearsAndCaptionsTheGraphWindow)
{
    const struct
    {
        QString kind;
        QString caption;
    } cases[] = {
        {"Lissajou", "Graph von: Art: Lissajou; x: 0; y: 0; Zählvariable: 0"},
        {"Sinus", "Graph von: Art: Sinus; x: 0; y: 0; Zählvariable: 0"},
        {"Bitte auswählen:", "Graph von: Art: Bitte auswählen:; x: 0; y: 0; Zählvariable: 0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        ProgramFixture f;
        f.form.setSelectorTextWithoutChange(c.kind);
        f.p.X = 17;
        f.program.Form2->Image1.setPenColor(ColorBlack);
        f.program.Form2->Image1.setBrushColor(ColorBlack);
        f.program.Form2->Image1.rectangle(10, 10, 50, 50);
        ASSERT_FALSE(allWhite(f.program.Form2->picture()));
        f.click(f.form.SpeedButton2);
        EXPECT_EQ(f.program.Form2->windowTitle(), c.caption);
        EXPECT_TRUE(allWhite(f.program.Form2->picture()));
        EXPECT_FALSE(f.program.Form2->isVisible()) << "reset opens and closes no window";
    }
}

} // namespace
} // namespace oszibel
