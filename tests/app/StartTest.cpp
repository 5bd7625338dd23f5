/*
 * Pins down the state the program is in right after start and the two ways it can end. Most tests
 * do nothing but read: the fixture has built all windows, and they compare visibility, texts,
 * geometry and the parameter set with literal expectations, mostly held in tables that a loop
 * walks through. The tables describe the same widgets from several sides, so a layout change
 * usually has to be made in more than one of them. The last two tests act: one clicks the home
 * page button, the other runs a real event loop and closes the control window in it.
 */
#include "tests/support/ProgramFixture.h"

#include "app/TForm2.h"
#include "app/TForm3.h"
#include "app/TForm4.h"
#include "app/TForm5.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace oszibel {
namespace {

using testing::ProgramFixture;
using testing::ProgramTest;

using StartTest = ProgramTest;

// The secondary windows exist from the start and are merely hidden, which is why the test can ask
// them directly.
TEST_F(StartTest, OnlyTheControlWindowIsShownWithNoPanel)
{
    // Qt reports a child as invisible whenever its window is hidden, so the checks of the memo and
    // the panels further down mean something only because the control window itself is visible.
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(program.Form2->isVisible());
    EXPECT_FALSE(program.Form3->isVisible());
    EXPECT_FALSE(program.Form4->isVisible());
    EXPECT_FALSE(program.Form5->isVisible());

    // The prompt is the text of no item, so it selects none of the four controls that share the
    // place beside the column.
    EXPECT_EQ(form.selectorText(), QStringLiteral("Bitte auswählen:"));
    EXPECT_FALSE(form.Memo1->isVisible());
    EXPECT_FALSE(form.GroupBox1->isVisible());
    EXPECT_FALSE(form.GroupBox2->isVisible());
    EXPECT_FALSE(form.GroupBox3->isVisible());
    // Only the command column, in a window wide enough for its caption.
    EXPECT_EQ(form.size(), QSize(457, 345));
}

// No field text reaches the parameter set at start: only the creation handlers write it.
TEST_F(StartTest, ParametersAreZeroButForKindChanged)
{
    // The fields already show texts such as "1000" for the loops, yet the set must equal a
    // default-constructed one in which KindChanged alone was altered. A field handler running
    // during construction would copy its text into the set and leave an entry in the log.
    CurveParameters expected;
    expected.KindChanged = true;
    EXPECT_EQ(p, expected);
    EXPECT_TRUE(log.empty()) << "no field handler runs while the window is built";
}

TEST_F(StartTest, TitlesAndCaptions)
{
    // The two titles carry different version numbers and spell "final" differently, so each is
    // compared with its own literal. Only the beginnings are fixed; what follows them may vary.
    EXPECT_TRUE(dialogs.applicationTitle().startsWith("Oszibel 3.5.0.0 final"));
    EXPECT_TRUE(form.windowTitle().startsWith("Oszibel 3.7.0.0 Final"));
    // The window system's class of every window: the desktop's name for the program.
    EXPECT_EQ(QApplication::applicationName(), QStringLiteral("de.oszibel.Oszibel"));
    // The macro has to expand to a string literal for QStringLiteral to accept it. The button
    // shows the very address that a click on it hands over.
    EXPECT_EQ(form.SpeedButton9->text(), QStringLiteral(OSZIBEL_HOMEPAGE));
}

TEST_F(StartTest, SelectorItemsInOrder)
{
    // The prompt is missing from this list on purpose: it stands only in the edit line, which is
    // why the box has to be editable. The selector tests also count on exactly these four items
    // after typing.
    QStringList items;
    for (int i = 0; i < form.ComboBox1->count(); ++i)
        items.append(form.ComboBox1->itemText(i));
    EXPECT_EQ(items, QStringList({"Anleitung", "Lissajou", "Sinus", "modulierter Sinus"}));
    EXPECT_TRUE(form.ComboBox1->isEditable());
}

TEST_F(StartTest, CommandColumnAndSharedPlaceGeometry)
{
    // The window's start size follows from these rows: the column ends at 320 + 25 = 345 and
    // "Oszilloskop" at 344 + 113 = 457. The memo with 377 and the "Lissajou" panel with 353 are
    // taller than the column, so picking them makes the window grow to their height.
    const struct
    {
        const char *name;
        QWidget *widget;
        // Relative to the widget's parent, as QWidget::geometry gives it. Controls in different
        // panels can therefore have the same position, as Edit19 and Edit1 do at (128, 16).
        QRect geometry;
        QString caption; // empty: not checked
    } rows[] = {
        {"ComboBox1", form.ComboBox1, {0, 0, 113, 21}, {}},
        {"SpeedButton3", form.SpeedButton3, {0, 24, 113, 33}, "&Bild"},
        {"SpeedButton7", form.SpeedButton7, {0, 24, 113, 33}, "Bildgenerierung"},
        {"SpeedButton8", form.SpeedButton8, {0, 64, 113, 33}, "&Audio"},
        {"SpeedButton4", form.SpeedButton4, {0, 112, 113, 25}, "&Werte speichern"},
        {"SpeedButton6", form.SpeedButton6, {0, 144, 113, 25}, "Werte &laden"},
        {"SpeedButton5", form.SpeedButton5, {0, 176, 113, 25}, "B&ild speichern"},
        {"Button1", form.Button1, {0, 208, 113, 25}, "A&udio speichern"},
        {"SpeedButton2", form.SpeedButton2, {0, 248, 113, 25}, "&Reset"},
        {"SpeedButton1", form.SpeedButton1, {0, 280, 113, 25}, "E&xit"},
        {"SpeedButton9", form.SpeedButton9, {0, 320, 113, 25}, {}},
        {"SpeedButton10", form.SpeedButton10, {344, 24, 113, 33}, "&Oszilloskop"},
        {"Memo1", form.Memo1, {120, 0, 217, 377}, {}},
        {"GroupBox1", form.GroupBox1, {120, 0, 217, 353}, "Lissajou Eingaben"},
        {"GroupBox2", form.GroupBox2, {120, 0, 217, 257}, "Sinus Eingaben"},
        {"GroupBox3", form.GroupBox3, {120, 0, 217, 329}, "modulierter Sinus Eingaben"},
        {"Edit32", form.Edit32, {8, 16, 121, 21}, {}},
        {"Edit19", form.Edit19, {128, 16, 81, 21}, {}},
        {"Edit44", form.Edit44, {8, 304, 121, 21}, {}},
        {"Edit1", form.Edit1, {128, 16, 80, 21}, {}},
        {"Edit18", form.Edit18, {8, 208, 121, 21}, {}},
        {"Edit70", form.Edit70, {8, 280, 121, 21}, {}},
        {"Edit58", form.Edit58, {128, 280, 81, 21}, {}},
        {"CheckBox4", form.CheckBox4, {112, 328, 97, 17}, "antialyzing"},
        {"CheckBox6", form.CheckBox6, {112, 344, 97, 17}, "Fade"},
        {"CheckBox2", form.CheckBox2, {112, 232, 97, 17}, "antialyzing"},
        {"CheckBox1", form.CheckBox1, {112, 248, 97, 17}, "Fade"},
        {"CheckBox7", form.CheckBox7, {112, 304, 97, 17}, "antialyzing"},
        {"CheckBox8", form.CheckBox8, {112, 320, 97, 17}, "Fade"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Ends the whole test on a null pointer, because the next check would dereference it.
        ASSERT_NE(row.widget, nullptr);
        EXPECT_EQ(row.widget->geometry(), row.geometry);
        if (row.caption.isEmpty())
            continue;
        // Buttons, tool buttons and check boxes all derive from QAbstractButton and have a text,
        // while a group box has a title. Other widgets match neither branch, so a caption belongs
        // only in rows of these two kinds.
        if (auto *button = qobject_cast<QAbstractButton *>(row.widget)) {
            EXPECT_EQ(button->text(), row.caption);
        } else if (auto *box = qobject_cast<QGroupBox *>(row.widget)) {
            EXPECT_EQ(box->title(), row.caption);
        }
    }
}

// Each panel from top to bottom: value field and label side by side, 24 pixels a row from
// y = 16, then the "antialyzing" and the "Fade" box 16 apart.
TEST_F(StartTest, PanelsTopToBottom)
{
    const struct
    {
        const char *name;
        int labelWidth;
        // The order is that on the screen, and the pairs do not follow the numbers in the names:
        // Edit12 goes with Edit15, and Edit49 with Edit53. Swapping two entries makes the position
        // check fail for both.
        std::vector<std::pair<QLineEdit *, QLineEdit *>> rows; // value field, label
        std::array<QCheckBox *, 2> boxes;
    } panels[] = {
        {"Lissajou",
         81,
         {{form.Edit32, form.Edit19},
          {form.Edit33, form.Edit20},
          {form.Edit34, form.Edit21},
          {form.Edit35, form.Edit22},
          {form.Edit36, form.Edit23},
          {form.Edit37, form.Edit24},
          {form.Edit38, form.Edit25},
          {form.Edit39, form.Edit26},
          {form.Edit40, form.Edit27},
          {form.Edit41, form.Edit28},
          {form.Edit42, form.Edit29},
          {form.Edit43, form.Edit30},
          {form.Edit44, form.Edit31}},
         {form.CheckBox4, form.CheckBox6}},
        {"Sinus",
         80,
         {{form.Edit2, form.Edit1},
          {form.Edit8, form.Edit3},
          {form.Edit9, form.Edit4},
          {form.Edit10, form.Edit5},
          {form.Edit11, form.Edit6},
          {form.Edit12, form.Edit15},
          {form.Edit16, form.Edit13},
          {form.Edit17, form.Edit14},
          {form.Edit18, form.Edit7}},
         {form.CheckBox2, form.CheckBox1}},
        {"modulierter Sinus",
         81,
         {{form.Edit45, form.Edit46},
          {form.Edit59, form.Edit47},
          {form.Edit60, form.Edit48},
          {form.Edit49, form.Edit53},
          {form.Edit62, form.Edit50},
          {form.Edit63, form.Edit51},
          {form.Edit64, form.Edit52},
          {form.Edit55, form.Edit61},
          {form.Edit66, form.Edit54},
          {form.Edit68, form.Edit56},
          {form.Edit69, form.Edit57},
          {form.Edit70, form.Edit58}},
         {form.CheckBox7, form.CheckBox8}},
    };
    for (const auto &panel : panels) {
        SCOPED_TRACE(panel.name);
        // One running y covers fields and boxes, so the place of the boxes follows from the number
        // of rows. "Lissajou" has 13 rows, which puts its boxes at 16 + 13 * 24 = 328 and 344;
        // "Sinus" has 9 and gets 232 and 248; "modulierter Sinus" has 12 and gets 304 and 320. A
        // new row moves everything below it by 24.
        int y = 16;
        for (const auto &[value, label] : panel.rows) {
            SCOPED_TRACE(value->objectName().toStdString());
            EXPECT_EQ(value->geometry(), QRect(8, y, 121, 21));
            EXPECT_EQ(label->geometry(), QRect(128, y, panel.labelWidth, 21));
            y += 24;
        }
        // The "antialyzing" box has to come first in the array, since y simply carries on from the
        // last row.
        for (QCheckBox *box : panel.boxes) {
            EXPECT_EQ(box->geometry(), QRect(112, y, 97, 17)) << box->objectName().toStdString();
            y += 16;
        }
    }
}

TEST_F(StartTest, HiddenControlsAndFocus)
{
    // It lies exactly on SpeedButton3, both at (0, 24) and 113 by 33 pixels, so if both were shown
    // one would cover the other.
    EXPECT_FALSE(form.SpeedButton7->isVisible()) << "\"Bildgenerierung\" stays hidden";
    // No panel is shown at start, so isVisible would be false for every box in them. isVisibleTo
    // asks instead whether the box would appear once its panel does, which tells a hidden "Fade"
    // box from one that merely waits for its panel.
    for (QCheckBox *fade : {form.CheckBox6, form.CheckBox1, form.CheckBox8})
        EXPECT_FALSE(fade->isVisibleTo(fade->parentWidget())) << fade->objectName().toStdString();
    for (QCheckBox *box : {form.CheckBox4, form.CheckBox2, form.CheckBox7})
        EXPECT_TRUE(box->isVisibleTo(box->parentWidget())) << box->objectName().toStdString();
    // Tab reaches the speed buttons, but clicking one leaves the focus where it was.
    for (QAbstractButton *speed : {form.SpeedButton1, form.SpeedButton2, form.SpeedButton3,
                                   form.SpeedButton4, form.SpeedButton5, form.SpeedButton6,
                                   form.SpeedButton7, form.SpeedButton8, form.SpeedButton9})
        EXPECT_EQ(speed->focusPolicy(), Qt::TabFocus) << speed->objectName().toStdString();
    // StrongFocus accepts both Tab and a click, so unlike the speed buttons this one takes the
    // focus from the field being edited.
    EXPECT_EQ(form.Button1->focusPolicy(), Qt::StrongFocus);
    EXPECT_TRUE(form.Memo1->isReadOnly());
}

// Every value field's initial text and every label, as the user first sees them.
TEST_F(StartTest, InitialFieldTextsAndLabels)
{
    // The comment fields of all three panels start with this same notice. It is held as UTF-8
    // bytes and must be decoded as such before the comparison.
    const QString notice = QString::fromUtf8(AuthorNotice);
    // These texts are tied to the reset tests, which expect that only Edit2 and Edit37 differ from
    // what "Reset" sets: "1000" here against "100", and "1" against "2". Changing another start
    // text alone would make its handler run there too.
    const struct
    {
        QLineEdit *field;
        QString text;
        // Labels are line edits as well; being read-only is what sets them apart from the value
        // fields.
        bool readOnly;
    } rows[] = {
        {form.Edit32, "1000", false},    {form.Edit19, "Loops", true},
        {form.Edit33, "1", false},       {form.Edit20, "Steps", true},
        {form.Edit34, "100", false},     {form.Edit21, "Amplitude 1", true},
        {form.Edit35, "100", false},     {form.Edit22, "Amplitude 2", true},
        {form.Edit36, "1", false},       {form.Edit23, "Frequenz 1", true},
        {form.Edit37, "1", false},       {form.Edit24, "Frequenz 2", true},
        {form.Edit38, "0", false},       {form.Edit25, "Phase 1", true},
        {form.Edit39, "0", false},       {form.Edit26, "Phase 2", true},
        {form.Edit40, "1", false},       {form.Edit27, "Fade 1", true},
        {form.Edit41, "1", false},       {form.Edit28, "Fade 2", true},
        {form.Edit42, "1", false},       {form.Edit29, "Stifbreite", true},
        {form.Edit43, "clBlack", false}, {form.Edit30, "Farbe", true},
        {form.Edit44, notice, false},    {form.Edit31, "Kommentare", true},
        {form.Edit2, "1000", false},     {form.Edit1, "Loops", true},
        {form.Edit8, "1", false},        {form.Edit3, "Steps", true},
        {form.Edit9, "100", false},      {form.Edit4, "Amplitude", true},
        {form.Edit10, "1", false},       {form.Edit5, "Frequenz", true},
        {form.Edit11, "0", false},       {form.Edit6, "Phase", true},
        {form.Edit12, "1", false},       {form.Edit15, "Fade", true},
        {form.Edit16, "1", false},       {form.Edit13, "Stiftbreite", true},
        {form.Edit17, "clBlack", false}, {form.Edit14, "Farbe", true},
        {form.Edit18, notice, false},    {form.Edit7, "Kommentare", true},
        {form.Edit45, "10000", false},   {form.Edit46, "Loops", true},
        {form.Edit59, "1", false},       {form.Edit47, "Steps", true},
        {form.Edit60, "100", false},     {form.Edit48, "Trägeramplitude", true},
        {form.Edit49, "100", false},     {form.Edit53, "Modulationsamplitude", true},
        {form.Edit62, "50", false},      {form.Edit50, "Trägerfrequnez", true},
        {form.Edit63, "10", false},      {form.Edit51, "X - Streckung", true},
        {form.Edit64, "0", false},       {form.Edit52, "Phase1", true},
        {form.Edit55, "0", false},       {form.Edit61, "Phase2", true},
        {form.Edit66, "1", false},       {form.Edit54, "Fade", true},
        {form.Edit68, "1", false},       {form.Edit56, "Stiftbreite", true},
        {form.Edit69, "clBlack", false}, {form.Edit57, "Farbe", true},
        {form.Edit70, notice, false},    {form.Edit58, "Kommentare", true},
    };
    for (const auto &row : rows) {
        // Has to precede the trace, which already reads the field's name.
        ASSERT_NE(row.field, nullptr);
        SCOPED_TRACE(row.field->objectName().toStdString());
        EXPECT_EQ(row.field->text(), row.text);
        EXPECT_EQ(row.field->isReadOnly(), row.readOnly);
        // The keyboard passes over the labels.
        EXPECT_EQ(row.field->focusPolicy() == Qt::NoFocus, row.readOnly);
    }
}

TEST_F(StartTest, InstructionsAndDialogFilters)
{
    const QStringList lines = form.Memo1->toPlainText().split(QLatin1Char('\n'));
    // Guards the access to lines[9] below. The blank second line counts too, because split keeps
    // empty parts by default.
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines.mid(0, 9),
              QStringList({"Anleitung:", "", "1. Kurve in Combobox auswaehlen,",
                           "    und Parameter einstellen.", "2. Bild - Button anklicken.",
                           "3. Audio - Button klicken", "    (Daten werden generiert,",
                           "    Y-Werte werden abgespielt,",
                           "    Klick auf Wertetabelle loescht diese)"}));
    EXPECT_FALSE(lines[9].isEmpty()) << "the signature";

    // Labels and patterns alternate between the bars, so this text holds two entries. The first
    // one matters most: a name typed without an extension gets ".osz" from it when saving.
    const QString values = QStringLiteral("Oszibel File|*.osz|Alle Dateien|*.*");
    EXPECT_EQ(form.SaveDialog1.filter(), values);
    EXPECT_EQ(form.SaveDialog1.mode(), Dialogs::FileMode::Save);
    EXPECT_EQ(form.OpenDialog1.filter(), values);
    EXPECT_EQ(form.OpenDialog1.mode(), Dialogs::FileMode::Open);
    EXPECT_EQ(form.SavePictureDialog1.mode(), Dialogs::FileMode::SavePicture);
    // The adjacent literals form a single string. PNG has to stay in front, since the save dialog
    // takes its default extension from the first entry; the "All" entry separates its patterns by
    // semicolons within one pair of bars.
    EXPECT_EQ(form.SavePictureDialog1.filter(),
              "PNG-Bild (*.png)|*.png|SVG-Vektorbild (*.svg)|*.svg|PDF-Dokument (*.pdf)|*.pdf|"
              "All (*.png;*.svg;*.pdf;*.jpg;*.jpeg;*.bmp;*.ico;*.gif;*.mp4;*.webm)|"
              "*.png;*.svg;*.pdf;*.jpg;*.jpeg;*.bmp;*.ico;*.gif;*.mp4;*.webm|"
              "JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp|"
              "Icons (*.ico)|*.ico|GIF-Film (*.gif)|*.gif|MP4-Film (*.mp4)|*.mp4|"
              "WebM-Film (*.webm)|*.webm|Alle Dateien|*.*");
}

TEST_F(StartTest, HomePageButtonHandsTheAddressToTheDesktop)
{
    // Comparing the complete list also shows that one click hands the address over exactly once.
    click(form.SpeedButton9);
    EXPECT_EQ(dialogs.webAddresses(), std::vector<QString> {OSZIBEL_HOMEPAGE});
}

// Closing a secondary window only hides it; closing the control window, by "Exit" or by the
// frame, ends the event loop, whatever else is open.
TEST_F(StartTest, ClosingTheControlWindowEndsTheProgram)
{
    // Each way ends a program, so the loop builds a new fixture for each and passes it to the
    // function instead of using the test's own form.
    const struct
    {
        const char *name;
        std::function<void(ProgramFixture &)> close;
    } ways[] = {
        {"Exit",
         [](ProgramFixture &f) {
             f.click(f.form.SpeedButton1);
         }},
        {"frame",
         [](ProgramFixture &f) {
             f.form.close();
         }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        ProgramFixture fixture;
        bool runningAfterSecondariesClosed = false;
        // Nothing fires before exec starts the loop, so the calls queued here run inside it, this
        // one first and the one after 50 ms second. They refer to locals of this pass, which are
        // still alive because exec returns before the pass ends.
        QTimer::singleShot(0, [&] {
            fixture.program.Form4->show();
            fixture.program.Form3->show();
            fixture.program.Form4->close();
            fixture.program.Form3->close();
        });
        // Reached only while the event loop still runs.
        QTimer::singleShot(50, [&] {
            // Stays false if closing Form3 and Form4 already ended the loop, and also if one of
            // them is still visible or the control window went away with them.
            runningAfterSecondariesClosed = fixture.form.isVisible()
                && !fixture.program.Form3->isVisible() && !fixture.program.Form4->isVisible();
            // Opened just before the control window closes, so that the latter is not the last
            // window open and its closing alone has to end the loop.
            fixture.program.Form2->show();
            way.close(fixture);
        });
        // A program that does not end would hang here; the guard ends the loop with 1.
        QTimer guard;
        // The timer is local to the pass: its destruction stops it, so it cannot end the loop of
        // the next way. Its 5000 ms leave ample time after the 50 ms at which the window is
        // closed.
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        guard.start(5000);
        // The exit code tells the two endings apart: 0 when closing the window ended the loop, 1
        // when the guard had to.
        EXPECT_EQ(QApplication::exec(), 0);
        EXPECT_TRUE(runningAfterSecondariesClosed);
        EXPECT_FALSE(fixture.form.isVisible());
    }
}

} // namespace
} // namespace oszibel
