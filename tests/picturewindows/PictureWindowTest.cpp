#include "tests/picturewindows/PictureWindowFixture.h"

#include "app/TForm4.h"
#include "computation/RunningValuesCaption.h"
#include "curve/CounterLoop.h"
#include "curve/Errors.h"
#include "tests/support/FilmReader.h"
#include "tests/support/InkComparison.h"
#include "tests/support/PanelStartValues.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>
#include <unistd.h>

namespace oszibel::testing {
namespace {

// The middle of the picture window's 1009 x 753 image.
constexpr int MiddleColumn = 504;
constexpr int MiddleRow = 376;

// The curve model's own words for refusing a step, as the error box shows them.
QString refusal(const std::function<void(CurveParameters &)> &start, double steps)
{
    CurveParameters q;
    q.Loops = 1000;
    q.Steps = steps;
    try {
        start(q);
    } catch (const StepError &error) {
        return QString::fromStdString(error.what()) + u'.';
    }
    return QStringLiteral("(not refused)");
}

class PictureWindow : public PictureWindowFixture
{
protected:
    TForm4 &form = *program.Form4;

    static std::string pointFileBytes() { return fileBytes(pointFile()); }
};

// The image fills the window but for a thin bar under it, which holds the "Live" box.
TEST_F(PictureWindow, StartsHiddenWithAWhiteImageOfTheDesignedSize)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Bild Berechnen"));
    EXPECT_FALSE(form.isVisible());
    form.layout()->activate();
    form.CheckBox1->parentWidget()->layout()->activate();
    EXPECT_EQ(form.imageArea()->geometry(), QRect(0, 0, 1009, 753));
    EXPECT_EQ(form.width(), 1009);
    const QRect live(form.CheckBox1->mapTo(&form, QPoint()), form.CheckBox1->size());
    EXPECT_GE(live.top(), 753);
    EXPECT_LE(live.bottom(), form.height());
    EXPECT_LE(form.height(), 753 + 2 * live.height()) << "a thin bar";
    EXPECT_EQ(form.picture().size(), QSize(1009, 753));
    EXPECT_TRUE(isWhite(form.picture()));
    EXPECT_EQ(form.cursor().shape(), Qt::CrossCursor);
}

// The whole road: the "Bild" command reads the "Lissajou" panel's initial texts, clears the
// image and shows the window, whose show handler draws the curve.
TEST_F(PictureWindow, TheBildCommandDrawsTheDefaultLissajou)
{
    program.Form1->setSelectorTextWithoutChange(QStringLiteral("Lissajou"));
    p.KindChanged = true;
    program.Form1->SpeedButton3Click();

    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(errorTexts().isEmpty()) << errorTexts().join(u'\n').toStdString();
    EXPECT_EQ(form.windowTitle(),
              QStringLiteral("Zeichnen von: Art: Lissajou; x: 0; y: 0; Zählvariable: 500"));
    EXPECT_EQ(p.Loops, 500);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor is gone again";

    const std::string file = pointFileBytes();
    std::size_t lines = 0;
    for (std::size_t at = file.find("\r\n"); at != std::string::npos;
         at = file.find("\r\n", at + 2))
        ++lines;
    EXPECT_EQ(lines, 2000u);
    EXPECT_TRUE(file.starts_with("-66\r\n-66\r\n"));
    EXPECT_TRUE(file.ends_with("\r\n64\r\n64\r\n"));

    // Pixels on the diagonal through the middle, from about 100 above left to 100 below right.
    const QImage &image = form.picture();
    for (const int v : {-100, -66, 0, 2, 64, 100})
        EXPECT_TRUE(isInked(image, MiddleColumn + v, MiddleRow + v)) << v;
    EXPECT_FALSE(isInked(image, MiddleColumn + 101, MiddleRow + 101));
    EXPECT_FALSE(isInked(image, MiddleColumn + 10, MiddleRow - 10));
}

// The window system is given the picture itself, pixel for pixel, after every "Bild": the
// first one, and pictures drawn again while the window is open, short and long.
TEST_F(PictureWindow, TheScreenShowsEveryPictureWhole)
{
    const struct
    {
        const char *name;
        const char *loops;
        const char *penWidth;
    } cases[] = {
        {"the first picture", "200000", "1"},
        {"again with the window open", "300", "3"},
        {"again, long", "2000000", "3"},
    };
    TForm1 &controls = *program.Form1;
    controls.setSelectorTextWithoutChange(QStringLiteral("Lissajou"));
    controls.Edit37->setText(QStringLiteral("2,000001"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        controls.Edit32->setText(QString::fromLatin1(c.loops));
        controls.Edit42->setText(QString::fromLatin1(c.penWidth));
        p.KindChanged = true;
        controls.SpeedButton3Click();
        ASSERT_TRUE(errorTexts().isEmpty()) << errorTexts().join(u'\n').toStdString();
        ASSERT_EQ(form.recipe().parameters.Loops, QString::fromLatin1(c.loops).toInt());
        const QImage still = stillPicture(form.recipe().kind, form.recipe().parameters);
        EXPECT_EQ(form.picture(), still);
        EXPECT_EQ(onScreen(form), shownPart(form, still));
    }
}

TEST_F(PictureWindow, CaptionShowsTheSharedRunningValuesAndTheLastCounter)
{
    const struct
    {
        const char *name;
        const char *selector;
        std::function<void(CurveParameters &)> setUp;
        QString caption;
    } cases[] = {
        {"Sinus", "Sinus", [](CurveParameters &) {},
         QStringLiteral("Zeichnen von: Art: Sinus; x: 7; y: -3; Zählvariable: 500")},
        {"a step of 3 ends past the bound", "Sinus",
         [](CurveParameters &q) {
             q.Loops = 10;
             q.Steps = 3.0;
         },
         QStringLiteral("Zeichnen von: Art: Sinus; x: 7; y: -3; Zählvariable: 7")},
        {"a typed text names no kind", "sinus", [](CurveParameters &) {},
         QStringLiteral("Zeichnen von: Art: sinus; x: 7; y: -3; Zählvariable: 500")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        selectWithStartValues(QString::fromUtf8(c.selector));
        c.setUp(p);
        p.X = 7;
        p.Y = -3;
        form.hide();
        form.showForm();
        EXPECT_EQ(form.windowTitle(), c.caption);
        EXPECT_EQ(p.X, 7);
        EXPECT_EQ(p.Y, -3);
    }
}

TEST_F(PictureWindow, NoKindLeavesAnEmptyPointFileAndAWhiteImage)
{
    std::FILE *old = std::fopen(QFile::encodeName(pointFile()).constData(), "wb");
    ASSERT_NE(old, nullptr);
    std::fputs("1\r\n2\r\n", old);
    std::fclose(old);
    selectWithStartValues(QStringLiteral("Anleitung"));
    form.showForm();
    EXPECT_TRUE(QFileInfo::exists(pointFile()));
    EXPECT_EQ(pointFileBytes(), "");
    EXPECT_TRUE(isWhite(form.picture()));
}

// The point file lies in the program's cache folder, made for the user alone when missing,
// and never in the working folder, where a file dialog could have led: a "temp.txt" of the
// user's own stays as it is.
TEST_F(PictureWindow, ThePointFileGoesToTheCacheFolderAndNeverToTheUsersFolder)
{
    const QString home = workingFolder->filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    const struct
    {
        const char *name;
        std::optional<std::string> cacheHome;
        QString pointFile;
    } cases[] = {
        {"cache home given", localPath(workingFolder->filePath(QStringLiteral("cache/tief"))),
         workingFolder->filePath(QStringLiteral("cache/tief/oszibel/temp.txt"))},
        {"no cache home: the home's .cache", std::nullopt, home + "/.cache/oszibel/temp.txt"},
    };
    const QString usersFile = QDir::current().filePath(QStringLiteral("temp.txt"));
    QFile mine(usersFile);
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("meine Notizen\n");
    mine.close();
    const ScopedVariable homeVariable("HOME", localPath(home));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedVariable cacheHome("XDG_CACHE_HOME", c.cacheHome);
        program.Form1->setSelectorTextWithoutChange(QStringLiteral("Lissajou"));
        p.KindChanged = true;
        form.hide();
        program.Form1->SpeedButton3Click();
        EXPECT_TRUE(errorTexts().isEmpty()) << errorTexts().join(u'\n').toStdString();
        const std::string points = fileBytes(c.pointFile);
        EXPECT_EQ(std::count(points.begin(), points.end(), '\n'), 2000);
        const QFileInfo folder(QFileInfo(c.pointFile).path());
        EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::ReadOther), 0)
            << "the folder is the user's alone";
        EXPECT_EQ(fileBytes(usersFile), "meine Notizen\n");
    }
}

