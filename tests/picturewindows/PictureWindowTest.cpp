#include "tests/picturewindows/PictureWindowFixture.h"

#include "app/TForm4.h"
#include "curve/CounterLoop.h"
#include "curve/Errors.h"

#include <QApplication>
#include <QFileInfo>

#include <functional>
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

    std::string pointFile() const { return fileBytes(QStringLiteral("temp.txt")); }
};

TEST_F(PictureWindow, StartsHiddenWithAWhiteImageOfTheDesignedSize)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Bild Berechnen"));
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.size(), QSize(1009, 753));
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

    const std::string file = pointFile();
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
    std::FILE *old = std::fopen("temp.txt", "wb");
    ASSERT_NE(old, nullptr);
    std::fputs("1\r\n2\r\n", old);
    std::fclose(old);
    selectWithStartValues(QStringLiteral("Anleitung"));
    form.showForm();
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral("temp.txt")));
    EXPECT_EQ(pointFile(), "");
    EXPECT_TRUE(isWhite(form.picture()));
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
        {"fade at t = 0", "Lissajou",
         [](CurveParameters &q) {
             q.Loops = 10;
             q.FadeOn = true;
         },
         QStringLiteral("Floating point division by zero."),
         QStringLiteral("Rechene von: Art: Lissajou; x: 0; y: 0; Zählvariable: 0"), false},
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

TEST_F(PictureWindow, AWorkingDirectoryWithoutWriteAccessIsAnInputOutputError)
{
    // Tests run as root, who may write nearly everywhere; /sys refuses new files even so.
    if (std::FILE *probe = std::fopen("/sys/temp.txt", "wb")) {
        std::fclose(probe);
        GTEST_SKIP() << "/sys is writable here";
    }
    selectWithStartValues(QStringLiteral("Lissajou"));
    const QString folder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QStringLiteral("/sys")));
    form.setWindowTitle(QStringLiteral("before"));
    form.showForm();
    QDir::setCurrent(folder);
    EXPECT_EQ(errorTexts(), QStringList {QStringLiteral("File access denied.")});
    EXPECT_EQ(form.windowTitle(), QStringLiteral("before"));
    EXPECT_TRUE(isWhite(form.picture()));
    EXPECT_EQ(p.Loops, 500) << "the counter start came first";
}

} // namespace
} // namespace oszibel::testing
