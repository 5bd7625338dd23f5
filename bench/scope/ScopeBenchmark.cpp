// One frame of the oscilloscope's screen at the size of the picture window, 1009 x 753: the
// frames heard in a sixtieth of a second at 48000 a second go onto the screen, the picture is
// made and the light fades. The figure is a 3:2 Lissajou curve of 1000 points, as the window
// shows it at 60 frames a second.
#include "scope/BeamScreen.h"
#include "scope/ScopeRound.h"
#include "tests/support/PanelStartValues.h"

#include <benchmark/benchmark.h>

namespace {

using namespace oszibel;

void BM_ScreenFrame(benchmark::State &state)
{
    CurveParameters p = testing::panelStartValues();
    p.Frequency1 = 3.0;
    p.Frequency2 = 2.0;
    p.Phase1 = 90.0;
    const auto round = ScopeRound::compute(CurveKind::Lissajou, p, {}, [] { return false; });
    BeamLook look;
    look.width = static_cast<double>(state.range(0)) / 10.0;
    BeamScreen screen(1009, 753, 48000, look);
    std::size_t at = 0;
    for (auto _ : state) {
        screen.fade(1.0 / 60.0);
        for (int i = 0; i < 800; ++i) {
            screen.addFrame(round->frames()[at]);
            at = (at + 1) % round->size();
        }
        benchmark::DoNotOptimize(screen.picture().constBits());
    }
}
BENCHMARK(BM_ScreenFrame)->Arg(15)->Arg(40)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