TEST_F(PictureWindow, LineModeStartsOnTheCurveAndEndsAtItsLastPoint)
{
    // A flat sine: points on the middle row at columns 1 to 1000.
    selectWithStartValues(QStringLiteral("Sinus"));
    p.Amplitude1 = 0;
    p.Antialias = true;
    p.PenColor = 0x000000FF;
    form.showForm();
    const QImage &image = form.picture();
    for (int x = 1; x <= 1000; ++x)
        ASSERT_EQ(image.pixel(x, MiddleRow), qRgb(255, 0, 0)) << x;
    EXPECT_FALSE(isInked(image, 0, MiddleRow));
    EXPECT_FALSE(isInked(image, 1001, MiddleRow));
    EXPECT_FALSE(isInked(image, 0, 0)) << "no line from the top left corner";
    EXPECT_FALSE(isInked(image, 1, MiddleRow - 1));
}

TEST_F(PictureWindow, ShowingAVisibleWindowDrawsNothingNew)
{
    selectWithStartValues(QStringLiteral("Lissajou"));
    form.showForm();
    ASSERT_FALSE(isWhite(form.picture()));
    form.clearImage();
    form.showForm();
    EXPECT_TRUE(isWhite(form.picture()));
    EXPECT_EQ(p.Loops, 500) << "Loops was halved once only";
}

