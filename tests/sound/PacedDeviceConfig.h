#pragma once

#include <filesystem>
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
    if (card.failAfter >= 0)
        config += "    fail_after " + std::to_string(card.failAfter) + "\n";
    return config + "}\n";
}

} // namespace oszibel::testing
