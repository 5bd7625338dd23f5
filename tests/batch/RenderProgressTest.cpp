#include "batch/RenderProgress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace oszibel {
namespace {

using Piece = RenderProgress::Piece;

// What the line says for the counts under way: each not yet complete with its grouped numbers,
// the time gone, and the time the slowest piece still needs at its pace so far.
TEST(RenderProgress, TheLineNamesTheWorkUnderWayAndTheTimeLeft)
{
    const struct
    {
        const char *name;
        std::vector<Piece> pieces;
        double elapsed;
        std::size_t width;
        std::string line;
    } cases[] = {
        {"one piece a quarter done",
         {{"Punkte", 2'500'000, 10'000'000, 4.0}},
         4.2,
         80,
         "Punkte 2.500.000 von 10.000.000 · 0:04 · noch etwa 0:12"},
        {"not begun: no estimate",
         {{"Filmbilder", 0, 300, 0.0}},
         1.0,
         80,
         "Filmbilder 0 von 300 · 0:01"},
        {"a finished piece is no longer shown",
         {{"Punkte", 1000, 1000, 3.0}, {"Filmbilder", 30, 300, 2.0}},
         3.0,
         80,
         "Filmbilder 30 von 300 · 0:03 · noch etwa 0:18"},
        {"the slowest piece sets the time left",
         {{"Punkte", 500, 1000, 10.0}, {"Klangpunkte", 100, 1000, 10.0}},
         3725.0,
         200,
         "Punkte 500 von 1.000 · Klangpunkte 100 von 1.000 · 1:02:05 · noch etwa 1:30"},
        {"everything done: nothing to show", {{"Punkte", 5, 5, 1.0}}, 2.0, 80, ""},
        {"cut to the terminal's width, never inside a character",
         {{"Punkte", 1, 10'000'000, 1.0}},
         1.0,
         20,
         "Punkte 1 von 10.000"},
        {"a long line stops a column before the edge, where the cursor waits",
         {{"Punkte", 1, 2, 1.0}},
         1.0,
         27,
         "Punkte 1 von 2 · 0:01 · no"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RenderProgress::line(c.pieces, c.elapsed, c.width), c.line);
    }
}

// Where nobody sees a line, nothing is drawn and the counts cost nothing to keep.
TEST(RenderProgress, AHiddenLineDrawsNothing)
{
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    {
        RenderProgress progress(false, pipe[1]);
        EXPECT_FALSE(progress.shown());
        EXPECT_EQ(progress.count("Punkte", 10), nullptr) << "no count to keep";
    }
    ::close(pipe[1]);
    char byte = 0;
    EXPECT_EQ(::read(pipe[0], &byte, 1), 0);
    ::close(pipe[0]);
}

} // namespace
} // namespace oszibel
