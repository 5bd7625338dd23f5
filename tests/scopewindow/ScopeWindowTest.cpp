// The oscilloscope window as the user meets it: opened from the control window, following the
// fields as they are typed, without a sound device, and its screen against the scope film's.
// ctest runs this suite at QT_SCALE_FACTOR 1 and 2.

#include "tests/support/ProgramFixture.h"

#include "app/ScopeView.h"
#include "app/TForm6.h"
#include "film/FilmTiming.h"
#include "film/ScopeFilm.h"
#include "scope/ScopeRound.h"
#include "tests/film/RecordingSink.h"
#include "tests/support/PanelStartValues.h"
#include "values/ValueFile.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <functional>

namespace oszibel {
namespace {

using testing::ProgramTest;
using testing::ScriptedDialogs;

constexpr std::uint64_t Period = 480;

class ScopeWindowTest : public ProgramTest
{
protected:
    // Lets the window compute the newest set's round and the simulated card ask for it.
    bool playsTheNewestSet()
    {
        LiveScope &live = scope.live();
        if (!waitFor([&] { return live.computedGeneration() == live.generation(); }))
            return false;
        stream.advance(Period);
        return live.lastStart() && live.lastStart()->generation == live.generation();
    }

    // The round the window plays now, as the card is given it, one round long from where the
    // newest set began plus its crossfade.
    std::shared_ptr<const ScopeRound> roundOfTheFields(CurveKind kind)
    {
        const std::optional<LiveSet> set = form.liveSet();
        EXPECT_TRUE(set);
        EXPECT_EQ(set->kind, kind);
        return ScopeRound::compute(set->kind, set->parameters, {}, [] { return false; });
    }

    // Whether the card's frames from the newest start on, past its crossfade, are the round.
    bool soundsTheRound(const ScopeRound &round)
    {
        const LoopPlayer::Start start = *scope.live().lastStart();
        const std::uint64_t from = start.frame + start.crossfadeFrames;
        stream.advance(round.size() + start.crossfadeFrames + Period);
        const auto &given = stream.given;
        // Where in the round the card is: found by the first frame, checked by all of them.
        for (std::size_t offset = 0; offset < round.size(); ++offset) {
            bool all = true;
            for (std::uint64_t i = from; i < from + round.size() && all; ++i) {
                const ScopeFrame &expected = round.frames()[(offset + i - from) % round.size()];
                all = given[2 * i] == expected.left && given[2 * i + 1] == expected.right;
            }
            if (all)
                return true;
        }
        return false;
    }

