// The live picture as the user meets it, on the headless platform: how long from a keystroke
// in a field until the picture of the new set is complete on the screen, and how long the GUI
// thread is ever kept from its events while the user types. Not a Google Benchmark: the
// figures are percentiles over many keystrokes, each waited for in the event loop.
//
//   live_picture_bench [CHANGES]     (default 200 changes per size)
#include "app/Program.h"
#include "app/TForm1.h"
#include "app/TForm4.h"
#include "computation/PictureComputation.h"
#include "picture/Canvas.h"
#include "picture/PictureSize.h"
#include "tests/support/PanelStartValues.h"
#include "tests/support/ProgramFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace oszibel;

std::string loadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const auto at
        = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[at];
}

// Times every event the GUI thread handles, outermost ones only (an event inside another is part
// of it): how long the thread was busy with the picture window (frames taken, paints) and with
// anything else (the keystrokes with their handlers, the typing timer). This is the thread's
// own work, apart from the time the machine's other work takes the processor from it.
class TimingApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (m_depth > 0 || !m_timing)
            return plainNotify(receiver, event);
        // Asked before the event, which may end its receiver.
        const auto *widget = qobject_cast<QWidget *>(receiver);
        const bool picture = widget != nullptr && widget->window() == m_pictureWindow;
        QElapsedTimer clock;
        clock.start();
        const bool result = plainNotify(receiver, event);
        const double milliseconds = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        double &longest = picture ? longestPictureEvent : longestOtherEvent;
        longest = std::max(longest, milliseconds);
        return result;
    }

    void startTiming(const QWidget *pictureWindow)
    {
        m_pictureWindow = pictureWindow;
        longestPictureEvent = 0;
        longestOtherEvent = 0;
        m_timing = true;
    }
    void stopTiming() { m_timing = false; }

    double longestPictureEvent = 0;
    double longestOtherEvent = 0;

private:
    bool plainNotify(QObject *receiver, QEvent *event)
    {
        ++m_depth;
        const bool result = QApplication::notify(receiver, event);
        --m_depth;
        return result;
    }

    const QWidget *m_pictureWindow = nullptr;
    bool m_timing = false;
    int m_depth = 0;
};

// The program with the picture window open on a Lissajou figure of `loops` and "Live" on.
struct LiveProgram : oszibel::testing::ProgramFixture
{
    explicit LiveProgram(int loops)
        : ProgramFixture(
            oszibel::testing::ProgramSetup {.showControlWindow = true, .ownWorkingFolder = true})
    {
        form.setFieldHandlerObserver({});
        pickSelectorItem(QStringLiteral("Lissajou"));
        form.Edit37->setText(QStringLiteral("2,0001"));
        form.Edit32->setText(QString::number(loops));
        p.KindChanged = true;
        form.SpeedButton3Click();
        program.Form4->CheckBox1->setChecked(true);
        waitForPicture();
        form.Edit38->setFocus();
    }

    // In an event loop that sleeps until there is something to do, as the program's own.
    void waitForPicture() const
    {
        if (!program.Form4->computing())
            return;
        QEventLoop wait;
        QObject::connect(program.Form4.get(), &TForm4::pictureEnded, &wait, &QEventLoop::quit);
        wait.exec();
    }

    // One turn of the "Phase 1" knob: a new set at every step.
    void step() { QTest::keyClick(form.Edit38, Qt::Key_Up); }
};