TEST_F(PictureWindow, ErrorsAreReportedAndTheWindowAppearsAnyway)
{
    const struct
    {
        const char *name;
        const char *selector;
        std::function<void(CurveParameters &)> setUp;
        QString error;
        QString caption; // empty: the caption the window had before
        bool drawn;
    } cases[] = {
        {"a point beyond 64 bits at t = 0", "modulierter Sinus",
         [](CurveParameters &q) {
             q.Loops = 10;
             failOnlyAtCounterZero(q);
         },
         QStringLiteral("Invalid floating point operation."),
         QStringLiteral("Rechene von: Art: modulierter Sinus; x: 0; y: 0; Zählvariable: 0"), false},
        {"carrier frequency 0", "modulierter Sinus", [](CurveParameters &q) { q.Frequency1 = 0.0; },
         QStringLiteral("Floating point division by zero."),
         QStringLiteral("Rechene von: Art: modulierter Sinus; x: 0; y: 0; Zählvariable: -499"),
         false},
        {"a point beyond 32 bits", "Lissajou",
         [](CurveParameters &q) {
             q.Loops = 10;
             q.Steps = 2.0;
             q.FadeOn = true;
             q.Fade1 = 1e12;
         },
         QStringLiteral("Invalid numeric input."),
         QStringLiteral("Zeichnen von: Art: Lissajou; x: 0; y: 0; Zählvariable: -3"), false},
        {"a step that rounds to 0", "Sinus", [](CurveParameters &q) { q.Steps = 0.5; },
         refusal([](CurveParameters &q) { PictureCounter::start(q); }, 0.5), QString(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clearRecords();
        selectWithStartValues(QString::fromUtf8(c.selector));
        c.setUp(p);
        form.hide();
        form.clearImage();
        form.setWindowTitle(QStringLiteral("before"));
        form.showForm();
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(errorTexts(), QStringList {c.error});
        EXPECT_EQ(form.windowTitle(), c.caption.isEmpty() ? QStringLiteral("before") : c.caption);
        EXPECT_EQ(isWhite(form.picture()), !c.drawn);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

// The point file cannot be made: the error box, and the picture stays white.
TEST_F(PictureWindow, APointFileThatCannotBeWrittenIsAnInputOutputError)
{
    const struct
    {
        const char *name;
        std::function<bool()> setUp; // false: the case cannot be made here
        QString error;
    } cases[] = {
        // Tests run as root, who may write nearly everywhere; /sys refuses new folders even so.
        // Where it takes one after all, the case cannot be made here, and the folder goes.
        {"a cache home where no folder can be made",
         [] {
             qputenv("XDG_CACHE_HOME", "/sys");
             QDir system(QStringLiteral("/sys"));
             if (!system.mkdir(QStringLiteral("oszibel")))
                 return true;
             system.rmdir(QStringLiteral("oszibel"));
             return false;
         },
         QStringLiteral("File access denied.")},
        {"a folder where the file belongs", [] { return QDir().mkpath(pointFile()); },
         QStringLiteral("File access denied.")},
        {"a file where the folder belongs",
         [this] {
             const QString cacheHome = workingFolder->filePath(QStringLiteral("datei"));
             qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheHome));
             QFile file(cacheHome);
             return file.open(QIODevice::WriteOnly);
         },
         QStringLiteral("Invalid filename.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray cacheHome = qgetenv("XDG_CACHE_HOME");
        if (!c.setUp()) {
            qputenv("XDG_CACHE_HOME", cacheHome);
            continue;
        }
        dialogs.clearRecords();
        selectWithStartValues(QStringLiteral("Lissajou"));
        form.hide();
        form.setWindowTitle(QStringLiteral("before"));
        form.showForm();
        qputenv("XDG_CACHE_HOME", cacheHome);
        EXPECT_EQ(errorTexts(), QStringList {c.error});
        EXPECT_EQ(form.windowTitle(), QStringLiteral("before"));
        EXPECT_TRUE(isWhite(form.picture()));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

// A picture that takes seconds: a Lissajou figure whose phase drifts by a full turn over its
// four million points, so that a picture stopped early covers visibly less than a whole one.
class LongPicture : public PictureWindow
{
protected:
    static constexpr std::int32_t Loops = 4'000'000;

    void selectLongPicture()
    {
        selectWithStartValues(QStringLiteral("Lissajou"));
        p.Loops = Loops;
        p.Frequency2 = 1.0001;
    }

    // Runs act once from the event loop, as soon as when() holds while the picture is being
    // computed; an act that never ran fails the test.
    void whileComputing(std::function<bool()> when, std::function<void()> act)
    {
        m_acted = false;
        auto *timer = new QTimer(&form);
        timer->setInterval(1);
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer, when, act] {
            if (!form.computing() || !when())
                return;
            timer->stop();
            timer->deleteLater();
            m_acted = true;
            act();
        });
        timer->start();
    }
    bool acted() const { return m_acted; }

    static QString caption(std::string_view prefix, std::int32_t counter)
    {
        return QString::fromUtf8(prefix.data(), static_cast<qsizetype>(prefix.size()))
            + QStringLiteral("Lissajou; x: 0; y: 0; Zählvariable: ") + QString::number(counter);
    }

    // The counter value of the picture's index-th point.
    static std::int32_t counterOf(std::int64_t index)
    {
        CurveParameters q;
        q.Loops = Loops;
        q.Steps = 1.0;
        return PictureCounter::start(q).valueAt(index);
    }

    std::size_t pointFileLines() const
    {
        const std::string bytes = pointFileBytes();
        return static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    }

private:
    bool m_acted = false;
};

// Escape, or closing the window, stops the picture where it is and changes nothing else:
// stopped while the points are written, the file holds those written so far and nothing is
// drawn; stopped while drawing, the file is whole and what was drawn stays. The caption names
// the counter where it stopped; there is no error.
TEST_F(LongPicture, EscapeOrClosingStopsThePictureAndKeepsWhatWasDone)
{
    const auto escape = [this] {
        QTest::keyClick(&form, Qt::Key_Escape);
    };
    const auto close = [this] {
        form.close();
    };
    const struct
    {
        const char *name;
        std::string_view pass;
        std::function<void()> stop;
        bool staysOpen;
    } cases[] = {
        {"Escape while writing", ComputingCaptionPrefix, escape, true},
        {"Escape while drawing", DrawingCaptionPrefix, escape, true},
        {"closing while writing", ComputingCaptionPrefix, close, false},
        {"closing while drawing", DrawingCaptionPrefix, close, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clearRecords();
        selectLongPicture();
        form.hide();
        form.clearImage();
        const QString passPrefix
            = QString::fromUtf8(c.pass.data(), static_cast<qsizetype>(c.pass.size()));
        whileComputing([&] { return form.windowTitle().startsWith(passPrefix); }, c.stop);
        form.showForm();
        ASSERT_TRUE(acted()) << "the picture ended before it could be stopped";

        EXPECT_TRUE(errorTexts().isEmpty()) << errorTexts().join(u'\n').toStdString();
        EXPECT_FALSE(form.computing());
        EXPECT_EQ(form.isVisible(), c.staysOpen);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(p.Loops, Loops / 2);
        const std::size_t lines = pointFileLines();
        const std::int64_t drawn = form.recipe().pointsDrawn;
        if (c.pass == ComputingCaptionPrefix) {
            ASSERT_GT(lines, 0u);
            ASSERT_LT(lines, 2u * Loops);
            ASSERT_EQ(lines % 2, 0u);
            EXPECT_EQ(form.windowTitle(),
                      caption(c.pass, counterOf(static_cast<std::int64_t>(lines / 2) - 1)));
            EXPECT_TRUE(isWhite(form.picture()));
            EXPECT_EQ(drawn, 0);
        } else {
            EXPECT_EQ(lines, 2u * Loops);
            ASSERT_GT(drawn, 0);
            ASSERT_LT(drawn, Loops);
            EXPECT_EQ(form.windowTitle(), caption(c.pass, counterOf(drawn - 1)));
            EXPECT_FALSE(isWhite(form.picture()));
            if (c.staysOpen) {
                EXPECT_EQ(onScreen(form), shownPart(form, form.picture()))
                    << "what was drawn, on the screen";
            }
        }
    }
}

// While the picture is computed the windows paint and the caption follows the counter, under
// the busy cursor; the other windows take no input meanwhile, so no command runs inside the
// picture's; then the picture ends as it would have.
TEST_F(LongPicture, TheWindowsPaintMeanwhileButOnlyThePictureWindowTakesInput)
{
    program.Form1->show();
    selectLongPicture();
    int controlWindowPaints = 0;
    int pictureWindowPaints = 0;
    struct PaintCounter : QObject
    {
        std::function<void(QObject *)> seen;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                seen(watched);
            return false;
        }
    } counter;
    QWidget *image = form.imageArea()->widget();
    counter.seen = [&](QObject *watched) {
        if (!form.computing())
            return;
        if (watched == program.Form1.get())
            ++controlWindowPaints;
        if (watched == image)
            ++pictureWindowPaints;
    };
    program.Form1->installEventFilter(&counter);
    image->installEventFilter(&counter);
    bool busy = false;
    QString captionMeanwhile;
    const QString computing = QString::fromUtf8(ComputingCaptionPrefix.data());
    whileComputing([&] { return form.windowTitle().startsWith(computing); },
                   [&] {
                       busy = waitCursorShown();
                       captionMeanwhile = form.windowTitle();
                       program.Form1->update();
                       click(program.Form1->SpeedButton8); // "Audio"
                       click(program.Form1->SpeedButton3); // "Bild"
                       program.Form1->close();
                   });
    form.showForm();

    ASSERT_TRUE(acted());
    EXPECT_TRUE(busy);
    EXPECT_TRUE(captionMeanwhile.startsWith(QString::fromUtf8(ComputingCaptionPrefix.data())))
        << captionMeanwhile.toStdString();
    EXPECT_NE(captionMeanwhile, caption(ComputingCaptionPrefix, 0));
    EXPECT_GT(controlWindowPaints, 0);
    EXPECT_GT(pictureWindowPaints, 0);
    EXPECT_TRUE(player.played.empty()) << "a command ran inside the picture";
    EXPECT_TRUE(dialogs.boxes().empty());
    EXPECT_TRUE(program.Form1->isVisible());
    EXPECT_EQ(form.windowTitle(), caption(DrawingCaptionPrefix, Loops / 2));
    EXPECT_EQ(pointFileLines(), 2u * Loops);
    EXPECT_EQ(form.recipe().pointsDrawn, Loops);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A picture stopped while drawing is saved as far as it came: a vector file, drawn again from
// what the picture was made with, holds what the window shows and not the whole curve; a film
// builds up to it and ends on it. Each file is read back by a program that is not ours.
TEST_F(LongPicture, AStoppedPictureIsSavedAsFarAsItCame)
{
    selectLongPicture();
    const QString drawing = QString::fromUtf8(DrawingCaptionPrefix.data());
    whileComputing([&] { return form.windowTitle().startsWith(drawing); },
                   [&] { QTest::keyClick(&form, Qt::Key_Escape); });
    form.showForm();
    ASSERT_TRUE(acted());
    ASSERT_LT(form.recipe().pointsDrawn, Loops);
    const QImage shown = form.picture().convertToFormat(QImage::Format_RGB32);
    ASSERT_NE(differingPixels(shown, stillPicture(form.recipe().kind, form.recipe().parameters)), 0)
        << "a picture stopped this early must differ from the whole one";

    const struct
    {
        const char *name;
        std::function<QImage(const QString &file)> readBack;
        bool samePixels; // a renderer of lines may smooth their edges by a pixel, a film not
    } cases[] = {
        {"bild.svg",
         [](const QString &file) {
             return renderSvg(QByteArray::fromStdString(fileBytes(file)), {1009, 753});
         },
         false},
        {"bild.pdf", renderPdf, false},
        {"bild.gif",
         [](const QString &file) {
             const DecodedFilm film
                 = decodeFilm(file.toStdString(), [](int frame) { return frame == 299; });
             EXPECT_EQ(film.frameCount, 300) << "10 s at 30 frames a second";
             return film.frames.empty() ? QImage() : film.frames.back();
         },
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.cancelFileName(); // the graph window's picture
        dialogs.confirmFileName(folderPath(c.name));
        program.Form1->SpeedButton5Click();
        ASSERT_TRUE(errorTexts().isEmpty()) << errorTexts().join(u'\n').toStdString();
        const QImage saved = c.readBack(folderPath(c.name));
        ASSERT_EQ(saved.size(), shown.size());
        if (c.samePixels) {
            EXPECT_EQ(differingPixels(saved, shown), 0);
        } else {
            expectSameInk(shown, saved);
        }
    }
}

} // namespace
} // namespace oszibel::testing