    TForm6 &scope = *program.Form6;
};

TEST_F(ScopeWindowTest, TheCommandOpensTheWindowOnceWithTheKindInItsCaption)
{
    EXPECT_EQ(form.SpeedButton10->text(), QStringLiteral("&Oszilloskop"));
    EXPECT_EQ(form.SpeedButton10->geometry(), QRect(344, 24, 113, 33));
    pickSelectorItem(QStringLiteral("Lissajou"));
    click(form.SpeedButton10);
    EXPECT_TRUE(scope.isVisible());
    EXPECT_EQ(scope.windowTitle(), QStringLiteral("Oszilloskop – Lissajou"));
    EXPECT_TRUE(stream.playing());
    EXPECT_EQ(scope.Label3->text(), QStringLiteral("Ton: 48000 Frames/s"));
    ASSERT_TRUE(playsTheNewestSet());
    EXPECT_TRUE(soundsTheRound(*roundOfTheFields(CurveKind::Lissajou)));
    // A second press only brings it to the front: the sound goes on as it was.
    const std::uint64_t generation = scope.live().generation();
    click(form.SpeedButton10);
    EXPECT_TRUE(scope.isVisible());
    EXPECT_EQ(stream.opens, 1);
    EXPECT_EQ(scope.live().generation(), generation);
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(ScopeWindowTest, WithoutAKindTheMessageBoxOpensAndNoWindow)
{
    for (const char *selector : {"Bitte auswählen:", "Anleitung"}) {
        SCOPED_TRACE(selector);
        testing::ProgramFixture f;
        if (QString::fromUtf8(selector) == QStringLiteral("Anleitung"))
            f.pickSelectorItem(QStringLiteral("Anleitung"));
        f.click(f.form.SpeedButton10);
        ASSERT_EQ(f.dialogs.boxes().size(), 1u);
        EXPECT_EQ(f.dialogs.boxes()[0],
                  (ScriptedDialogs::Box {ScriptedDialogs::Box::Kind::Message,
                                         "Bitte erst eine Art auswählen", "Oszibel 3.0"}));
        EXPECT_FALSE(f.program.Form6->isVisible());
        EXPECT_EQ(f.stream.opens, 0);
    }
}

// Every valid change of the fields reaches the sound; a text that does not convert changes
// nothing. The only box is the control window's own for such a text, as it always was; the
// oscilloscope adds none.
TEST_F(ScopeWindowTest, TheSoundFollowsTheFieldsAsTheUserTypes)
{
    pickSelectorItem(QStringLiteral("Lissajou"));
    click(form.SpeedButton10);
    ASSERT_TRUE(playsTheNewestSet());

    replaceText(form.Edit37, QStringLiteral("3")); // Frequenz 2
    ASSERT_TRUE(playsTheNewestSet());
    EXPECT_TRUE(soundsTheRound(*roundOfTheFields(CurveKind::Lissajou)));

    const std::uint64_t generation = scope.live().generation();
    deleteAll(form.Edit37);
    EXPECT_EQ(scope.live().generation(), generation) << "an empty field gives no set";
    stream.advance(4800);
    EXPECT_EQ(scope.live().lastStart()->generation, generation);

    typeKeys(form.Edit37, QStringLiteral("5"));
    ASSERT_TRUE(playsTheNewestSet());
    EXPECT_EQ(scope.live().generation(), generation + 1);
    EXPECT_TRUE(soundsTheRound(*roundOfTheFields(CurveKind::Lissajou)));

    pickSelectorItem(QStringLiteral("Sinus"));
    EXPECT_EQ(scope.windowTitle(), QStringLiteral("Oszilloskop – Sinus"));
    ASSERT_TRUE(playsTheNewestSet());
    EXPECT_TRUE(soundsTheRound(*roundOfTheFields(CurveKind::Sinus)));
    EXPECT_EQ(errorTexts(), QStringList {"'' is not a valid floating point value."});
    EXPECT_EQ(dialogs.boxes().size(), 1u);
}

// However the fields change, the sound goes on with the set they give. "Reset" leaves the
// selector naming no kind: the sound stays until a kind is picked, which then sounds with the
// start values.
TEST_F(ScopeWindowTest, PastedLoadedAndResetValuesReachTheSound)
{
    const QString valueFile = folderPath("werte.osz");
    ValueFileContent loaded;
    loaded.kindText = "Lissajou";
    loaded.parameters = testing::panelStartValues();
    loaded.parameters.Frequency1 = 3.0;
    loaded.parameters.Frequency2 = 5.0;
    WriteValueFile(valueFile.toStdString(), loaded, ",");
    const struct
    {
        const char *name;
        std::function<void()> change;
        bool newSet;
    } cases[] = {
        {"pasted", [&] { pasteOver(form.Edit36, QStringLiteral("2")); }, true},
        {"values loaded",
         [&] {
             dialogs.confirmFileName(valueFile);
             form.SpeedButton6Click();
         },
         true},
        {"reset", [&] { click(form.SpeedButton2); }, false},
        {"the kind picked after the reset", [&] { pickSelectorItem(QStringLiteral("Lissajou")); },
         true},
    };
    pickSelectorItem(QStringLiteral("Lissajou"));
    click(form.SpeedButton10);
    ASSERT_TRUE(playsTheNewestSet());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t generation = scope.live().generation();
        c.change();
        EXPECT_EQ(scope.live().generation(), generation + (c.newSet ? 1 : 0));
        ASSERT_TRUE(playsTheNewestSet());
        if (c.newSet) {
            EXPECT_TRUE(soundsTheRound(*roundOfTheFields(CurveKind::Lissajou)));
        }
    }
    EXPECT_EQ(form.liveSet()->parameters.Frequency2, 2.0) << "Reset's text, not the loaded 5";
    EXPECT_TRUE(dialogs.boxes().empty());
}

// A set that converts but cannot be played is named in the window's line; the sound before it
// goes on.
TEST_F(ScopeWindowTest, ASetThatCannotBePlayedIsNamedInTheWindow)
{
    pickSelectorItem(QStringLiteral("Sinus"));
    click(form.SpeedButton10);
    ASSERT_TRUE(playsTheNewestSet());
    const std::uint64_t playing = scope.live().generation();
    replaceText(form.Edit8, QStringLiteral("0")); // Steps
    ASSERT_TRUE(waitFor([&] {
        return scope.Label3->text().contains(QStringLiteral("Steps muss größer als 0,5 sein"));
    })) << scope.Label3->text().toStdString();
    EXPECT_TRUE(scope.Label3->text().startsWith(QStringLiteral("Ton: 48000 Frames/s – ")));
    stream.advance(4800);
    EXPECT_EQ(scope.live().lastStart()->generation, playing);
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(ScopeWindowTest, EscapeAndClosingEndTheSound)
{
    pickSelectorItem(QStringLiteral("Sinus"));
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "closed");
        click(form.SpeedButton10);
        ASSERT_TRUE(stream.playing());
        if (escape)
            QTest::keyClick(&scope, Qt::Key_Escape);
        else
            scope.close();
        EXPECT_FALSE(scope.isVisible());
        EXPECT_FALSE(stream.playing());
        EXPECT_FALSE(scope.live().playing());
    }
    EXPECT_EQ(stream.opens, 2) << "every opening takes the card anew";
}

// Without a sound card, or when it fails, the picture goes on at the clock's pace and the window
// says so; the next opening tries the card again.
TEST_F(ScopeWindowTest, WithoutASoundDeviceThePictureRunsOnTheClock)
{
    const QString noDevice = QStringLiteral("Kein Audiogerät: nur Bild");
    const auto litPixels = [this] {
        const QImage &picture = scope.liveScreen().picture();
        int lit = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x)
                lit += qGreen(picture.pixel(x, y)) > 0 ? 1 : 0;
        }
        return lit;
    };
    pickSelectorItem(QStringLiteral("Lissajou"));
    stream.present = false;
    click(form.SpeedButton10);
    EXPECT_EQ(scope.Label3->text(), noDevice);
    ASSERT_TRUE(waitFor([&] { return scope.live().framesPlayed() > 4800 && litPixels() > 100; }));
    EXPECT_TRUE(dialogs.boxes().empty());
    scope.close();

    stream.present = true;
    click(form.SpeedButton10);
    EXPECT_EQ(scope.Label3->text(), QStringLiteral("Ton: 48000 Frames/s"));
    ASSERT_TRUE(playsTheNewestSet());
    stream.fail();
    ASSERT_TRUE(waitFor([&] { return scope.Label3->text() == noDevice; }));
    const std::uint64_t played = scope.live().framesPlayed();
    EXPECT_TRUE(waitFor([&] { return scope.live().framesPlayed() > played + 4800; }));
    EXPECT_TRUE(dialogs.boxes().empty());
}

