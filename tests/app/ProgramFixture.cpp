/*
 * Runs a program instance for a test and operates its control window through simulated key and
 * mouse events, so the widgets' own handlers run. Field handlers and dialogs both append to one
 * log, which therefore shows their relative order. The text helpers share typeKeys, and the two
 * text queries filter the boxes recorded by the scripted dialogs.
 */
#include "tests/app/ProgramFixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace oszibel {

ProgramFixture::ProgramFixture(const QString &decimalSeparator)
    : program(dialogs, player, decimalSeparator)
    , form(*program.Form1)
    , p(program.parameters)
{
    // Both callbacks are in place before the window is shown, so nothing that showing triggers is
    // missed.
    form.setFieldHandlerObserver([this](std::string_view handler) { log.emplace_back(handler); });
    dialogs.onShow = [this](const QString &what) {
        log.push_back(what.toStdString());
    };
    form.show();
}

ProgramFixture::~ProgramFixture()
{
    // Members are destroyed in reverse order, log first, so callbacks left in place could write to
    // a dead vector while the program closes.
    form.setFieldHandlerObserver({});
    dialogs.onShow = {};
}

void ProgramFixture::typeKeys(QWidget *widget, const QString &text)
{
    // QTest's key tables know ASCII only; other letters come as text of an unknown key.
    for (const QChar c : text) {
        // For example, "s" (0x73) takes the key click, "ä" (0xE4) the text event.
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void ProgramFixture::replaceText(QLineEdit *field, const QString &text)
{
    // The first key replaces the selection, so an empty text leaves the field unchanged.
    field->selectAll();
    typeKeys(field, text);
}

void ProgramFixture::pasteOver(QLineEdit *field, const QString &text)
{
    field->selectAll();
    QApplication::clipboard()->setText(text);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
}

void ProgramFixture::deleteAll(QLineEdit *field)
{
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
}

void ProgramFixture::click(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

void ProgramFixture::pickSelectorItem(const QString &item)
{
    const int index = form.ComboBox1->findText(item, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A failed assertion leaves only this function; the calling test runs on.
    ASSERT_GE(index, 0) << item.toStdString();
    form.ComboBox1->showPopup();
    QAbstractItemView *view = form.ComboBox1->view();
    const QRect rect = view->visualRect(view->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    ASSERT_FALSE(view->isVisible()) << "the list closes after the pick";
}

void ProgramFixture::typeIntoSelector(const QString &text)
{
    form.ComboBox1->lineEdit()->selectAll();
    typeKeys(form.ComboBox1, text);
}

QStringList ProgramFixture::errorTexts() const
{
    QStringList texts;
    for (const ScriptedDialogs::Box &box : dialogs.boxes()) {
        if (box.kind == ScriptedDialogs::Box::Kind::Error)
            texts.append(box.text);
    }
    return texts;
}

QStringList ProgramFixture::messageTexts() const
{
    QStringList texts;
    for (const ScriptedDialogs::Box &box : dialogs.boxes()) {
        if (box.kind == ScriptedDialogs::Box::Kind::Message)
            texts.append(box.text);
    }
    return texts;
}

} // namespace oszibel
