/*
 * Sets up the program with scripted dialogs, a test player and a stream, and works its control
 * window through simulated keys and mouse clicks. Field handlers and dialogs report into one
 * shared log, so a test can check the order in which they came. The remaining methods read back
 * what the program left in dialogs, files and the cursor.
 */
#include "tests/support/ProgramFixture.h"

#include "files/CacheFolder.h"
#include "tests/support/PanelStartValues.h"
#include "tests/support/TestFiles.h"
#include "values/ValueFile.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QFile>
#include <QLineEdit>
#include <QTest>

namespace oszibel::testing {

ProgramFixture::ProgramFixture(const ProgramSetup &setup)
    : workingFolder(setup.ownWorkingFolder ? std::make_optional<ScopedWorkingFolder>()
                                           : std::nullopt)
    , program(dialogs, player, stream, setup.decimalSeparator)
    , form(*program.Form1)
    , p(program.parameters)
{
    form.setFieldHandlerObserver([this](std::string_view handler) { log.emplace_back(handler); });
    dialogs.onShow = [this](const QString &what) {
        log.push_back(what.toStdString());
    };
    // Shown only after both hooks are set, so that whatever showing the window sets off is logged
    // too.
    if (setup.showControlWindow)
        form.show();
}

ProgramFixture::~ProgramFixture()
{
    // Both hooks write to the log through `this`, so they are taken off before the members are
    // destroyed.
    form.setFieldHandlerObserver({});
    dialogs.onShow = {};
}

void ProgramFixture::typeKeys(QWidget *widget, const QString &text)
{
    // QTest's key tables know ASCII only; other letters come as text of an unknown key.
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void ProgramFixture::replaceText(QLineEdit *field, const QString &text)
{
    // The first key typed replaces the selection. An empty text sends no key and leaves the field
    // as it was; deleteAll() is the way to empty it.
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
    // A failed assertion leaves only this method; the calling test runs on unless it checks for
    // the failure.
    ASSERT_GE(index, 0) << item.toStdString();
    form.ComboBox1->showPopup();
    QAbstractItemView *view = form.ComboBox1->view();
    // The rows have their places once the list is open. visualRect() gives viewport coordinates,
    // so the click goes to the viewport, not to the view itself.
    const QRect rect = view->visualRect(view->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    ASSERT_FALSE(view->isVisible()) << "the list closes after the pick";
}

void ProgramFixture::typeIntoSelector(const QString &text)
{
    form.ComboBox1->lineEdit()->selectAll();
    typeKeys(form.ComboBox1, text);
}

QStringList ProgramFixture::boxTexts(ScriptedDialogs::Box::Kind kind) const
{
    QStringList texts;
    for (const ScriptedDialogs::Box &box : dialogs.boxes()) {
        if (box.kind == kind)
            texts.append(box.text);
    }
    return texts;
}

void ProgramFixture::selectWithStartValues(const QString &selectorText)
{
    form.setSelectorTextWithoutChange(selectorText);
    applyLoadedParameters(p, panelStartValues());
}

QString ProgramFixture::folderPath(const char *name) const
{
    const QString fileName = QString::fromUtf8(name);
    return workingFolder ? workingFolder->filePath(fileName) : QDir::current().filePath(fileName);
}

QString ProgramFixture::pointFile()
{
    return QFile::decodeName(QByteArray::fromStdString(cacheFolder() + "/temp.txt"));
}

std::string ProgramFixture::fileBytes(const QString &path)
{
    return readBytes(QFile::encodeName(path).toStdString());
}

bool ProgramFixture::waitCursorShown()
{
    // Null when no override cursor is set, which counts as no wait cursor.
    const QCursor *cursor = QApplication::overrideCursor();
    return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
}

} // namespace oszibel::testing
