/*
 * Checks that the controls of the three curve panels convert their content into the right member
 * of CurveParameters. One table of rows drives two tests, which run each handler by a direct call
 * and then by pasting and clicking as a user would; both compare the whole parameter set with a
 * copy changed by the row's expectation. The remaining tests cover what the table leaves out:
 * values stored while typing, texts that do not convert, the decimal separator, repeated clicks,
 * and controls that have no handler or stand on a hidden panel.
 */
#include "tests/support/ProgramFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <functional>

namespace oszibel {
namespace {

using testing::ProgramFixture;
using testing::ProgramTest;

using FieldHandlersTest = ProgramTest;
using Expect = std::function<void(CurveParameters &)>;

// Every handler with its control, a text for the control and what that text must change.
// The values differ from row to row, so a handler wired to the wrong control or parameter
// shows. Colour fields get a colour name and their dialog is cancelled.
struct FieldRow
{
    // The handler's name exactly as it appears in the log; isColourField also goes by it.
    const char *name;
    // Each row sets either field or box and leaves the other null; a null field sends the tests to
    // the box.
    QLineEdit *TForm1::*field;
    QCheckBox *TForm1::*box;
    QString text;
    // Changes a copy of the current parameters. The copy is compared whole, so a handler that
    // touches a second parameter fails as well.
    Expect expect;
};

// Colour rows need an answer queued before their handler runs, since a text other than clBlack
// opens the dialog. A new colour field must be added here too, or its row runs with no answer
// waiting.
bool isColourField(const FieldRow &row)
{
    const std::string name = row.name;
    return name == "Edit43Change" || name == "Edit17Change" || name == "Edit69Change";
}

// Built on the first call and shared by both table tests. The order of the rows matters:
// UserEditsRunTheHandlers works out the panel from a row's index, so a row added or moved must
// keep the panels together and the limits there must follow.
const std::vector<FieldRow> &fieldRows()
{
    using F = TForm1;
    using P = CurveParameters;
    static const std::vector<FieldRow> rows = {
        {"Edit32Change", &F::Edit32, nullptr, "1001",
         [](P &p) {
             p.Loops = 1001;
         }},
        {"Edit33Change", &F::Edit33, nullptr, "1,5",
         [](P &p) {
             // The texts in the table use a decimal comma, the separator this fixture runs with.
             p.Steps = 1.5;
         }},
        {"Edit34Change", &F::Edit34, nullptr, "34",
         [](P &p) {
             p.Amplitude1 = 34;
         }},
        {"Edit35Change", &F::Edit35, nullptr, "35",
         [](P &p) {
             p.Amplitude2 = 35;
         }},
        {"Edit36Change", &F::Edit36, nullptr, "3,6",
         [](P &p) {
             p.Frequency1 = 3.6;
         }},
        {"Edit37Change", &F::Edit37, nullptr, "3,7",
         [](P &p) {
             p.Frequency2 = 3.7;
         }},
        {"Edit38Change", &F::Edit38, nullptr, "3,8",
         [](P &p) {
             p.Phase1 = 3.8;
         }},
        {"Edit39Change", &F::Edit39, nullptr, "3,9",
         [](P &p) {
             p.Phase2 = 3.9;
         }},
        {"Edit40Change", &F::Edit40, nullptr, "4,0",
         [](P &p) {
             p.Fade1 = 4.0;
         }},
        {"Edit41Change", &F::Edit41, nullptr, "4,1",
         [](P &p) {
             p.Fade2 = 4.1;
         }},
        {"Edit42Change", &F::Edit42, nullptr, "42",
         [](P &p) {
             p.PenWidth = 42;
         }},
        {"Edit43Change", &F::Edit43, nullptr, "clRed",
         [](P &p) {
             p.PenColor = 0x0000FF;
         }},
        {"CheckBox4Click",
         nullptr,
         &F::CheckBox4,
         {},
         [](P &p) {
             p.Antialias = true;
         }},
        {"CheckBox6Click",
         nullptr,
         &F::CheckBox6,
         {},
         [](P &p) {
             p.FadeOn = true;
         }},
        {"Edit2Change", &F::Edit2, nullptr, "2",
         [](P &p) {
             p.Loops = 2;
         }},
        {"Edit8Change", &F::Edit8, nullptr, "0,8",
         [](P &p) {
             p.Steps = 0.8;
         }},
        {"Edit9Change", &F::Edit9, nullptr, "9",
         [](P &p) {
             p.Amplitude1 = 9;
         }},
        {"Edit10Change", &F::Edit10, nullptr, "10,5",
         [](P &p) {
             p.Frequency1 = 10.5;
         }},
        {"Edit11Change", &F::Edit11, nullptr, "-11",
         [](P &p) {
             p.Phase1 = -11.0;
         }},
        {"Edit12Change", &F::Edit12, nullptr, "1E2",
         [](P &p) {
             // Floating point fields take an exponent: 1E2 is 1 times 100.
             p.Fade1 = 100.0;
         }},
        {"Edit16Change", &F::Edit16, nullptr, "16",
         [](P &p) {
             p.PenWidth = 16;
         }},
        {"Edit17Change", &F::Edit17, nullptr, "clBlue",
         [](P &p) {
             p.PenColor = 0xFF0000;
         }},
        {"CheckBox2Click",
         nullptr,
         &F::CheckBox2,
         {},
         [](P &p) {
             p.Antialias = true;
         }},
        {"CheckBox1Click",
         nullptr,
         &F::CheckBox1,
         {},
         [](P &p) {
             p.FadeOn = true;
         }},
        {"Edit45Change", &F::Edit45, nullptr, "$2D",
         [](P &p) {
             // Integer fields take hexadecimal after a dollar sign: $2D is 2 * 16 + 13 = 45.
             p.Loops = 45;
         }},
        {"Edit59Change", &F::Edit59, nullptr, "5,9",
         [](P &p) {
             p.Steps = 5.9;
         }},
        {"Edit60Change", &F::Edit60, nullptr, "60",
         [](P &p) {
             p.Amplitude1 = 60;
         }},
        {"Edit49Change", &F::Edit49, nullptr, "-49",
         [](P &p) {
             p.Amplitude2 = -49;
         }},
        {"Edit62Change", &F::Edit62, nullptr, "6,2",
         [](P &p) {
             p.Frequency1 = 6.2;
         }},
        {"Edit63Change", &F::Edit63, nullptr, "6,3",
         [](P &p) {
             p.Frequency2 = 6.3;
         }},
        {"Edit64Change", &F::Edit64, nullptr, "6,4",
         [](P &p) {
             p.Phase1 = 6.4;
         }},
        {"Edit55Change", &F::Edit55, nullptr, "5,5",
         [](P &p) {
             p.Phase2 = 5.5;
         }},
        {"Edit66Change", &F::Edit66, nullptr, "6,6",
         [](P &p) {
             p.Fade1 = 6.6;
         }},
        {"Edit68Change", &F::Edit68, nullptr, "68",
         [](P &p) {
             p.PenWidth = 68;
         }},
        {"Edit69Change", &F::Edit69, nullptr, "$00FF8000",
         [](P &p) {
             p.PenColor = 0x00FF8000;
         }},
        {"CheckBox7Click",
         nullptr,
         &F::CheckBox7,
         {},
         [](P &p) {
             p.Antialias = true;
         }},
        {"CheckBox8Click",
         nullptr,
         &F::CheckBox8,
         {},
         [](P &p) {
             p.FadeOn = true;
         }},
    };
    return rows;
}

// Called directly, as the refresh calls them: each handler reads its own control and writes
// its own parameter, nothing else.
TEST_F(FieldHandlersTest, EachHandlerReadsItsControlIntoItsParameter)
{
    // 14 Lissajou, 10 Sinus and 13 modulated rows; a row lost from the table would otherwise go
    // unnoticed.
    ASSERT_EQ(fieldRows().size(), 37U);
    for (const FieldRow &row : fieldRows()) {
        SCOPED_TRACE(row.name);
        if (row.field != nullptr) {
            (form.*row.field)->setText(row.text);
            if (isColourField(row))
                dialogs.cancelColor();
        } else {
            (form.*row.box)->setChecked(true);
        }
        // Taken after the control has its new content and just before the call, so the comparison
        // covers the handler's own effect.
        CurveParameters expected = p;
        row.expect(expected);
        // Drops entries left by the previous row or by setting the control, so that the first
        // entry comes from the call below.
        log.clear();
        if (row.field != nullptr)
            form.runFieldHandler(row.field);
        else
            form.runFieldHandler(row.box);
        EXPECT_EQ(p, expected);
        // front() on an empty vector is undefined, so the test has to stop here.
        ASSERT_FALSE(log.empty());
        // Only the first entry is compared, because a colour row logs its dialog after the
        // handler's name.
        EXPECT_EQ(log.front(), row.name);
    }
}

// The user's changes of the visible controls run the same handlers.
TEST_F(FieldHandlersTest, UserEditsRunTheHandlers)
{
    const std::vector<FieldRow> &rows = fieldRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const FieldRow &row = rows[i];
        // The table runs panel by panel: 14 Lissajou rows, 10 Sinus rows, the rest.
        const QString panel = i < 14 ? "Lissajou" : i < 24 ? "Sinus" : "modulierter Sinus";
        if (form.selectorText() != panel)
            pickSelectorItem(panel);
        if (row.box != nullptr && !(form.*row.box)->isVisible()) {
            // The hidden "Fade" boxes cannot be clicked; only the refresh reads them.
            continue;
        }
        SCOPED_TRACE(row.name);
        // Copied after the panel is picked, so that anything the pick itself changes is in both
        // sets.
        CurveParameters expected = p;
        row.expect(expected);
        log.clear();
        if (row.field != nullptr) {
            if (isColourField(row))
                dialogs.cancelColor();
            pasteOver(form.*row.field, row.text);
        } else {
            // A click toggles, so the box must be unchecked before it; the loop clicks each
            // visible box once.
            click(form.*row.box);
        }
        EXPECT_EQ(p, expected);
        EXPECT_TRUE(errorTexts().isEmpty()) << errorTexts().join('|').toStdString();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.front(), row.name);
    }
}

