// Every text of every window shows whole, at the scale factor the test runs with (ctest runs
// this suite at QT_SCALE_FACTOR 1 and 2).

#include "tests/support/ProgramFixture.h"

#include "app/TForm2.h"
#include "app/TForm3.h"
#include "app/TForm4.h"
#include "app/TForm5.h"
#include "app/TForm6.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <functional>

namespace oszibel {
namespace {

using testing::ProgramTest;

// Whether the line edit shows `text` whole: with the cursor after the last character, the
// first one is still where it stands when nothing is scrolled.
bool showsWhole(QLineEdit &edit, const QString &text)
{
    const auto startOfText = [&edit] {
        edit.setCursorPosition(0);
        return edit.inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
    };
    edit.setText(text);
    edit.setCursorPosition(0);
    edit.repaint(); // the line edit decides how far to scroll when it paints
    const int unscrolled = startOfText();
    edit.setCursorPosition(static_cast<int>(text.size()));
    edit.repaint();
    return startOfText() == unscrolled;
}

QString describe(const QWidget &widget, const QString &text)
{
    return widget.objectName() + QStringLiteral(" (")
        + QString::fromLatin1(widget.metaObject()->className()) + QStringLiteral("): \"") + text
        + QLatin1Char('"');
}

// The texts of the window's visible widgets that do not show whole, one line each.
QStringList cutTexts(QWidget &window)
{
    // Line edits only work out what they show when they paint.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    QStringList cut;
    for (QWidget *widget : window.findChildren<QWidget *>()) {
        if (!widget->isVisible())
            continue;
        if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            // Each item as it stands in the field once picked, and in the open list.
            const QString before = combo->currentText();
            for (int i = 0; i < combo->count(); ++i) {
                if (!showsWhole(*combo->lineEdit(), combo->itemText(i)))
                    cut.append(describe(*combo, combo->itemText(i)));
            }
            if (!showsWhole(*combo->lineEdit(), before))
                cut.append(describe(*combo, before));
            combo->lineEdit()->setText(before);
            combo->showPopup();
            QAbstractItemView *list = combo->view();
            if (list->sizeHintForColumn(0) > list->viewport()->width())
                cut.append(describe(*combo, QStringLiteral("its list")));
            combo->hidePopup();
        } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            if (qobject_cast<QComboBox *>(edit->parentWidget()) != nullptr)
                continue;
            const QString text = edit->text();
            if (!showsWhole(*edit, text))
                cut.append(describe(*edit, text));
            edit->setText(text);
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            // The size a button asks for holds its caption with the style's margins.
            if (button->sizeHint().width() > button->width())
                cut.append(describe(*button, button->text()));
        } else if (auto *box = qobject_cast<QGroupBox *>(widget)) {
            if (box->minimumSizeHint().width() > box->width())
                cut.append(describe(*box, box->title()));
        } else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget)) {
            // Every line on one line of the screen, none running out to the right.
            for (QTextBlock block = plain->document()->begin(); block.isValid();
                 block = block.next()) {
                if (block.layout()->lineCount() > 1)
                    cut.append(describe(*plain, block.text()));
            }
            if (plain->horizontalScrollBar()->maximum() > 0)
                cut.append(describe(*plain, QStringLiteral("a line wider than the field")));
        } else if (auto *list = qobject_cast<QListView *>(widget)) {
            if (list->horizontalScrollBar()->maximum() > 0
                || list->sizeHintForColumn(0) > list->viewport()->width())
                cut.append(describe(*list, QStringLiteral("a line wider than the list")));
        }
    }
    // The caption in the bold desktop font of a typical title bar (the application's font, a
    // 9-point sans here, is what Openbox and Xfwm use by default, and Qt knows no better),
    // beside the window's icon and three buttons of some 20 pixels each.
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    const int iconAndButtons = 4 * 20;
    if (QFontMetrics(titleFont).horizontalAdvance(window.windowTitle()) + iconAndButtons
        > window.frameGeometry().width())
        cut.append(describe(window, window.windowTitle()));
    return cut;
}

class WholeTexts : public ProgramTest
{
protected:
    WholeTexts()
    {
        // What the test says is only true at the scale it really ran at.
        const double scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
            ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
            : 1.0;
        EXPECT_EQ(form.devicePixelRatioF(), scale);
    }
};

TEST_F(WholeTexts, ControlWindowInEveryState)
{
    const char *const states[]
        = {"Bitte auswählen:", "Anleitung", "Lissajou", "Sinus", "modulierter Sinus"};
    for (const char *state : states) {
        SCOPED_TRACE(state);
        const QString item = QString::fromUtf8(state);
        if (form.ComboBox1->findText(item) >= 0)
            pickSelectorItem(item);
        EXPECT_EQ(form.selectorText(), item);
        EXPECT_EQ(cutTexts(form), QStringList());
    }
}

TEST_F(WholeTexts, SecondaryWindows)
{
    const struct
    {
        const char *name;
        QWidget *window;
    } windows[] = {
        {"graph", program.Form2.get()},        {"audio", program.Form3.get()},
        {"picture", program.Form4.get()},      {"audio export", program.Form5.get()},
        {"oscilloscope", program.Form6.get()},
    };
    for (const auto &w : windows) {
        SCOPED_TRACE(w.name);
        // Shown as they are, without running their work.
        w.window->show();
        EXPECT_EQ(cutTexts(*w.window), QStringList());
        w.window->hide();
    }
}

} // namespace
} // namespace oszibel
