#include "scope/LoopPlayer.h"

#include "tests/support/PanelStartValues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace oszibel {
namespace {

constexpr std::uint32_t Rate = 48000;
constexpr std::size_t Crossfade = 960; // 20 ms at 48000 frames a second

std::shared_ptr<const ScopeRound> roundOf(std::vector<ScopeFrame> frames)
{
    return std::make_shared<const ScopeRound>(std::move(frames));
}

std::shared_ptr<const ScopeRound> roundOf(CurveKind kind, const CurveParameters &parameters)
{
    return ScopeRound::compute(kind, parameters, {}, [] { return false; });
}

// What the device is given, a piece of `piece` frames at a time.
std::vector<ScopeFrame> pullFrames(LoopPlayer &player, std::size_t frames, std::size_t piece = 480)
{
    std::vector<ScopeFrame> pulled;
    std::vector<std::int16_t> samples;
    while (pulled.size() < frames) {
        samples.assign(2 * std::min(piece, frames - pulled.size()), 0);
        player.pull(samples);
        for (std::size_t i = 0; i < samples.size(); i += 2)
            pulled.push_back({samples[i], samples[i + 1]});
    }
    return pulled;
}

int largestStepWithin(const std::vector<ScopeFrame> &frames, std::size_t from, std::size_t to)
{
    int largest = 0;
    for (std::size_t i = std::max<std::size_t>(from, 1); i < to && i < frames.size(); ++i)
        largest = std::max({largest, std::abs(frames[i].left - frames[i - 1].left),
                            std::abs(frames[i].right - frames[i - 1].right)});
    return largest;
}

CurveParameters lissajou(double frequency2, std::int32_t amplitude = 100, std::int32_t loops = 1000)
{
    CurveParameters p = testing::panelStartValues();
    p.Frequency2 = frequency2;
    p.Amplitude1 = amplitude;
    p.Amplitude2 = amplitude;
    p.Loops = loops;
    return p;
}

// After the last frame of a round comes its first, in whatever pieces the device asks for.
TEST(LoopPlayer, ARoundRepeatsWithoutAGap)
{
    const struct
    {
        const char *name;
        std::vector<ScopeFrame> frames;
    } cases[] = {
        {"three frames", {{100, -100}, {0, 29490}, {-29490, 5}}},
        {"one point", {{1234, -4321}}},
        {"no points: silence", {}},
    };
    for (const auto &c : cases) {
        for (const std::size_t piece : {std::size_t {1}, std::size_t {7}, std::size_t {480}}) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
            LoopPlayer player(Rate);
            EXPECT_EQ(pullFrames(player, 10, piece), std::vector<ScopeFrame>(10))
                << "silent until the first round";
            EXPECT_FALSE(player.firstFrame());
            player.offer(roundOf(c.frames), 1);
            const std::vector<ScopeFrame> played = pullFrames(player, 1001, piece);
            for (std::size_t i = 0; i < played.size(); ++i) {
                const ScopeFrame expected
                    = c.frames.empty() ? ScopeFrame {} : c.frames[i % c.frames.size()];
                ASSERT_EQ(played[i], expected) << "frame " << i;
            }
            EXPECT_EQ(player.firstFrame(), 10u);
            EXPECT_EQ(player.framesPulled(), 1011u);
        }
    }
}

// A new round sets in with a crossfade of at most 20 ms at the place of its own points where
// the old one stood, and the change makes no step larger than the largest within either round.
TEST(LoopPlayer, ANewRoundFadesInWithoutAClick)
{
    CurveParameters sinus = testing::panelStartValues();
    CurveParameters faster = sinus;
    faster.Frequency1 = 3.0;
    CurveParameters modulated = testing::panelStartValues();
    modulated.Loops = 10000;
    modulated.Frequency2 = 50.0;
    modulated.Amplitude2 = 100;
    CurveParameters remodulated = modulated;
    remodulated.Frequency1 = 10.0;
    const struct
    {
        const char *name;
        CurveKind fromKind;
        CurveParameters from;
        CurveKind toKind;
        CurveParameters to;
    } cases[] = {
        {"Lissajou: Frequenz 2 from 2 to 3", CurveKind::Lissajou, lissajou(2.0),
         CurveKind::Lissajou, lissajou(3.0)},
        {"Lissajou: amplitudes from 100 to 60", CurveKind::Lissajou, lissajou(2.0),
         CurveKind::Lissajou, lissajou(2.0, 60)},
        {"Lissajou: three times the loops", CurveKind::Lissajou, lissajou(2.0), CurveKind::Lissajou,
         lissajou(2.0, 100, 3000)},
        {"Sinus: frequency from 1 to 3", CurveKind::Sinus, sinus, CurveKind::Sinus, faster},
        {"modulierter Sinus: another modulation", CurveKind::ModulierterSinus, modulated,
         CurveKind::ModulierterSinus, remodulated},
        {"from Lissajou to Sinus", CurveKind::Lissajou, lissajou(2.0), CurveKind::Sinus, sinus},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto from = roundOf(c.fromKind, c.from);
        const auto to = roundOf(c.toKind, c.to);
        ASSERT_TRUE(from && to);
        LoopPlayer player(Rate);
        player.offer(from, 1);
        std::vector<ScopeFrame> played = pullFrames(player, 12345);
        player.offer(to, 2);
        const std::vector<ScopeFrame> after = pullFrames(player, 3000);
        played.insert(played.end(), after.begin(), after.end());

        const std::optional<LoopPlayer::Start> start = player.lastStart();
        ASSERT_TRUE(start);
        EXPECT_EQ(start->generation, 2u);
        EXPECT_EQ(start->frame, 12345u) << "with the next frame the device asks for";
        EXPECT_EQ(start->crossfadeFrames, Crossfade);
        // Up to the change the old round, from 20 ms after it the new one, as far through its
        // points as the old one had come through its own.
        for (std::size_t i = 0; i < 12345; ++i)
            ASSERT_EQ(played[i], from->frames()[i % from->size()]) << "frame " << i;
        const std::size_t at = 12345 % from->size() * to->size() / from->size();
        for (std::size_t i = 12345 + Crossfade; i < played.size(); ++i)
            ASSERT_EQ(played[i], to->frames()[(at + i - 12345) % to->size()]) << "frame " << i;
        EXPECT_LE(largestStepWithin(played, 12345, 12345 + Crossfade + 1),
                  std::max(from->largestStep(), to->largestStep()));
    }
}

