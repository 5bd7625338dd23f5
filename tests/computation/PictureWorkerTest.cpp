#include "computation/PictureWorker.h"

#include "curve/Errors.h"
#include "files/InOutError.h"
#include "picture/Canvas.h"
#include "tests/support/Ink.h"
#include "tests/support/PanelStartValues.h"
#include "tests/support/SameBytes.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace oszibel {
namespace {

using testing::isWhite;

constexpr int Width = 401;
constexpr int Height = 301;

CurveParameters lissajou(std::int32_t loops)
{
    CurveParameters p = testing::panelStartValues();
    p.Loops = loops;
    p.Frequency1 = 3.0;
    p.Frequency2 = 2.0;
    return p;
}

// What "Bild" makes of a set, through its point file; the error it ends with, if any.
struct Still
{
    QImage image;
    std::int64_t pointsDrawn = 0;
    std::string error;
};

std::string messageOf(const std::exception_ptr &error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (...) {
        return messageOfCurrentException();
    }
}

Still throughThePointFile(CurveKind kind, CurveParameters p, const std::string &pointFile)
{
    Canvas canvas(Width, Height);
    PictureProgress progress;
    std::string error;
    try {
        computePicture(kind, p, pointFile, canvas, progress);
    } catch (...) {
        error = messageOfCurrentException();
    }
    return {canvas.image(), progress.pointsDrawn, error};
}

// A picture drawn as computed, without a point file, ends with the pixels and the error of the
// picture made through the point file, also where that one fails in its writing pass (nothing
// drawn) or cannot read a point back (drawn up to it). The point file is not touched.
TEST(PictureWorker, DrawnAsComputedGivesThePixelsOfThePictureThroughThePointFile)
{
    const struct
    {
        const char *name;
        CurveKind kind;
        std::function<void(CurveParameters &)> setUp;
        std::optional<bool> fails; // none: whatever the picture through the file does
        std::optional<bool> drawn;
    } cases[] = {
        {"lines", CurveKind::Lissajou, [](CurveParameters &) {}, false, true},
        {"pixels", CurveKind::Lissajou, [](CurveParameters &q) { q.Antialias = false; }, false,
         true},
        {"a wide pen", CurveKind::Lissajou, [](CurveParameters &q) { q.PenWidth = 7; }, false,
         true},
        {"sine", CurveKind::Sinus, [](CurveParameters &) {}, false, true},
        {"a formula that fails", CurveKind::ModulierterSinus,
         [](CurveParameters &q) { q.Frequency1 = 0.0; }, true, false},
        {"a step that rounds to 0", CurveKind::Lissajou, [](CurveParameters &q) { q.Steps = 0.4; },
         true, false},
        // Fading points grow beyond 32 bits near t = 0 (which the odd bound with a step of 2
        // leaves out): the picture ends before the first of them.
        {"a point beyond 32 bits", CurveKind::Lissajou,
         [](CurveParameters &q) {
             q.Loops = 402;
             q.Steps = 2.0;
             q.FadeOn = true;
             q.Fade1 = 1.5e9;
         },
         true, true},
        // Half way through, at t = 0, the fade divides by 0 (or leaves the point out).
        {"fading through t = 0", CurveKind::Lissajou, [](CurveParameters &q) { q.FadeOn = true; },
         std::nullopt, std::nullopt},
    };
    const testing::TestFolder folder;
    const std::string pointFile = folder.path("temp.txt");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CurveParameters p = lissajou(1000);
        p.Antialias = true;
        c.setUp(p);
        const Still still = throughThePointFile(c.kind, p, pointFile);
        const std::string pointsOfStill = testing::readBytes(pointFile);

        PictureWorker worker([] {});
        worker.start({c.kind, p, Width, Height, {}});
        const PictureFrame live = worker.waitForEnd();
        EXPECT_TRUE(live.finished);
        EXPECT_EQ(messageOf(live.error), still.error);
        EXPECT_EQ(live.image, still.image);
        EXPECT_EQ(live.progress.pointsDrawn, still.pointsDrawn);
        if (c.fails) {
            EXPECT_EQ(!still.error.empty(), *c.fails);
        }
        if (c.drawn) {
            EXPECT_EQ(!isWhite(live.image), *c.drawn);
        }
        EXPECT_PRED_FORMAT2(testing::sameBytes, testing::readBytes(pointFile), pointsOfStill);
    }
}

// With a point file the worker makes the picture as "Bild" does: the same file, pixels, counter
// and halved Loops.
TEST(PictureWorker, WithAPointFileItIsTheBildPicture)
{
    const testing::TestFolder folder;
    const CurveParameters p = lissajou(20000);
    const Still still = throughThePointFile(CurveKind::Lissajou, p, folder.path("still.txt"));
    PictureWorker worker([] {});
    worker.start({CurveKind::Lissajou, p, Width, Height, folder.path("temp.txt")});
    const PictureFrame frame = worker.waitForEnd();
    EXPECT_EQ(frame.error, nullptr);
    EXPECT_EQ(frame.image, still.image);
    EXPECT_EQ(frame.progress.pass, PictureProgress::Pass::Drawing);
    EXPECT_EQ(frame.progress.counter, 10000);
    EXPECT_EQ(frame.parameters.Loops, 10000);
    EXPECT_PRED_FORMAT2(testing::sameBytes, testing::readBytes(folder.path("temp.txt")),
                        testing::readBytes(folder.path("still.txt")));
}

// A newer picture stops the older one, whose frames are never offered again; frames come while
// a long picture is drawn, each telling how far it is; a stop ends the newest with what it has.
TEST(PictureWorker, TheNewestPictureIsTheOnlyOneShown)
{
    std::atomic<int> told = 0;
    PictureWorker worker([&] { ++told; }, std::chrono::milliseconds(5));
    const std::uint64_t old
        = worker.start({CurveKind::Lissajou, lissajou(2'000'000'000), Width, Height, {}});
    std::optional<PictureFrame> first;
    for (int i = 0; i < 2000 && !first; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        first = worker.takeFrame();
    }
    ASSERT_TRUE(first) << "a long picture shows how far it has come";
    EXPECT_EQ(first->generation, old);
    EXPECT_FALSE(first->finished);
    EXPECT_GT(first->progress.pointsDrawn, 0);

    const std::uint64_t newer
        = worker.start({CurveKind::Lissajou, lissajou(1000), Width, Height, {}});
    EXPECT_GT(newer, old);
    const PictureFrame last = worker.waitForEnd();
    EXPECT_EQ(last.generation, newer);
    EXPECT_EQ(last.progress.pointsDrawn, 1000);
    EXPECT_FALSE(last.progress.stopped);
    EXPECT_FALSE(worker.takeFrame()) << "nothing of the older picture comes after";
    EXPECT_GT(told.load(), 0);

    worker.start({CurveKind::Lissajou, lissajou(2'000'000'000), Width, Height, {}});
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    worker.stop();
    const PictureFrame stopped = worker.waitForEnd();
    EXPECT_TRUE(stopped.finished);
    EXPECT_TRUE(stopped.progress.stopped);
    EXPECT_LT(stopped.progress.pointsDrawn, 2'000'000'000);
}

} // namespace
} // namespace oszibel
