#include "scope/LiveScope.h"

#include "computation/PictureComputation.h"
#include "scope/ScopeRound.h"
#include "tests/support/PanelStartValues.h"
#include "tests/support/SimulatedSoundStream.h"
#include "tests/support/TestFiles.h"
#include "values/ValueFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace oszibel {
namespace {

using testing::SimulatedSoundStream;

constexpr std::uint64_t Period = 480; // the simulated card's: 10 ms
constexpr std::uint64_t FramesIn100Ms = 4800;

// Waits, in real time, until the computing thread has got somewhere.
bool waitFor(const std::function<bool()> &done,
             std::chrono::seconds longest = std::chrono::seconds(60))
{
    const auto deadline = std::chrono::steady_clock::now() + longest;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::vector<ScopeFrame> framesOf(const std::vector<std::int16_t> &samples, std::uint64_t first,
                                 std::uint64_t count)
{
    std::vector<ScopeFrame> frames;
    for (std::uint64_t i = first; i < first + count && 2 * i + 1 < samples.size(); ++i)
        frames.push_back({samples[2 * i], samples[2 * i + 1]});
    return frames;
}

class LiveScopeTest : public ::testing::Test
{
protected:
    // Lets the simulated card play until the round of `generation` has been computed and the
    // card has asked for its first frames.
    void playUntilStarted(std::uint64_t generation)
    {
        ASSERT_TRUE(waitFor([&] { return live.computedGeneration() >= generation; }))
            << live.problem().value_or("");
        stream.advance(Period);
        ASSERT_TRUE(live.lastStart());
        ASSERT_EQ(live.lastStart()->generation, generation);
    }

    SimulatedSoundStream stream;
    LiveScope live {stream};
};

struct Set
{
    const char *name;
    CurveKind kind;
    CurveParameters parameters;
};

std::vector<Set> setsOfEveryShape()
{
    const CurveParameters start = testing::panelStartValues();
    std::vector<Set> sets;
    CurveParameters p = start;
    p.Frequency2 = 2.0;
    sets.push_back({"Lissajou, pixels", CurveKind::Lissajou, p});
    p.Antialias = true;
    sets.push_back({"Lissajou, lines", CurveKind::Lissajou, p});
    p = start;
    p.Frequency1 = 2.0;
    sets.push_back({"Sinus, pixels", CurveKind::Sinus, p});
    p.Antialias = true;
    sets.push_back({"Sinus, lines", CurveKind::Sinus, p});
    p = start;
    p.Loops = 10000;
    p.Frequency1 = 3.0;
    p.Frequency2 = 50.0;
    p.Amplitude2 = 50;
    sets.push_back({"modulierter Sinus", CurveKind::ModulierterSinus, p});
    // x = t / Frequenz 2: beyond 32 bits, which no point file takes, but a sound does.
    p = start;
    p.Frequency2 = 1e-9;
    sets.push_back({"points beyond 32 bits", CurveKind::ModulierterSinus, p});
    p = start;
    p.Amplitude1 = 0;
    p.Amplitude2 = 0;
    sets.push_back({"every point at 0", CurveKind::Lissajou, p});
    p = start;
    p.Loops = 1;
    sets.push_back({"one point", CurveKind::Sinus, p});
    p = start;
    p.Loops = 1'000'000;
    p.Frequency1 = 3.0;
    p.Frequency2 = 2.0;
    sets.push_back({"a million points", CurveKind::Lissajou, p});
    return sets;
}

// The frames the command line's --scope writes for the set, as a user would make them: the
// value file saved, "oszibel render" run on it. Frames enough for `frames`, from the start.
std::vector<ScopeFrame> scopeFileFrames(const Set &set, std::uint64_t frames)
{
    const testing::TestFolder folder;
    ValueFileContent content;
    content.kindText = set.kind == CurveKind::Lissajou ? "Lissajou"
        : set.kind == CurveKind::Sinus                 ? "Sinus"
                                                       : "modulierter Sinus";
    content.parameters = set.parameters;
    const std::string values = folder.path("w.osz");
    const std::string wave = folder.path("s.wav");
    WriteValueFile(values, content, ",");
    char seconds[64];
    std::snprintf(seconds, sizeof seconds, "%.12f", static_cast<double>(frames) / 48000.0);
    const std::string command = std::string(OSZIBEL_BINARY) + " render '" + values + "' --scope '"
        + wave + "' --seconds " + seconds;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    const std::string bytes = testing::readBytes(wave);
    std::vector<std::int16_t> samples;
    for (std::size_t at = 44; at + 1 < bytes.size(); at += 2)
        samples.push_back(static_cast<std::int16_t>(
            static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8));
    return framesOf(samples, 0, frames);
}

// The window sounds what --scope writes for the same set, round after round: the same scale,
// the same points in the same order, after the last the first again.
TEST_F(LiveScopeTest, TheFramesAreTheScopeFramesOfTheSetLooped)
{
    for (const Set &set : setsOfEveryShape()) {
        SCOPED_TRACE(set.name);
        CurveParameters loaded;
        applyLoadedParameters(loaded, set.parameters);
        live.start(set.kind, loaded);
        playUntilStarted(live.generation());
        const auto points = static_cast<std::uint64_t>(picturePointCount(set.kind, loaded));
        const std::uint64_t frames = 2 * points + 5;
        const std::uint64_t first = *live.firstFrame();
        stream.advance(first + frames);
        const std::vector<ScopeFrame> sounded = framesOf(stream.given, first, frames);
        const std::vector<ScopeFrame> file = scopeFileFrames(set, frames);
        ASSERT_EQ(sounded.size(), frames);
        ASSERT_EQ(file.size(), frames);
        const auto differs = std::mismatch(sounded.begin(), sounded.end(), file.begin());
        EXPECT_TRUE(differs.first == sounded.end())
            << "frame " << differs.first - sounded.begin() << " of " << frames;
        live.stop();
    }
}

// A new set mid-round reaches the card within 100 ms of the change and changes over without a
// step larger than either round's own.
TEST_F(LiveScopeTest, ANewSetSoundsWithin100MillisecondsWithoutAClick)
{
    CurveParameters from = testing::panelStartValues();
    from.Frequency2 = 2.0;
    CurveParameters to = from;
    to.Frequency2 = 3.0;
    live.start(CurveKind::Lissajou, from);
    playUntilStarted(1);
    stream.advance(1234);
    const std::uint64_t changedAt = stream.framesPlayed();
    live.follow(CurveKind::Lissajou, to);
    // The computing takes no time of the card's clock here; the benchmark measures it.
    ASSERT_TRUE(waitFor([&] { return live.computedGeneration() == 2; }));
    while (!(live.lastStart() && live.lastStart()->generation == 2)
           && stream.framesPlayed() < changedAt + FramesIn100Ms)
        stream.advance(Period);
    ASSERT_EQ(live.lastStart()->generation, 2u);
    const LoopPlayer::Start start = *live.lastStart();
    EXPECT_LE(start.frame, changedAt + FramesIn100Ms);
    stream.advance(FramesIn100Ms);

    const auto fromRound = ScopeRound::compute(CurveKind::Lissajou, from, {}, [] { return false; });
    const auto toRound = ScopeRound::compute(CurveKind::Lissajou, to, {}, [] { return false; });
    const std::vector<ScopeFrame> sounded = framesOf(stream.given, 0, stream.framesAsked());
    const int limit = std::max(fromRound->largestStep(), toRound->largestStep());
    for (std::size_t i = static_cast<std::size_t>(start.frame);
         i <= start.frame + start.crossfadeFrames; ++i) {
        const int step = std::max(std::abs(sounded[i].left - sounded[i - 1].left),
                                  std::abs(sounded[i].right - sounded[i - 1].right));
        ASSERT_LE(step, limit) << "frame " << i;
    }
    // After the crossfade only the new round, from as far through its points as the old one
    // had come through its own.
    const auto &frames = toRound->frames();
    const std::uint64_t through = (start.frame - *live.firstFrame()) % fromRound->size();
    const std::uint64_t at = through * toRound->size() / fromRound->size();
    for (std::uint64_t i = start.frame + start.crossfadeFrames; i < sounded.size(); ++i)
        ASSERT_EQ(sounded[i], frames[(at + i - start.frame) % frames.size()]) << "frame " << i;
}

// A set that converts but cannot be played changes nothing but the problem the window shows.
TEST_F(LiveScopeTest, ASetThatCannotBePlayedKeepsTheOldSound)
{
    const CurveParameters good = testing::panelStartValues();
    CurveParameters noSteps = good;
    noSteps.Steps = 0.0;
    CurveParameters tooMany = good;
    tooMany.Loops = 40'000'000;
    const struct
    {
        const char *name;
        CurveParameters parameters;
        const char *problem;
    } cases[] = {
        {"steps of 0", noSteps,
         "Steps muss größer als 0,5 sein, da der Bildzähler in ganzen Schritten zählt"},
        {"more points than a round holds", tooMany,
         "Das Oszilloskop spielt höchstens 16777216 Punkte je Runde, diese Werte geben 40000000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        live.start(CurveKind::Sinus, good);
        playUntilStarted(live.generation());
        live.follow(CurveKind::Sinus, c.parameters);
        ASSERT_TRUE(waitFor([&] { return live.problem().has_value(); }));
        EXPECT_EQ(live.problem(), c.problem);
        stream.advance(FramesIn100Ms);
        EXPECT_EQ(live.lastStart()->generation, live.generation() - 1) << "the old round plays on";
        // The next good set sounds and the problem is gone.
        CurveParameters better = good;
        better.Frequency1 = 2.0;
        live.follow(CurveKind::Sinus, better);
        ASSERT_TRUE(waitFor([&] { return live.computedGeneration() == live.generation(); }));
        EXPECT_FALSE(live.problem());
        live.stop();
    }
}

// Stopping lets the card go at once; the next start opens it again.
TEST_F(LiveScopeTest, StoppingLetsTheDeviceGo)
{
    live.start(CurveKind::Sinus, testing::panelStartValues());
    playUntilStarted(1);
    EXPECT_TRUE(stream.playing());
    live.stop();
    EXPECT_FALSE(stream.playing());
    EXPECT_EQ(stream.stops, 1);
    EXPECT_FALSE(live.playing());
    live.start(CurveKind::Sinus, testing::panelStartValues());
    EXPECT_EQ(stream.opens, 2);
    EXPECT_TRUE(stream.playing());
}

// Without a card, or when it fails, the clock takes the frames instead, so the picture runs on;
// the next start tries the card again.
TEST_F(LiveScopeTest, WithoutADeviceTheClockRuns)
{
    const auto advancesOnTheClock = [this] {
        const std::uint64_t before = live.framesPlayed();
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        // Real time: at least half of the 7200 frames, however busy the machine.
        EXPECT_GE(live.framesPlayed(), before + 3600);
        std::vector<ScopeFrame> frames(100);
        EXPECT_EQ(live.copyPlayed(live.framesPlayed() - 100, frames), 100u);
    };
    {
        SCOPED_TRACE("no card");
        stream.present = false;
        live.start(CurveKind::Sinus, testing::panelStartValues());
        EXPECT_FALSE(live.withDevice());
        EXPECT_EQ(live.rate(), LiveScope::DefaultRate);
        ASSERT_TRUE(waitFor([&] { return live.firstFrame().has_value(); }));
        advancesOnTheClock();
    }
    {
        SCOPED_TRACE("a card that fails while it plays");
        stream.present = true;
        live.start(CurveKind::Sinus, testing::panelStartValues());
        EXPECT_TRUE(live.withDevice()) << "tried again";
        playUntilStarted(live.generation());
        stream.fail();
        live.tend();
        EXPECT_FALSE(live.withDevice());
        advancesOnTheClock();
    }
}

} // namespace
} // namespace oszibel
