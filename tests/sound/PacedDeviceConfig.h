#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace oszibel::testing {

// How the paced test card behaves; the default is a card that plays whatever it is given.
struct PacedCard
{
    // A card that another program holds: an open that does not wait fails at once, one that
    // waits fails after holdMilliseconds.
    bool busy = false;
    int holdMilliseconds = 0;
    // Where the card notes when it starts and stops, and the frames played by then; none when
    // empty.
    std::filesystem::path events;
    // The card starts on its own only with more frames than its buffer holds: never.
    bool lateStart = false;
    // The card says when it has run dry while playing, as a card's driver does.
    bool reportsUnderrun = false;
    // The card fails once it has been given this many frames; never when negative.
    long failAfter = -1;
};

// The ALSA configuration of the paced test card (PacedDevice.cpp, built as the module whose
// path the build gives in OSZIBEL_PACED_PCM_MODULE) under the PCM name "card". Every frame the
// card is given goes to `given`.
inline std::string pacedCardConfig(const std::filesystem::path &given, const PacedCard &card = {})
{
    std::string config = "pcm_type.oszibel_paced { lib \"" OSZIBEL_PACED_PCM_MODULE "\" }\n"
                         "pcm.card {\n"
                         "    type oszibel_paced\n"
                         "    file \""
        + given.string() + "\"\n";
    if (card.busy)
        config += "    busy true\n";
    config += "    hold " + std::to_string(card.holdMilliseconds) + "\n";
    if (!card.events.empty())
        config += "    events \"" + card.events.string() + "\"\n";
    if (card.lateStart)
        config += "    late_start true\n";
    if (card.reportsUnderrun)
        config += "    underrun true\n";
    if (card.failAfter >= 0)
        config += "    fail_after " + std::to_string(card.failAfter) + "\n";
    return config + "}\n";
}

// What the paced card noted: when it started and when it fell silent, with the frames it had
// played by then.
struct CardEvents
{
    std::optional<std::chrono::steady_clock::time_point> started;
    std::optional<std::chrono::steady_clock::time_point> stopped;
    std::size_t playedFrames = 0;
};

inline CardEvents readCardEvents(const std::filesystem::path &file)
{
    CardEvents events;
    std::ifstream in(file);
    std::string kind;
    long long nanoseconds = 0;
    while (in >> kind >> nanoseconds) {
        const std::chrono::steady_clock::time_point at {std::chrono::nanoseconds(nanoseconds)};
        if (kind == "start") {
            events.started = at;
        } else if (kind == "stop") {
            events.stopped = at;
            in >> events.playedFrames;
        }
    }
    return events;
}

} // namespace oszibel::testing
