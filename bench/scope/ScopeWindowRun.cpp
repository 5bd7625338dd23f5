// The oscilloscope window run as a user runs it, for bench/scope_bench.py:
//   scope_window_run window SECONDS        the window open on a 3:2 Lissajou figure (Loops
//                                          1000), its screen 1009 x 753, for SECONDS: every
//                                          10 s "at S cpu_percent C rss_kib R frames_per_second
//                                          F underruns U", at the end "total ..." for the run
//   scope_window_run changes LOOPS COUNT   COUNT changes of "Frequenz 2" typed into the control
//                                          window with Loops at LOOPS: "change N latency_ms L"
//                                          from the keystroke to the first frame of the new set
//                                          leaving the player, and "computed_ms C" to its round
// The program is the real one with scripted dialogs; its sound goes to the paced ALSA card of
// the sound tests (a card that plays at the sound's own pace and says when it runs dry), or,
// with OSZIBEL_ALSA_DEVICE set, to that ALSA device. The display is whatever Qt is given.
#include "app/Program.h"
#include "app/ScopeView.h"
#include "app/TForm1.h"
#include "app/TForm6.h"
#include "bench/support/ProcessStatus.h"
#include "platform/sound/AlsaSoundStream.h"
#include "tests/sound/PacedDeviceConfig.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace oszibel;

double processorSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::int64_t nanosecondsNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Counts the screen's paints.
class PaintCounter : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    long paints = 0;
};

void type(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
}

// Looks every millisecond, the event loop running meanwhile.
bool waitUntil(const std::function<bool()> &done, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Runs the event loop as the program's would, asleep between events.
void processFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

int runWindow(Program &program, AlsaSoundStream &stream, int seconds)
{
    TForm6 &scope = *program.Form6;
    scope.PaintBox1->setFixedSize(1009, 753);
    PaintCounter counter;
    scope.PaintBox1->installEventFilter(&counter);
    processFor(1000);
    double cpu = processorSeconds();
    const double cpuStart = cpu;
    long paints = counter.paints;
    const long paintsStart = paints;
    long peak = bench::processStatusKib("VmRSS");
    QElapsedTimer clock;
    clock.start();
    for (int at = 10; at <= seconds; at += 10) {
        processFor(std::max(1, at * 1000 - static_cast<int>(clock.elapsed())));
        const double nowCpu = processorSeconds();
        const long rss = bench::processStatusKib("VmRSS");
        peak = std::max(peak, rss);
        std::printf("at %d cpu_percent %.1f rss_kib %ld frames_per_second %.1f underruns %llu\n",
                    at, 100.0 * (nowCpu - cpu) / 10.0, rss,
                    static_cast<double>(counter.paints - paints) / 10.0,
                    static_cast<unsigned long long>(stream.underruns()));
        std::fflush(stdout);
        cpu = nowCpu;
        paints = counter.paints;
    }
    const double elapsed = static_cast<double>(clock.elapsed()) / 1000.0;
    std::printf("total seconds %.1f cpu_percent %.1f frames_per_second %.1f peak_kib %ld "
                "underruns %llu device %s\n",
                elapsed, 100.0 * (processorSeconds() - cpuStart) / elapsed,
                static_cast<double>(counter.paints - paintsStart) / elapsed, peak,
                static_cast<unsigned long long>(stream.underruns()),
                scope.live().withDevice() ? "yes" : "no");
    return 0;
}

int runChanges(Program &program, int count)
{
    TForm1 &form = *program.Form1;
    LiveScope &live = program.Form6->live();
    for (int i = 0; i < count; ++i) {
        const QString value = i % 2 == 0 ? QStringLiteral("3") : QStringLiteral("2");
        const std::int64_t typed = nanosecondsNow();
        type(form.Edit37, value);
        const std::uint64_t generation = live.generation();
        std::int64_t computed = 0;
        if (!waitUntil(
                [&] {
                    if (computed == 0 && live.computedGeneration() == generation)
                        computed = nanosecondsNow();
                    const auto start = live.lastStart();
                    return start && start->generation == generation;
                },
                30000)) {
            std::fprintf(stderr, "change %d never sounded\n", i);
            return 1;
        }
        std::printf("change %d latency_ms %.2f computed_ms %.2f\n", i,
                    static_cast<double>(live.lastStart()->steadyNanoseconds - typed) / 1e6,
                    static_cast<double>(computed - typed) / 1e6);
        std::fflush(stdout);
        // A typist's pace; the crossfade is over meanwhile.
        processFor(100);
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const bool window = arguments.size() == 3 && arguments[1] == QLatin1String("window");
    const bool changes = arguments.size() == 4 && arguments[1] == QLatin1String("changes");
    if (!window && !changes) {
        std::fprintf(stderr,
                     "scope_window_run window SECONDS | scope_window_run changes LOOPS COUNT\n");
        return 2;
    }
    const char *device = std::getenv("OSZIBEL_ALSA_DEVICE");
    testing::PacedCard card;
    card.reportsUnderrun = true;
    AlsaSoundStream stream(device != nullptr ? device : "card",
                           device != nullptr ? std::string()
                                             : testing::pacedCardConfig("/dev/null", card));
    testing::ScriptedDialogs dialogs;
    testing::RecordingSoundPlayer player;
    Program program(dialogs, player, stream, QStringLiteral(","));
    TForm1 &form = *program.Form1;
    form.show();
    form.setSelectorTextWithoutChange(QStringLiteral("Lissajou"));
    form.ComboBox1Change();
    type(form.Edit32, window ? QStringLiteral("1000") : arguments[2]);
    type(form.Edit36, QStringLiteral("3"));
    type(form.Edit37, QStringLiteral("2"));
    type(form.Edit38, QStringLiteral("90"));
    form.SpeedButton10->click();
    LiveScope &live = program.Form6->live();
    if (!waitUntil([&] { return live.lastStart().has_value(); }, 60000)) {
        std::fprintf(stderr, "the oscilloscope never sounded\n");
        return 1;
    }
    if (!live.withDevice())
        std::fprintf(stderr, "no sound device: the clock paces the frames\n");
    const int status = window ? runWindow(program, stream, arguments[2].toInt())
                              : runChanges(program, arguments[3].toInt());
    if (!dialogs.boxes().empty()) {
        std::fprintf(stderr, "a box opened: %s\n", qPrintable(dialogs.boxes().front().text));
        return 1;
    }
    return status;
}