// Frame k of the window's screen is frame k of the scope film of the same set, rate, size and
// afterglow: the same pixels.
TEST_F(ScopeWindowTest, TheScreenIsTheScopeFilmFrameForFrame)
{
    constexpr int Fps = 60;
    constexpr int Frames = 12;
    const QSize size(160, 120);
    pickSelectorItem(QStringLiteral("Lissajou"));
    replaceText(form.Edit37, QStringLiteral("2"));
    click(form.SpeedButton10);
    scope.PaintBox1->setFixedSize(size / scope.devicePixelRatioF());
    QApplication::processEvents();
    ASSERT_TRUE(playsTheNewestSet());
    // The test is the display now.
    scope.Timer1->stop();
    const QSize pixels = scope.PaintBox1->displayPixels();
    ASSERT_EQ(pixels, size);
    scope.liveScreen().restart(size.width(), size.height(), scope.liveScreen().look());

    const auto round = roundOfTheFields(CurveKind::Lissajou);
    testing::RecordingSink sink;
    ScopeFilmSettings settings;
    settings.fps = Fps;
    settings.rate = 48000;
    settings.beamWidth = scope.liveScreen().look().width;
    settings.penColor = form.liveSet()->parameters.PenColor;
    settings.frames = Frames;
    ScopeFilm film(sink, size.width(), size.height(), settings);
    for (std::int64_t i = 0; i < Frames * 800; ++i) {
        const ScopeFrame &frame = round->frames()[static_cast<std::size_t>(i) % round->size()];
        film.addSample(frame.left, frame.right);
    }
    film.finish();

    const std::uint64_t first = *scope.live().firstFrame();
    for (int k = 0; k < Frames; ++k) {
        SCOPED_TRACE("frame " + std::to_string(k));
        stream.advanceTo(first + FilmTiming::firstSoundFrameOf(k + 1, Fps, 48000));
        scope.Timer1Timer();
        const QImage &screen = scope.liveScreen().picture();
        ASSERT_EQ(screen.size(), sink.frames[static_cast<std::size_t>(k)].size());
        EXPECT_TRUE(screen == sink.frames[static_cast<std::size_t>(k)]);
    }
}

// The afterglow and the beam's width are the window's own; the screen has a pixel for each of
// the display's, the beam as wide on the display at every scale.
TEST_F(ScopeWindowTest, AfterglowAndBeamAtTheDisplaysResolution)
{
    EXPECT_EQ(scope.SpinEdit1->minimum(), 0);
    EXPECT_EQ(scope.SpinEdit1->maximum(), 10000);
    EXPECT_EQ(scope.SpinEdit1->value(), 50);
    EXPECT_EQ(scope.SpinEdit2->minimum(), 0.5);
    EXPECT_EQ(scope.SpinEdit2->maximum(), 20.0);
    EXPECT_EQ(scope.SpinEdit2->value(), 1.5);
    pickSelectorItem(QStringLiteral("Lissajou"));
    click(form.SpeedButton10);
    const qreal ratio = scope.devicePixelRatioF();
    const QSize view = scope.PaintBox1->size();
    EXPECT_EQ(scope.liveScreen().width(), std::lround(view.width() * ratio));
    EXPECT_EQ(scope.liveScreen().height(), std::lround(view.height() * ratio));
    EXPECT_DOUBLE_EQ(scope.liveScreen().look().width, 1.5 * ratio);

    scope.SpinEdit1->setValue(2000);
    scope.SpinEdit2->setValue(4.0);
    EXPECT_EQ(scope.liveScreen().look().afterglowMilliseconds, 2000.0);
    EXPECT_DOUBLE_EQ(scope.liveScreen().look().width, 4.0 * ratio);

    scope.resize(scope.size() + QSize(100, 50));
    QApplication::processEvents();
    scope.Timer1Timer();
    EXPECT_EQ(scope.liveScreen().width(), std::lround(scope.PaintBox1->width() * ratio));
}

} // namespace
} // namespace oszibel