TEST_F(FieldHandlersTest, TypingStoresEveryIntermediateValue)
{
    pickSelectorItem(QStringLiteral("Lissajou"));
    // The first digit replaces the selected text; without the selection the digits would be added
    // to the old number.
    form.Edit32->selectAll();
    std::vector<std::int32_t> stored;
    for (const char key : std::string("1000")) {
        QTest::keyClick(form.Edit32, key);
        stored.push_back(p.Loops);
    }
    EXPECT_EQ(stored, (std::vector<std::int32_t> {1, 10, 100, 1000}));
    // One handler run for each key, four in all, and none for the selection.
    EXPECT_EQ(log, (std::vector<std::string>(4, "Edit32Change")));
}

// A text that does not convert: the standard error box with the field's text, the parameter
// keeps its value, the field keeps the text.
TEST_F(FieldHandlersTest, TextsThatDoNotConvert)
{
    const struct
    {
        const char *name;
        QLineEdit *TForm1::*field;
        QString text;
        // The complete message, with the field's text in quotes as the user left it.
        QString box;
    } cases[] = {
        {"letters in an integer field", &TForm1::Edit32, "abc",
         "'abc' is not a valid integer value."},
        {"lone minus", &TForm1::Edit42, "-", "'-' is not a valid integer value."},
        {"decimal point under a comma", &TForm1::Edit33, "0.5",
         "'0.5' is not a valid floating point value."},
        {"fraction in an integer field", &TForm1::Edit2, "1,5",
         "'1,5' is not a valid integer value."},
        {"letter in a floating point field", &TForm1::Edit62, "5x",
         "'5x' is not a valid floating point value."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture. Without this, errorTexts() would still hold the boxes of
        // earlier cases and boxes().at(0) would be the first case's box.
        dialogs.clearRecords();
        const CurveParameters before = p;
        pasteOver(form.*c.field, c.text);
        EXPECT_EQ(errorTexts(), QStringList {c.box});
        EXPECT_EQ(dialogs.boxes().at(0).caption, QString::fromUtf8(ApplicationTitle));
        EXPECT_EQ(p, before);
        EXPECT_EQ((form.*c.field)->text(), c.text);
    }
}

// An empty text is not read as zero: the last good value, 77, stays until 5 makes the field a
// number again.
TEST_F(FieldHandlersTest, EmptyFieldIsAnErrorUntilANumberIsTypedAgain)
{
    pasteOver(form.Edit34, QStringLiteral("77"));
    ASSERT_EQ(p.Amplitude1, 77);
    deleteAll(form.Edit34);
    EXPECT_EQ(errorTexts(), QStringList {"'' is not a valid integer value."});
    EXPECT_EQ(p.Amplitude1, 77);
    QTest::keyClicks(form.Edit34, QStringLiteral("5"));
    EXPECT_EQ(p.Amplitude1, 5);

    // Typing -5 into an emptied field passes through two texts that are no numbers, the empty one
    // and the lone minus. Each brings its own box, in that order, before -5 is stored.
    dialogs.clearRecords();
    deleteAll(form.Edit42);
    QTest::keyClicks(form.Edit42, QStringLiteral("-5"));
    EXPECT_EQ(
        errorTexts(),
        QStringList({"'' is not a valid integer value.", "'-' is not a valid integer value."}));
    EXPECT_EQ(p.PenWidth, -5);
}

// The separator is the user's: under "," 0,5 is a number and 0.5 is not, under "." the other
// way round.
TEST(FieldSeparators, FloatingPointFieldsUseTheUsersSeparator)
{
    const struct
    {
        QString separator;
        QString text;
        bool converts;
    } cases[] = {
        {",", "0,5", true},  {",", "0.5", false},    {".", "0.5", true},
        {".", "0,5", false}, {",", "-1,25E1", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.separator + " " + c.text).toStdString());
        // The separator is given when the fixture is built, so each case needs a fixture of its
        // own; this is why the test is a plain TEST.
        ProgramFixture fixture(c.separator);
        fixture.pasteOver(fixture.form.Edit36, c.text);
        if (c.converts) {
            EXPECT_TRUE(fixture.errorTexts().isEmpty());
            // -1,25E1 is -1.25 times 10, so -12.5; the other texts that convert are both one half.
            EXPECT_EQ(fixture.p.Frequency1, c.text.startsWith('-') ? -12.5 : 0.5);
        } else {
            EXPECT_EQ(fixture.errorTexts(),
                      QStringList {"'" + c.text + "' is not a valid floating point value."});
            // Nothing was stored, so Frequency1 still has the value it had at the start.
            EXPECT_EQ(fixture.p.Frequency1, 0.0);
        }
    }
}

