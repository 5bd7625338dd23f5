// The audio windows' memo: a generation's lines becoming rows, shown and scrolled to the end,
// then cleared by a click; the generation itself is part of the time. Offscreen, so it runs
// without a display.
#include "app/PointMemo.h"
#include "audio/AudioGeneration.h"

#include <QApplication>
#include <QScrollBar>

#include <benchmark/benchmark.h>

namespace oszibel {
namespace {

void MemoMillionLines(benchmark::State &state)
{
    const auto count = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) {
        PointMemo memo(QStringLiteral(","), {"Bitte auf Kreiere klicken!"});
        memo.resize(305, 289);
        memo.show();
        memo.appendLines([count](PointLines &lines) {
            CurveParameters p;
            p.Loops = count;
            p.Steps = 1.0;
            p.Amplitude1 = 100;
            p.Frequency1 = 1.0;
            return generateAudio(CurveKind::Sinus, p, lines).size();
        });
        QApplication::processEvents();
        memo.repaint();
        benchmark::DoNotOptimize(memo.verticalScrollBar()->value());
        memo.clear();
        QApplication::processEvents();
    }
}

// One screen of the memo painted after a jump of the scroll bar, as when the user drags it: every
// line in view is computed again from the running values kept nearest to it.
void MemoScreenAfterAJump(benchmark::State &state)
{
    PointMemo memo(QStringLiteral(","), {});
    memo.resize(305, 289);
    memo.show();
    memo.appendLines([](PointLines &lines) {
        CurveParameters p;
        p.Loops = 10000000;
        p.Steps = 1.0;
        p.Amplitude1 = 100;
        p.Frequency1 = 50.0;
        p.Frequency2 = 10.0;
        return generateAudio(CurveKind::ModulierterSinus, p, lines).size();
    });
    QApplication::processEvents();
    int position = 0;
    for (auto _ : state) {
        // Jumps that land anywhere between the kept points.
        position = (position + 7654321) % memo.verticalScrollBar()->maximum();
        memo.verticalScrollBar()->setValue(position);
        memo.viewport()->repaint();
    }
}

} // namespace
} // namespace oszibel

BENCHMARK(oszibel::MemoMillionLines)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(oszibel::MemoScreenAfterAJump)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
