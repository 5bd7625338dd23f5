// "Live": the open picture window follows the fields, drawing every new set they give on a
// worker thread, with the pixels "Bild" gives for it, and leaves the point file and the shared
// set to "Bild".
#include "tests/picturewindows/PictureWindowFixture.h"

#include "app/CurveSession.h"
#include "app/TForm4.h"
#include "computation/RunningValuesCaption.h"
#include "tests/support/PanelStartValues.h"
#include "tests/support/SameBytes.h"
#include "values/ValueFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <string>

namespace oszibel::testing {
namespace {

class LivePicture : public PictureWindowFixture
{
protected:
    LivePicture()
        : PictureWindowFixture(QStringLiteral(","), true)
    {
        pickSelectorItem(QStringLiteral("Lissajou"));
        form.SpeedButton3Click();
        pointsOfBild = fileBytes(pointFile());
    }

    // "Live" on, as the user clicks it, and its first picture done.
    void goLive()
    {
        QTest::mouseClick(window.CheckBox1, Qt::LeftButton);
        ASSERT_TRUE(window.CheckBox1->isChecked());
        ASSERT_TRUE(waitForPicture(window));
    }

    // The picture of the set the fields give now, as "Bild" and the command line make it.
    QImage pictureOfTheFields() const
    {
        const LiveSet &set = program.live.current().value();
        return stillPicture(set.kind, set.parameters);
    }

    QString caption() const { return window.windowTitle(); }

