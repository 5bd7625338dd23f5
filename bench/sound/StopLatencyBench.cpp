// The time from asking a playing sound to stop until the player has returned, which is when
// the card has dropped what it held and is silent. Each iteration plays a minute of the
// program's sound (8-bit mono at 11025 samples a second), lets it run until the card's buffer
// is full, and stops it at a different point of the card's period.
//
//   build/bench/sound/sound_stop_bench --benchmark_repetitions=15
#include "platform/sound/AlsaSoundPlayer.h"
#include "tests/sound/PacedDeviceConfig.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::uint8_t> minuteOfSound()
{
    constexpr std::uint32_t samples = 60 * 11025;
    std::vector<std::uint8_t> image;
    const auto u32 = [&](std::uint32_t v) {
        for (int shift = 0; shift < 32; shift += 8)
            image.push_back(static_cast<std::uint8_t>(v >> shift));
    };
    const auto u16 = [&](std::uint16_t v) {
        image.push_back(static_cast<std::uint8_t>(v));
        image.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    const auto tag = [&](const char *t) {
        for (int i = 0; i < 4; ++i)
            image.push_back(static_cast<std::uint8_t>(t[i]));
    };
    tag("RIFF");
    u32(samples + 36); // "WAVE", the format chunk and the data chunk's header
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(11025);
    u32(11025); // bytes per second
    u16(1); // bytes per frame
    u16(8);
    tag("data");
    u32(samples);
    for (std::uint32_t i = 0; i < samples; ++i)
        image.push_back(static_cast<std::uint8_t>(128 + (i % 50 < 25 ? 40 : -40)));
    return image;
}

void stopToSilence(benchmark::State &state, const std::string &pcmName,
                   const std::string &configText)
{
    const std::vector<std::uint8_t> image = minuteOfSound();
    oszibel::AlsaSoundPlayer player(pcmName, configText);
    int iteration = 0;
    for (auto _ : state) {
        std::atomic<bool> ended = false;
        std::jthread playing([&](std::stop_token stop) {
            player.playWaveUntil(image, stop);
            ended = true;
        });
        // Past the half-second buffer, at a different point of the 125 ms period each time.
        std::this_thread::sleep_for(std::chrono::milliseconds(700 + (iteration++ * 37) % 125));
        // A player that has returned before the stop had no device to play on.
        if (ended) {
            state.SkipWithError("no sound device");
            break;
        }
        const auto asked = Clock::now();
        playing.request_stop();
        playing.join();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - asked).count());
    }
}

void PacedCard(benchmark::State &state)
{
    const auto given = std::filesystem::temp_directory_path() / "oszibel-stop-bench.raw";
    stopToSilence(state, "card", oszibel::testing::pacedCardConfig(given));
    std::filesystem::remove(given);
}

void DefaultOutput(benchmark::State &state)
{
    stopToSilence(state, "default", {});
}

} // namespace

BENCHMARK(PacedCard)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(DefaultOutput)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