TEST_F(FieldHandlersTest, CheckBoxFollowsEveryClick)
{
    pickSelectorItem(QStringLiteral("Lissajou"));
    click(form.CheckBox4);
    EXPECT_TRUE(p.Antialias);
    click(form.CheckBox4);
    EXPECT_FALSE(p.Antialias);
    click(form.CheckBox4);
    EXPECT_TRUE(p.Antialias);
    // Both directions run the handler: three clicks, three entries, ending checked.
    EXPECT_EQ(log, (std::vector<std::string>(3, "CheckBox4Click")));
    EXPECT_FALSE(form.CheckBox2->isChecked()) << "the \"Sinus\" box is a control of its own";
}

// Comment fields and the labels beside the value fields run nothing, whether the user types
// into them or our code asks for their handler.
TEST_F(FieldHandlersTest, CommentFieldsAndLabelsHaveNoHandler)
{
    pickSelectorItem(QStringLiteral("Lissajou"));
    // Taken after the pick, as is the cleared log, so that only the paste and the direct calls are
    // judged.
    const CurveParameters before = p;
    log.clear();
    pasteOver(form.Edit44, QStringLiteral("42"));
    // Asking for a handler that does not exist has to do nothing: no log entry, no box, no changed
    // parameter.
    for (QLineEdit *TForm1::*field : {&TForm1::Edit18, &TForm1::Edit44, &TForm1::Edit70,
                                      &TForm1::Edit19, &TForm1::Edit1, &TForm1::Edit46})
        form.runFieldHandler(field);
    EXPECT_EQ(form.Edit44->text(), QStringLiteral("42"));
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(dialogs.boxes().empty());
    EXPECT_EQ(p, before);
}

// A hidden panel's handler writes its parameter just as well.
TEST_F(FieldHandlersTest, FieldsOfHiddenPanelsWriteToo)
{
    pickSelectorItem(QStringLiteral("Lissajou"));
    // Edit9 stands on the Sinus panel while Lissajou is shown; both panels have a field for
    // Amplitude1, and the one changed last decides its value.
    pasteOver(form.Edit9, QStringLiteral("99"));
    EXPECT_EQ(p.Amplitude1, 99);
    EXPECT_EQ(log, std::vector<std::string> {"Edit9Change"});
}

} // namespace
} // namespace oszibel
