// What the windows' two largest jobs hold in memory, for bench/window_memory.py:
//   window_memory audio RUNS LOOPS   "Audio" RUNS times, the "Sinus" panel's Loops at LOOPS
//   window_memory bild LOOPS         "Bild" once, a "Lissajou" figure in lines of LOOPS points
// After each run it prints "run N rss_kib K seconds S sound_bytes B" (the resident memory then,
// the run's time and the size of the last sound played), at the end
// "peak_kib P" (the most it ever held). The program is the real one with its windows offscreen,
// the tests' sound player, whose sounds are over at once and which keeps only their sizes, and
// the tests' dialogs, whose boxes end the run as failed; the point file goes where the program
// puts it, into $XDG_CACHE_HOME.
#include "app/Program.h"
#include "app/TForm1.h"
#include "app/TForm3.h"
#include "bench/support/ProcessStatus.h"
#include "platform/sound/ClockSoundStream.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>

#include <cstdio>

using namespace oszibel;

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const bool audio = arguments.size() == 4 && arguments[1] == QLatin1String("audio");
    const bool bild = arguments.size() == 3 && arguments[1] == QLatin1String("bild");
    if (!audio && !bild) {
        std::fprintf(stderr, "window_memory audio RUNS LOOPS | window_memory bild LOOPS\n");
        return 2;
    }
    const int runs = audio ? arguments[2].toInt() : 1;
    const QString loops = arguments.back();

    // Nothing asks the user anything here; a box would mean the run went wrong.
    testing::ScriptedDialogs dialogs;
    testing::RecordingSoundPlayer player;
    player.keepOnlySizes();
    ClockSoundStream stream;
    Program program(dialogs, player, stream, QStringLiteral(","));
    TForm1 &form = *program.Form1;
    form.show();
    // Lines: a recording of the drawing would keep a point for every one of them.
    form.ComboBox1->setCurrentText(audio ? QStringLiteral("Sinus") : QStringLiteral("Lissajou"));
    form.ComboBox1Change();
    (audio ? form.Edit2 : form.Edit32)->setText(loops);
    form.CheckBox4->setChecked(bild);
    std::printf("start rss_kib %ld\n", bench::processStatusKib("VmRSS"));
    for (int run = 1; run <= runs; ++run) {
        QElapsedTimer time;
        time.start();
        if (audio) {
            form.SpeedButton8Click();
            // The window hides itself once the sound is over.
            while (program.Form3->isVisible())
                QApplication::processEvents(QEventLoop::AllEvents, 10);
        } else {
            form.SpeedButton3Click();
        }
        QApplication::processEvents();
        // The sound's size shows that there was a sound to measure.
        std::printf("run %d rss_kib %ld seconds %.2f sound_bytes %zu\n", run,
                    bench::processStatusKib("VmRSS"), static_cast<double>(time.elapsed()) / 1000.0,
                    player.played.empty() ? std::size_t {0} : player.played.back().size);
        std::fflush(stdout);
    }
    std::printf("peak_kib %ld\n", bench::processStatusKib("VmHWM"));
    if (!dialogs.boxes().empty()) {
        std::fprintf(stderr, "a box opened: %s\n", qPrintable(dialogs.boxes().front().text));
        return 1;
    }
    return 0;
}
