#include "tests/support/ProgramFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <string>
#include <vector>

namespace oszibel {
namespace {

using testing::ProgramTest;

// The control window as a user at the keyboard finds it: active, the selector in the focus.
class KeyboardTest : public ProgramTest
{
protected:
    KeyboardTest()
    {
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        form.ComboBox1->setFocus();
    }

    // Presses the keys where the focus is and waits for the button's click, which a shortcut
    // gives a moment later.
    bool pressReaches(const QKeySequence &keys, QAbstractButton *button)
    {
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        QWidget *focus = QApplication::focusWidget();
        EXPECT_NE(focus, nullptr);
        if (focus == nullptr)
            return false;
        QTest::keySequence(focus, keys);
        return clicked.count() == 1 || clicked.wait(1000);
    }
};

// Every command but the hidden one has its letter with Alt, shown underlined in its caption,
// and runs its own handler: the log shows what each one opened with no kind chosen.
TEST_F(KeyboardTest, AltAndTheUnderlinedLetterRunTheCommand)
{
    const struct
    {
        const char *keys;
        QAbstractButton *button;
        std::vector<std::string> opened;
    } cases[] = {
        {"Alt+B", form.SpeedButton3, {"message box"}},
        {"Alt+A", form.SpeedButton8, {"message box"}},
        {"Alt+W", form.SpeedButton4, {"file dialog"}},
        {"Alt+L", form.SpeedButton6, {"file dialog"}},
        {"Alt+I", form.SpeedButton5, {"file dialog", "file dialog"}},
        {"Alt+U", form.Button1, {"message box"}},
        {"Alt+O", form.SpeedButton10, {"message box"}},
        {"Alt+R", form.SpeedButton2, {"Edit2Change", "Edit37Change"}}, // texts that differ
        {"Alt+X", form.SpeedButton1, {}}, // last: it closes the window
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        const QKeySequence keys(QString::fromLatin1(c.keys));
        // The caption marks the letter that goes with Alt.
        const QString letter = keys.toString().right(1);
        EXPECT_TRUE(c.button->text().contains(QLatin1Char('&') + letter, Qt::CaseInsensitive))
            << c.button->text().toStdString();
        log.clear();
        for (const std::string &what : c.opened) {
            if (what == "file dialog")
                dialogs.cancelFileName();
        }
        EXPECT_TRUE(pressReaches(keys, c.button));
        EXPECT_EQ(log, c.opened);
    }
    EXPECT_FALSE(form.isVisible()) << "Alt+X closed the window";
}

// The keys Linux desktops use for saving, opening and quitting, wherever the focus is in the
// window, a value field included; each button's tip names its key.
TEST_F(KeyboardTest, StandardKeysSaveLoadAndQuit)
{
    pickSelectorItem(QStringLiteral("Sinus"));
    const struct
    {
        const char *name;
        QKeyCombination key;
        QAbstractButton *button;
        QWidget *focus;
    } cases[] = {
        {"Ctrl+S in the selector", Qt::CTRL | Qt::Key_S, form.SpeedButton4, form.ComboBox1},
        {"Ctrl+S in a field", Qt::CTRL | Qt::Key_S, form.SpeedButton4, form.Edit9},
        {"Ctrl+O in a field", Qt::CTRL | Qt::Key_O, form.SpeedButton6, form.Edit2},
        {"Ctrl+Q", Qt::CTRL | Qt::Key_Q, form.SpeedButton1, form.Edit2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.button->toolTip(), QKeySequence(c.key).toString(QKeySequence::NativeText));
        if (c.button != form.SpeedButton1)
            dialogs.cancelFileName();
        c.focus->setFocus();
        EXPECT_TRUE(pressReaches(QKeySequence(c.key), c.button));
    }
    EXPECT_FALSE(form.isVisible()) << "Ctrl+Q closed the window";
}

// Tab goes from the selector through the shown panel's value fields and visible check boxes,
// top to bottom, then through the commands in the column's order and back to the selector;
// labels, hidden panels, the hidden boxes and the hidden command are passed over.
TEST_F(KeyboardTest, TabGoesThroughTheShownFieldsAndTheCommands)
{
    const QStringList commands
        = {"SpeedButton3", "SpeedButton8", "SpeedButton4", "SpeedButton6", "SpeedButton5",
           "Button1",      "SpeedButton2", "SpeedButton1", "SpeedButton9", "SpeedButton10"};
    const struct
    {
        const char *item;
        QStringList fields;
    } cases[] = {
        {"Lissajou",
         {"Edit32", "Edit33", "Edit34", "Edit35", "Edit36", "Edit37", "Edit38", "Edit39", "Edit40",
          "Edit41", "Edit42", "Edit43", "Edit44", "CheckBox4"}},
        {"Sinus",
         {"Edit2", "Edit8", "Edit9", "Edit10", "Edit11", "Edit12", "Edit16", "Edit17", "Edit18",
          "CheckBox2"}},
        {"modulierter Sinus",
         {"Edit45", "Edit59", "Edit60", "Edit49", "Edit62", "Edit63", "Edit64", "Edit55", "Edit66",
          "Edit68", "Edit69", "Edit70", "CheckBox7"}},
        {"Anleitung", {"Memo1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        pickSelectorItem(QString::fromUtf8(c.item));
        form.ComboBox1->setFocus();
        QStringList reached;
        for (qsizetype i = 0; i < c.fields.size() + commands.size() + 1; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached.append(QApplication::focusWidget()->objectName());
        }
        EXPECT_EQ(reached, c.fields + commands + QStringList {"ComboBox1"});
    }
}

// A screen reader names each value field after the label beside it, not "edit field".
TEST_F(KeyboardTest, ValueFieldsAreNamedByTheirLabels)
{
    for (QGroupBox *panel : {form.GroupBox1, form.GroupBox2, form.GroupBox3}) {
        SCOPED_TRACE(panel->title().toStdString());
        const QList<QLineEdit *> edits = panel->findChildren<QLineEdit *>();
        int named = 0;
        for (const QLineEdit *value : edits) {
            if (value->isReadOnly())
                continue;
            SCOPED_TRACE(value->objectName().toStdString());
            // The label stands in the same row, to the right.
            const auto label = std::find_if(edits.begin(), edits.end(), [&](const QLineEdit *e) {
                return e->isReadOnly() && e->y() == value->y() && e->x() > value->x();
            });
            ASSERT_NE(label, edits.end());
            QAccessibleInterface *accessible
                = QAccessible::queryAccessibleInterface(const_cast<QLineEdit *>(value));
            ASSERT_NE(accessible, nullptr);
            EXPECT_EQ(accessible->text(QAccessible::Name), (*label)->text());
            ++named;
        }
        EXPECT_GE(named, 9) << "every panel has at least nine value fields";
    }
}

} // namespace
} // namespace oszibel
