// What the user waits for in the control window: the start with its five windows, a
// keystroke in a field, the full re-read of a panel and "Reset".
#include "app/Program.h"
#include "app/TForm1.h"
#include "tests/support/ProgramFixture.h"

#include <QApplication>
#include <QLineEdit>

#include <benchmark/benchmark.h>

namespace {

using namespace oszibel;

using oszibel::testing::ProgramFixture;
using oszibel::testing::ProgramSetup;
using oszibel::testing::RecordingSoundPlayer;
using oszibel::testing::ScriptedDialogs;
using oszibel::testing::SimulatedSoundStream;

// The control window as the tests build it, without the handler log, which would grow with
// every iteration; the measured paths open no dialog and play no sound.
struct Fixture : ProgramFixture
{
    Fixture()
        : ProgramFixture(ProgramSetup {.showControlWindow = false, .ownWorkingFolder = false})
    {
        form.setFieldHandlerObserver({});
    }
};

void BM_ProgramStart(benchmark::State &state)
{
    ScriptedDialogs dialogs;
    RecordingSoundPlayer player;
    SimulatedSoundStream stream;
    for (auto _ : state) {
        Program program(dialogs, player, stream, QStringLiteral(","));
        benchmark::DoNotOptimize(program.parameters);
    }
}
BENCHMARK(BM_ProgramStart)->Unit(benchmark::kMillisecond);

// One keystroke's handler in a floating-point field.
void BM_FieldHandler(benchmark::State &state)
{
    Fixture f;
    Program &program = f.program;
    program.Form1->Edit33->setText(QStringLiteral("0,25"));
    for (auto _ : state) {
        program.Form1->runFieldHandler(&TForm1::Edit33);
        benchmark::DoNotOptimize(program.parameters.Steps);
    }
}
BENCHMARK(BM_FieldHandler);

// The first command after a change of kind: "Loops" and the whole Lissajou panel.
void BM_FullRefresh(benchmark::State &state)
{
    Fixture f;
    Program &program = f.program;
    program.Form1->setSelectorTextWithoutChange(QStringLiteral("Lissajou"));
    for (auto _ : state) {
        program.parameters.KindChanged = true;
        program.Form1->RefreshParameters();
        benchmark::DoNotOptimize(program.parameters);
    }
}
BENCHMARK(BM_FullRefresh);

// "Reset" with every text already in place: the graph image is cleared, no handler runs.
void BM_Reset(benchmark::State &state)
{
    Fixture f;
    Program &program = f.program;
    program.Form1->SpeedButton2Click();
    for (auto _ : state)
        program.Form1->SpeedButton2Click();
}
BENCHMARK(BM_Reset)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