    TForm4 &window = *program.Form4;
    std::string pointsOfBild;
};

// Every change that gives a new set, however it was made, starts a picture that ends with the
// pixels of that set's still picture, on the screen too; "Bild" afterwards gives the same.
// Meanwhile the point file and the shared set stay as "Bild" left them.
TEST_F(LivePicture, EveryChangeDrawsWhatBildWouldDraw)
{
    goLive();
    const QString valueFile = folderPath("werte.osz");
    ValueFileContent loaded;
    loaded.kindText = "Lissajou";
    loaded.parameters = panelStartValues();
    loaded.parameters.Frequency1 = 3.0;
    loaded.parameters.Frequency2 = 5.0;
    WriteValueFile(valueFile.toStdString(), loaded, ",");
    const struct
    {
        const char *name;
        std::function<void()> change;
        const char *kind;
    } cases[] = {
        {"typed", [&] { replaceText(form.Edit37, QStringLiteral("3")); }, "Lissajou"},
        {"pasted", [&] { pasteOver(form.Edit36, QStringLiteral("2")); }, "Lissajou"},
        {"a knob step",
         [&] {
             form.Edit38->setFocus();
             QTest::keyClick(form.Edit38, Qt::Key_Up);
         },
         "Lissajou"},
        {"a check box", [&] { QTest::mouseClick(form.CheckBox4, Qt::LeftButton); }, "Lissajou"},
        {"a switch of kind", [&] { pickSelectorItem(QStringLiteral("Sinus")); }, "Sinus"},
        {"values loaded",
         [&] {
             dialogs.confirmFileName(valueFile);
             form.SpeedButton6Click();
         },
         "Lissajou"},
    };
    QImage before = window.picture();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        const CurveParameters whenChanged = p;
        ASSERT_TRUE(window.computing()) << "a picture of the new set is on its way";
        ASSERT_TRUE(waitForPicture(window));
        EXPECT_EQ(p, whenChanged) << "the shared set and its running values as they were";
        const QImage expected = pictureOfTheFields();
        EXPECT_NE(expected, before) << "a change that shows";
        EXPECT_EQ(window.picture(), expected);
        EXPECT_EQ(onScreen(window), shownPart(window, expected));
        EXPECT_TRUE(caption().startsWith(QString::fromUtf8(LiveCaptionPrefix.data())
                                         + QString::fromLatin1(c.kind) + u';'))
            << caption().toStdString();
        EXPECT_PRED_FORMAT2(sameBytes, fileBytes(pointFile()), pointsOfBild)
            << "no point file but by Bild";
        EXPECT_TRUE(errorTexts().isEmpty()) << errorTexts().join(u'\n').toStdString();
        before = expected;
    }
    const QImage live = window.picture();
    EXPECT_EQ(p.Loops, 1000) << "as loaded: no live picture halved it";
    form.SpeedButton3Click();
    EXPECT_EQ(p.Loops, 500);
    EXPECT_EQ(window.picture(), live);
    EXPECT_TRUE(caption().startsWith(QString::fromUtf8(DrawingCaptionPrefix.data())));
}

// Typing a long number starts a picture at every digit; each new one stops the one before,
// so that a picture of a billion points, which would take minutes, gives way at once.
TEST_F(LivePicture, ANewerChangeStopsTheOlderPicture)
{
    goLive();
    replaceText(form.Edit32, QStringLiteral("2000000000"));
    // Under way: a picture of more than 200 million points shows its first part.
    const auto counter = [this] {
        return caption().section(u' ', -1).toLongLong();
    };
    ASSERT_TRUE(waitFor([&] { return counter() < -100'000'000; }));
    ASSERT_TRUE(window.computing());
    replaceText(form.Edit32, QStringLiteral("700"));
    ASSERT_TRUE(waitForPicture(window, 20000)) << "the long picture was not stopped";
    EXPECT_EQ(program.live.current()->parameters.Loops, 700);
    EXPECT_EQ(window.picture(), pictureOfTheFields());
    EXPECT_TRUE(caption().endsWith(QStringLiteral("Zählvariable: 350"))) << caption().toStdString();
}

// A long picture shows how far it has come while it is drawn, on the screen too.
TEST_F(LivePicture, ALongPictureDrawsAsItGoes)
{
    goLive();
    replaceText(form.Edit37, QStringLiteral("1,0001"));
    ASSERT_TRUE(waitForPicture(window));
    const QImage before = window.picture();
    pasteOver(form.Edit32, QStringLiteral("4000000"));
    bool partShown = false;
    while (window.computing() && !partShown) {
        const QImage screen = onScreen(window);
        const QImage shown = window.picture();
        partShown = window.computing() && shown != before && !isWhite(shown)
            && screen == shownPart(window, shown);
    }
    EXPECT_TRUE(partShown) << "no part of the picture was shown before its end";
    // The rest is not waited for: Escape stops it where it is, which stays on the screen.
    QTest::keyClick(&window, Qt::Key_Escape);
    ASSERT_TRUE(waitForPicture(window));
    EXPECT_GT(window.recipe().pointsDrawn, 0);
    EXPECT_LT(window.recipe().pointsDrawn, 4'000'000);
    EXPECT_EQ(onScreen(window), shownPart(window, window.picture()));
    EXPECT_TRUE(caption().startsWith(QString::fromUtf8(LiveCaptionPrefix.data())));
}

// A text that does not convert leaves the last picture as it is; the control window's box for
// it stays as it was.
TEST_F(LivePicture, ATextThatDoesNotConvertChangesNothing)
{
    goLive();
    const QImage before = window.picture();
    const QString captionBefore = caption();
    replaceText(form.Edit37, QStringLiteral("x"));
    EXPECT_EQ(errorTexts(),
              QStringList {QStringLiteral("'x' is not a valid floating point value.")});
    EXPECT_FALSE(window.computing());
    QTest::qWait(100);
    EXPECT_EQ(window.picture(), before);
    EXPECT_EQ(caption(), captionBefore);
}

// A set whose formulas fail gives the picture "Bild" gives for it (nothing drawn), and says why
// in the caption rather than in a box at every keystroke.
TEST_F(LivePicture, AFailingSetShowsWhatBildShowsAndSaysWhy)
{
    goLive();
    pickSelectorItem(QStringLiteral("modulierter Sinus"));
    ASSERT_TRUE(waitForPicture(window));
    ASSERT_FALSE(isWhite(window.picture()));
    replaceText(form.Edit62, QStringLiteral("0"));
    ASSERT_TRUE(waitForPicture(window));
    EXPECT_TRUE(isWhite(window.picture()));
    EXPECT_TRUE(caption().endsWith(QStringLiteral("Floating point division by zero.")))
        << caption().toStdString();
    EXPECT_TRUE(errorTexts().isEmpty()) << errorTexts().join(u'\n').toStdString();
    EXPECT_EQ(window.recipe().pointsDrawn, 0);

    form.SpeedButton3Click();
    EXPECT_EQ(errorTexts(), QStringList {QStringLiteral("Floating point division by zero.")});
    EXPECT_TRUE(isWhite(window.picture()));
}

// Off, the window follows nothing; switched on while open, it shows the fields' set at once;
// closed, it follows nothing and a picture in the making stops; Escape stops one too.
TEST_F(LivePicture, OnlyTheOpenWindowFollowsAndOnlyWhileLive)
{
    EXPECT_FALSE(window.CheckBox1->isChecked()) << "off at the first start";
    const QImage ofBild = window.picture();
    replaceText(form.Edit37, QStringLiteral("3"));
    EXPECT_FALSE(window.computing());
    EXPECT_EQ(window.picture(), ofBild);

    goLive();
    EXPECT_EQ(window.picture(), pictureOfTheFields()) << "the fields' set, drawn when switched on";

    replaceText(form.Edit32, QStringLiteral("40000000"));
    ASSERT_TRUE(window.computing());
    window.close();
    ASSERT_TRUE(waitForPicture(window, 20000)) << "closing stops the picture";
    const QImage whenClosed = window.picture();
    replaceText(form.Edit37, QStringLiteral("4"));
    EXPECT_FALSE(window.computing());
    EXPECT_EQ(window.picture(), whenClosed);

    replaceText(form.Edit32, QStringLiteral("1000"));
    form.SpeedButton3Click(); // opens the window again, with "Bild"'s picture
    ASSERT_TRUE(window.isVisible());
    replaceText(form.Edit32, QStringLiteral("40000000"));
    ASSERT_TRUE(window.computing());
    QTest::keyClick(&window, Qt::Key_Escape);
    ASSERT_TRUE(waitForPicture(window, 20000)) << "Escape stops the picture";
    EXPECT_LT(window.recipe().pointsDrawn, 40'000'000);
}

// The box sits under the picture, reached with Tab from the picture and switched with Alt+L
// while the picture window is in front.
TEST_F(LivePicture, TheBoxHasItsKeyAndItsPlaceInTheTabChain)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.imageArea()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window.CheckBox1);
    EXPECT_GE(window.CheckBox1->mapTo(&window, QPoint()).y(),
              window.imageArea()->geometry().bottom());

    // A button's key clicks it a moment later, as the eye can follow.
    QTest::keySequence(QApplication::focusWidget(), QKeySequence(QStringLiteral("Alt+L")));
    EXPECT_TRUE(waitFor([this] { return window.CheckBox1->isChecked(); }));
    ASSERT_TRUE(waitForPicture(window));
    EXPECT_TRUE(caption().startsWith(QString::fromUtf8(LiveCaptionPrefix.data())));
    QTest::keySequence(QApplication::focusWidget(), QKeySequence(QStringLiteral("Alt+L")));
    EXPECT_TRUE(waitFor([this] { return !window.CheckBox1->isChecked(); }));
}

// The box is remembered for the next start, in the program's own configuration file.
TEST_F(LivePicture, TheBoxIsRememberedBetweenRuns)
{
    for (const bool live : {true, false}) {
        SCOPED_TRACE(live ? "on" : "off");
        if (window.CheckBox1->isChecked() != live)
            QTest::mouseClick(window.CheckBox1, Qt::LeftButton);
        const Program next(dialogs, player, stream, QStringLiteral(","));
        EXPECT_EQ(next.Form4->CheckBox1->isChecked(), live);
    }
    EXPECT_TRUE(QFile::exists(configHome.path() + QStringLiteral("/oszibel/oszibel.conf")));
}

} // namespace
} // namespace oszibel::testing
