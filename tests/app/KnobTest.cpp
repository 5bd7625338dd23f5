// The value fields turn like knobs: the Up and Down keys and the mouse wheel step the number
// in the field as if the user had typed the new one.
#include "tests/support/ProgramFixture.h"

#include "app/CurveSession.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>

#include <functional>
#include <string>
#include <vector>

namespace oszibel {
namespace {

using testing::ProgramTest;

class KnobTest : public ProgramTest
{
protected:
    KnobTest()
    {
        pickSelectorItem(QStringLiteral("Lissajou"));
        QObject::connect(&program.live, &LiveSets::changed,
                         [this](const LiveSet &set) { told.push_back(set); });
    }

    static void turnWheel(QLineEdit *field, int angle, Qt::KeyboardModifiers modifiers = {})
    {
        const QPointF at(field->rect().center());
        QWheelEvent wheel(at, field->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(field, &wheel);
    }

    std::vector<LiveSet> told;
};

// Each step is a change typed by the user: the field's own handler converts the new text into
// the parameter, and the live windows are told the new set.
TEST_F(KnobTest, KeysAndTheWheelStepTheFieldsNumberAsIfTyped)
{
    const auto key = [](int which, Qt::KeyboardModifiers modifiers = {}) {
        return [which, modifiers](QLineEdit *field) {
            QTest::keyClick(field, static_cast<Qt::Key>(which), modifiers);
        };
    };
    const auto wheel = [](int angle, Qt::KeyboardModifiers modifiers = {}) {
        return [angle, modifiers](QLineEdit *field) {
            turnWheel(field, angle, modifiers);
        };
    };
    const struct
    {
        const char *name;
        QLineEdit *field;
        std::function<void(QLineEdit *)> turn;
        QString before;
        QString after;
        std::function<double(const CurveParameters &)> parameter;
        double value;
        std::size_t steps = 1;
    } cases[] = {
        {"Up in Frequenz 2", form.Edit37, key(Qt::Key_Up), "1", "2",
         [](const CurveParameters &q) { return q.Frequency2; }, 2.0},
        {"Down in Loops", form.Edit32, key(Qt::Key_Down), "1000", "999",
         [](const CurveParameters &q) { return q.Loops; }, 999},
        {"Shift: ten steps", form.Edit37, key(Qt::Key_Up, Qt::ShiftModifier), "1", "11",
         [](const CurveParameters &q) { return q.Frequency2; }, 11.0},
        {"Ctrl: a tenth, in the session's separator", form.Edit37,
         key(Qt::Key_Up, Qt::ControlModifier), "1", "1,1",
         [](const CurveParameters &q) { return q.Frequency2; }, 1.1},
        {"Ctrl gives an integer no decimals", form.Edit32, key(Qt::Key_Up, Qt::ControlModifier),
         "1000", "1001", [](const CurveParameters &q) { return q.Loops; }, 1001},
        {"the last typed digit", form.Edit38, key(Qt::Key_Down), "0,25", "0,24",
         [](const CurveParameters &q) { return q.Phase1; }, 0.24},
        {"the keypad's arrows", form.Edit34, key(Qt::Key_Up, Qt::KeypadModifier), "100", "101",
         [](const CurveParameters &q) { return q.Amplitude1; }, 101},
        {"a notch of the wheel up", form.Edit34, wheel(120), "200", "201",
         [](const CurveParameters &q) { return q.Amplitude1; }, 201},
        {"a notch down with Shift", form.Edit35, wheel(-120, Qt::ShiftModifier), "100", "90",
         [](const CurveParameters &q) { return q.Amplitude2; }, 90},
        {"two notches at once", form.Edit42, wheel(240), "1", "3",
         [](const CurveParameters &q) { return q.PenWidth; }, 3, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.field->setText(c.before);
        c.field->setFocus();
        log.clear();
        told.clear();
        c.turn(c.field);
        EXPECT_EQ(c.field->text(), c.after);
        EXPECT_DOUBLE_EQ(c.parameter(p), c.value);
        const std::string handler = c.field->objectName().toStdString() + "Change";
        EXPECT_EQ(log, std::vector<std::string>(c.steps, handler));
        ASSERT_FALSE(told.empty()) << "the live windows hear of it";
        EXPECT_DOUBLE_EQ(c.parameter(told.back().parameters), c.value);
        EXPECT_TRUE(errorTexts().isEmpty());
    }
}

// A wheel that sends parts of a notch steps once the parts make a notch.
TEST_F(KnobTest, PartsOfANotchAddUp)
{
    form.Edit34->setText(QStringLiteral("100"));
    turnWheel(form.Edit34, 60);
    EXPECT_EQ(form.Edit34->text(), QStringLiteral("100"));
    turnWheel(form.Edit34, 60);
    EXPECT_EQ(form.Edit34->text(), QStringLiteral("101"));
}

// What is no number of the field's kind stays as it is, without a box and without its
// handler; colour and comment fields are no knobs; the user's Undo takes a step back.
TEST_F(KnobTest, OnlyNumbersTurn)
{
    const struct
    {
        const char *name;
        QLineEdit *field;
        QString text;
    } cases[] = {
        {"a text that does not convert", form.Edit36, "x"},
        {"the other separator", form.Edit36, "1.5"},
        {"an integer field with decimals", form.Edit32, "10,5"},
        {"a colour", form.Edit43, "clBlack"},
        {"a comment", form.Edit44, "7"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.field->setText(c.text);
        c.field->setFocus();
        log.clear();
        QTest::keyClick(c.field, Qt::Key_Up);
        turnWheel(c.field, 120);
        EXPECT_EQ(c.field->text(), c.text);
        EXPECT_TRUE(log.empty()) << log.front();
        EXPECT_TRUE(dialogs.boxes().empty());
    }

    form.Edit37->setText(QStringLiteral("1"));
    form.Edit37->setFocus();
    QTest::keyClick(form.Edit37, Qt::Key_Up);
    QTest::keyClick(form.Edit37, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form.Edit37->text(), QStringLiteral("1"));
    EXPECT_EQ(p.Frequency2, 1.0) << "undone as typed";
}

} // namespace
} // namespace oszibel
