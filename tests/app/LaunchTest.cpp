#include "tests/support/ProgramFixture.h"

#include "app/TForm2.h"
#include "app/TForm3.h"
#include "app/TForm4.h"
#include "app/TForm5.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace oszibel {
namespace {

using testing::ProgramFixture;
using testing::ProgramTest;
using testing::ScriptedDialogs;

using LaunchTest = ProgramTest;

struct Command
{
    const char *name;
    std::function<QAbstractButton *(TForm1 &)> button;
    std::function<Form *(Program &)> target;
};

const std::vector<Command> &commands()
{
    static const std::vector<Command> list = {
        {"Bild", [](TForm1 &f) { return f.SpeedButton3; },
         [](Program &p) -> Form * {
             return p.Form4.get();
         }},
        {"Bildgenerierung", [](TForm1 &f) { return f.SpeedButton7; },
         [](Program &p) -> Form * {
             return p.Form2.get();
         }},
        {"Audio", [](TForm1 &f) { return f.SpeedButton8; },
         [](Program &p) -> Form * {
             return p.Form3.get();
         }},
        {"Audio speichern", [](TForm1 &f) { return f.Button1; },
         [](Program &p) -> Form * {
             return p.Form5.get();
         }},
    };
    return list;
}

// Without a kind each command runs its refresh and then only shows the message box.
TEST_F(LaunchTest, NoKindSelectedShowsTheMessageBoxAndOpensNothing)
{
    for (const QString selector : {"Bitte auswählen:", "Anleitung"}) {
        for (const Command &command : commands()) {
            SCOPED_TRACE(std::string(command.name) + " with " + selector.toStdString());
            ProgramFixture f;
            if (selector == QStringLiteral("Anleitung"))
                f.pickSelectorItem(selector);
            QAbstractButton *button = command.button(f.form);
            button->click(); // "Bildgenerierung" is hidden, so no mouse reaches it
            ASSERT_EQ(f.dialogs.boxes().size(), 1U);
            EXPECT_EQ(f.dialogs.boxes()[0],
                      (ScriptedDialogs::Box {ScriptedDialogs::Box::Kind::Message,
                                             "Bitte erst eine Art auswählen", "Oszibel 3.0"}));
            EXPECT_FALSE(command.target(f.program)->isVisible());
            EXPECT_FALSE(f.p.KindChanged);
            EXPECT_EQ(f.log, std::vector<std::string> {"message box"}) << "no field is read";
        }
    }
}

// A kind named: the target is shown and does its work. A target that is already open does its
// work again, as if it had been hidden: "Bild" draws anew, "Audio" plays, "Audio speichern"
// asks for a name and saves, "Bildgenerierung" starts its animation again. The work halves
// Loops, which the refresh read from the field.
TEST_F(LaunchTest, KindSelectedShowsTheTargetWhichWorksAlsoWhenItIsOpen)
{
    QTemporaryDir folder;
    const struct
    {
        const char *name;
        std::function<bool(ProgramFixture &)> worked;
    } work[] = {
        {"Bild",
         [](ProgramFixture &f) {
             return f.program.Form4->windowTitle().startsWith(QStringLiteral("Zeichnen von"));
         }},
        {"Bildgenerierung",
         [](ProgramFixture &f) {
             return f.program.Form2->Timer1->isActive();
         }},
        {"Audio",
         [](ProgramFixture &f) {
             return f.player.played.size() == 1;
         }},
        {"Audio speichern",
         [&folder](ProgramFixture &) {
             return QFileInfo(folder.filePath(QStringLiteral("klang.wav"))).size() == 46 + 4 * 2;
         }},
    };
    for (const bool open : {false, true}) {
        for (std::size_t i = 0; i < commands().size(); ++i) {
            const Command &command = commands()[i];
            SCOPED_TRACE(std::string(command.name) + (open ? ", open" : ", hidden"));
            ASSERT_STREQ(work[i].name, command.name);
            QFile::remove(folder.filePath(QStringLiteral("klang.wav")));
            ProgramFixture f;
            f.pickSelectorItem(QStringLiteral("Sinus"));
            f.replaceText(f.form.Edit2, QStringLiteral("2"));
            Form *target = command.target(f.program);
            if (open)
                target->show();
            if (target == f.program.Form5.get())
                f.dialogs.confirmFileName(folder.filePath(QStringLiteral("klang")));
            command.button(f.form)->click();
            EXPECT_TRUE(f.dialogs.boxes().empty());
            EXPECT_TRUE(target->isVisible());
            EXPECT_FALSE(f.p.KindChanged);
            EXPECT_EQ(f.p.Loops, 1) << "the work halves Loops";
            EXPECT_TRUE(work[i].worked(f));
        }
    }
}

// A typed text that names no kind passes the check: nothing is re-read and the window opens
// with the parameters as they are.
TEST_F(LaunchTest, TypedTextThatNamesNoKindOpensTheWindow)
{
    pickSelectorItem(QStringLiteral("Lissajou"));
    typeIntoSelector(QStringLiteral("s"));
    ASSERT_EQ(form.selectorText(), QStringLiteral("sinus"));
    p.Loops = 4;
    p.Steps = 1.0;
    click(form.SpeedButton3);
    EXPECT_TRUE(program.Form4->isVisible());
    EXPECT_TRUE(messageTexts().isEmpty());
    EXPECT_TRUE(log.empty()) << log.front();
    EXPECT_EQ(p.Loops, 2) << "the window has done its work with the Loops the set held";
    EXPECT_FALSE(p.KindChanged);
}

bool allWhite(const QImage &image)
{
    QImage white(image.size(), image.format());
    white.fill(Qt::white);
    return image == white;
}

// "Bild" and "Bildgenerierung" clear their target, zero the running values and caption the
// target before the refresh, so this happens also when the launch check refuses.
TEST_F(LaunchTest, PreparationOfThePictureWindows)
{
    const struct
    {
        const char *name;
        QString selector;
        bool picture; // "Bild", else "Bildgenerierung"
        QString caption;
    } cases[] = {
        {"Bild at start", "Bitte auswählen:", true,
         "Rechene von: Art: Bitte auswählen:; x: 0; y: 0; Zählvariable: 0"},
        {"Bild with Sinus", "Sinus", true, "Rechene von: Art: Sinus; x: 0; y: 0; Zählvariable: 0"},
        {"Bildgenerierung with Sinus", "Sinus", false,
         "Graph von: Art: Sinus; x: 0; y: 0; Zählvariable: 0"},
        {"Bildgenerierung with Anleitung", "Anleitung", false,
         "Graph von: Art: Anleitung; x: 0; y: 0; Zählvariable: 0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFixture f;
        f.form.setSelectorTextWithoutChange(c.selector);
        Form *target = c.picture ? static_cast<Form *>(f.program.Form4.get())
                                 : static_cast<Form *>(f.program.Form2.get());
        Canvas &canvas = c.picture ? f.program.Form4->Image1 : f.program.Form2->Image1;
        // A field that does not convert ends the command right after the preparation, before
        // the window's work could change what the preparation left.
        if (f.form.selectorText() == QStringLiteral("Sinus"))
            f.form.Edit8->setText(QStringLiteral("x"));
        canvas.setPenColor(ColorBlack);
        canvas.setBrushColor(ColorBlack);
        canvas.rectangle(0, 0, 40, 40);
        f.p.Counter = 12.5;
        f.p.X = 3;
        f.p.Y = 4;
        (c.picture ? f.form.SpeedButton3 : f.form.SpeedButton7)->click();
        EXPECT_EQ(target->windowTitle(), c.caption);
        EXPECT_TRUE(allWhite(canvas.image()));
        EXPECT_EQ(f.p.Counter, 0.0);
        EXPECT_EQ(f.p.X, 0);
        EXPECT_EQ(f.p.Y, 0);
    }
}

// "Audio" and "Audio speichern" prepare nothing: refused by the launch check, they leave the
// running values as they were.
TEST_F(LaunchTest, AudioCommandsLeaveTheRunningValues)
{
    pickSelectorItem(QStringLiteral("Anleitung"));
    p.Counter = 2.5;
    p.X = 3;
    click(form.SpeedButton8);
    click(form.Button1);
    EXPECT_EQ(messageTexts().size(), 2);
    EXPECT_EQ(p.Counter, 2.5);
    EXPECT_EQ(p.X, 3);
}

} // namespace
} // namespace oszibel