// Two rounds of one point each cannot meet with steps of 0: the crossfade still ends within
// 20 ms, in even steps.
TEST(LoopPlayer, RoundsTooSmoothForTheRuleStillChangeInTime)
{
    LoopPlayer player(Rate);
    player.offer(roundOf({{1000, 1000}}), 1);
    pullFrames(player, 100);
    player.offer(roundOf({{-1000, 2000}}), 2);
    const std::vector<ScopeFrame> played = pullFrames(player, 2000);
    EXPECT_EQ(played[Crossfade - 1], (ScopeFrame {-1000, 2000}));
    EXPECT_EQ(played.back(), (ScopeFrame {-1000, 2000}));
    EXPECT_LE(largestStepWithin(played, 0, played.size()), 2000 / static_cast<int>(Crossfade) + 2);
}

// A round offered while the one before waits for the device replaces it; rounds played out are
// let go when the controlling thread collects them, never by the device.
TEST(LoopPlayer, OnlyTheNewestOfferSoundsAndOldRoundsAreLetGo)
{
    LoopPlayer player(Rate);
    auto first = roundOf({{1, 1}});
    auto skipped = roundOf({{2, 2}});
    auto newest = roundOf({{3, 3}});
    const std::weak_ptr<const ScopeRound> firstKept = first;
    const std::weak_ptr<const ScopeRound> skippedKept = skipped;
    player.offer(std::move(first), 1);
    pullFrames(player, 10);
    player.offer(std::move(skipped), 2);
    player.offer(std::move(newest), 3);
    EXPECT_TRUE(skippedKept.expired()) << "never heard, dropped at once";
    const std::vector<ScopeFrame> played = pullFrames(player, 2 * Crossfade);
    EXPECT_EQ(played.back(), (ScopeFrame {3, 3}));
    EXPECT_EQ(player.lastStart()->generation, 3u);
    EXPECT_FALSE(firstKept.expired()) << "waits for the controlling thread";
    player.collect();
    EXPECT_TRUE(firstKept.expired());
}

// The frames pulled stay readable by their index for a while, for the picture.
TEST(LoopPlayer, TheLastFramesCanBeReadByTheirIndex)
{
    std::vector<ScopeFrame> counting;
    for (int i = 0; i < 1000; ++i)
        counting.push_back({static_cast<std::int16_t>(i), static_cast<std::int16_t>(-i)});
    LoopPlayer player(Rate);
    player.offer(roundOf(counting), 1);
    pullFrames(player, 5000);
    std::vector<ScopeFrame> read(300);
    ASSERT_EQ(player.copyPulled(4800, read), 200u) << "only what has been pulled";
    for (std::size_t i = 0; i < 200; ++i)
        EXPECT_EQ(read[i], counting[(4800 + i) % 1000]);
    EXPECT_EQ(player.copyPulled(5000, read), 0u);

    pullFrames(player, LoopPlayer::HistoryFrames, 4096);
    const std::uint64_t oldest = player.oldestHeld();
    EXPECT_EQ(oldest,
              player.framesPulled() - (LoopPlayer::HistoryFrames - LoopPlayer::HistoryMargin));
    EXPECT_EQ(player.copyPulled(oldest - 1, read), 0u) << "gone";
    ASSERT_EQ(player.copyPulled(oldest, read), read.size());
    EXPECT_EQ(read.front(), counting[oldest % 1000]);
}

} // namespace
} // namespace oszibel