// The same pictures made without any window, thread or frame: what the keystroke's time
// would be if nothing but the points and their drawing cost anything.
void pictureAlone(int loops, int runs)
{
    CurveParameters p = oszibel::testing::panelStartValues();
    p.Loops = loops;
    p.Frequency2 = 2.0001;
    p.Antialias = false;
    std::vector<double> milliseconds;
    QElapsedTimer clock;
    for (int i = 0; i < runs; ++i) {
        p.Phase1 = i;
        CurveParameters copy = p;
        Canvas canvas(PictureWidth, PictureHeight);
        clock.start();
        computePictureDirectly(CurveKind::Lissajou, copy, std::nullopt, canvas);
        milliseconds.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    std::printf("the picture alone, no window,          Loops %9d: p50 %7.1f ms  p99 %7.1f ms  "
                "(%d runs, load %s)\n",
                loops, percentile(milliseconds, 0.5), percentile(milliseconds, 0.99), runs,
                loadAverage().c_str());
}

// Keystroke until the picture of the new set is complete, one keystroke after the other.
void keystrokeToPicture(int loops, int changes)
{
    LiveProgram live(loops);
    std::vector<double> milliseconds;
    QElapsedTimer clock;
    for (int i = 0; i < changes; ++i) {
        clock.start();
        live.step();
        live.waitForPicture();
        milliseconds.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    std::printf("keystroke -> live picture complete, Loops %9d: p50 %7.1f ms  p99 %7.1f ms  "
                "min %6.1f  max %7.1f  (%d changes, load %s)\n",
                loops, percentile(milliseconds, 0.5), percentile(milliseconds, 0.99),
                *std::min_element(milliseconds.begin(), milliseconds.end()),
                *std::max_element(milliseconds.begin(), milliseconds.end()), changes,
                loadAverage().c_str());
}

// A keystroke while the picture of the one before is being made: the older picture has to
// stop before the newer can have the cores.
void keystrokeDuringPicture(int loops, int changes)
{
    LiveProgram live(loops);
    std::vector<double> milliseconds;
    QElapsedTimer clock;
    for (int i = 0; i < changes; ++i) {
        live.step();
        QTest::qWait(60);
        clock.start();
        live.step();
        live.waitForPicture();
        milliseconds.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    std::printf("keystroke during a picture -> complete, Loops %9d: p50 %7.1f ms  p99 %7.1f ms  "
                "(%d changes, load %s)\n",
                loops, percentile(milliseconds, 0.5), percentile(milliseconds, 0.99), changes,
                loadAverage().c_str());
}

// Keystrokes every 30 ms, faster than the pictures end, while a 1 ms timer notes how late the
// GUI thread comes back to it: the longest gap is the longest the thread was kept from its
// events, by the keystroke's own handling, the frames shown, the paints.
void stallsWhileTyping(TimingApplication &application, int loops, int keystrokes, bool liveOn)
{
    LiveProgram live(loops);
    live.program.Form4->CheckBox1->setChecked(liveOn);
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    std::vector<double> gaps;
    QTimer watch;
    watch.setTimerType(Qt::PreciseTimer);
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        gaps.push_back(static_cast<double>(now - last) / 1e6);
        last = now;
    });
    int typed = 0;
    QTimer typing;
    typing.setInterval(30);
    QObject::connect(&typing, &QTimer::timeout, [&] {
        live.step();
        if (++typed == keystrokes)
            typing.stop();
    });
    QEventLoop wait;
    QObject::connect(&typing, &QTimer::timeout, &wait, [&] {
        if (typed == keystrokes)
            wait.quit();
    });
    application.startTiming(live.program.Form4.get());
    watch.start();
    typing.start();
    wait.exec();
    live.waitForPicture();
    watch.stop();
    application.stopTiming();
    std::printf("GUI thread while typing every 30 ms, Loops %9d, Live %-3s: longest stall "
                "%6.1f ms  p99 %5.1f ms  p50 %4.1f ms  (%d keystrokes, %zu looks, load %s)\n",
                loops, liveOn ? "on" : "off", *std::max_element(gaps.begin(), gaps.end()),
                percentile(gaps, 0.99), percentile(gaps, 0.5), keystrokes, gaps.size(),
                loadAverage().c_str());
    std::printf("  the longest single event: of the picture window %5.1f ms, any other "
                "(keystrokes with their handlers) %5.1f ms\n",
                application.longestPictureEvent, application.longestOtherEvent);
}

} // namespace

int main(int argc, char **argv)
{
    // The headless platform's notes on what it lacks say nothing about the program.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type != QtWarningMsg && type != QtInfoMsg && type != QtDebugMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimingApplication application(argc, argv);
    const int changes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    for (const int loops : {1'000, 100'000, 1'000'000}) {
        pictureAlone(loops, std::min(changes, 20));
        keystrokeToPicture(loops, changes);
    }
    keystrokeDuringPicture(1'000'000, std::min(changes, 50));
    // Without "Live" the same typing shows what the machine's own load does to the thread.
    stallsWhileTyping(application, 1'000'000, changes, false);
    stallsWhileTyping(application, 1'000'000, changes, true);
    return 0;
}
