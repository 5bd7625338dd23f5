/*
 * Feeds command lines to parseCommandLine and checks what comes back for the options --scope,
 * --rate and --seconds. A helper puts the program name, the command and a file name before the
 * options, so the table rows hold just the part that varies. The first test expects a
 * RenderRequest and compares its scope fields. The second expects a UsageError and compares its
 * whole German message. Each row is parsed on its own, so rows share no state and their order does
 * not matter.
 */
#include "batch/RenderRequest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace oszibel {
namespace {

// Takes the vector by value, so the insertions change a copy and the const table rows stay as they
// are.
CommandLineRequest parse(std::vector<const char *> arguments)
{
    arguments.insert(arguments.begin(), "oszibel");
    // begin() is asked for again because the first insert may have moved the storage. {"--scope",
    // "s.wav"} becomes oszibel render w.osz --scope s.wav, five arguments in all.
    arguments.insert(arguments.begin() + 1, {"render", "w.osz"});
    return parseCommandLine(static_cast<int>(arguments.size()), arguments.data());
}

TEST(ScopeRequest, RateAndSecondsGoWithTheScope)
{
    const struct
    {
        const char *name;
        std::vector<const char *> arguments;
        std::uint32_t rate;
        // std::nullopt stands for an option that was not given, which must stay distinguishable
        // from a number.
        std::optional<double> seconds;
    } cases[] = {
        {"defaults: 48000 per second, the points once", {"--scope", "s.wav"}, 48000, std::nullopt},
        {"both given", {"--scope", "s.wav", "--rate", "44100", "--seconds", "2.5"}, 44100, 2.5},
        {"a German decimal comma", {"--seconds=0,25", "--scope=s.wav"}, 48000, 0.25},
        {"the lowest and", {"--scope", "s.wav", "--rate", "8000"}, 8000, std::nullopt},
        {"the highest rate", {"--scope", "s.wav", "--rate", "192000"}, 192000, std::nullopt},
        {"whole seconds", {"--scope", "s.wav", "--seconds", "3"}, 48000, 3.0},
        // Only the file's size bounds the seconds, and that is checked against the points.
        {"a tiny duration", {"--scope", "s.wav", "--seconds", "1e-300"}, 48000, 1e-300},
        {"an enormous duration", {"--scope", "s.wav", "--seconds", "1e300"}, 48000, 1e300},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto request = parse(c.arguments);
        // The message after << is evaluated just when the assertion fails, so std::get<UsageError>
        // is not reached for a row that parsed well.
        ASSERT_TRUE(std::holds_alternative<RenderRequest>(request))
            << std::get<UsageError>(request).message;
        const auto &render = std::get<RenderRequest>(request);
        EXPECT_EQ(render.scope, "s.wav");
        EXPECT_EQ(render.scopeRate, c.rate);
        // An exact comparison is right here: the parsed text and the literal must give the same
        // double, even for 1e-300, and nullopt equals no number.
        EXPECT_EQ(render.scopeSeconds, c.seconds);
        // Asking for a scope must not switch on one of the other outputs.
        EXPECT_FALSE(render.picture || render.wave || render.points);
    }
}

TEST(ScopeRequest, ValuesThatMakeNoSense)
{
    // The rates 7999 and 192001 lie one outside the limits that the test above accepts. A repeated
    // option is refused even when both values agree, as with --rate 8000 twice.
    const struct
    {
        const char *name;
        std::vector<const char *> arguments;
        const char *message;
    } cases[] = {
        {"rate below",
         {"--scope", "s.wav", "--rate", "7999"},
         "Ungültige Abtastrate: 7999 (erlaubt 8000 bis 192000)"},
        {"rate above",
         {"--scope", "s.wav", "--rate", "192001"},
         "Ungültige Abtastrate: 192001 (erlaubt 8000 bis 192000)"},
        {"rate negative",
         {"--scope", "s.wav", "--rate=-48000"},
         "Ungültige Abtastrate: -48000 (erlaubt 8000 bis 192000)"},
        {"rate with a unit",
         {"--scope", "s.wav", "--rate", "48kHz"},
         "Ungültige Abtastrate: 48kHz (erlaubt 8000 bis 192000)"},
        {"seconds zero",
         {"--scope", "s.wav", "--seconds", "0"},
         "Ungültige Dauer: 0 (erwartet eine positive Zahl von Sekunden)"},
        {"seconds negative",
         {"--scope", "s.wav", "--seconds=-0.5"},
         "Ungültige Dauer: -0.5 (erwartet eine positive Zahl von Sekunden)"},
        {"seconds not a number",
         {"--scope", "s.wav", "--seconds", "nan"},
         "Ungültige Dauer: nan (erwartet eine positive Zahl von Sekunden)"},
        {"seconds infinite",
         {"--scope", "s.wav", "--seconds", "inf"},
         "Ungültige Dauer: inf (erwartet eine positive Zahl von Sekunden)"},
        {"seconds with a unit",
         {"--scope", "s.wav", "--seconds", "2s"},
         "Ungültige Dauer: 2s (erwartet eine positive Zahl von Sekunden)"},
        {"rate twice",
         {"--scope", "s.wav", "--rate", "8000", "--rate", "8000"},
         "Die Option --rate ist doppelt angegeben"},
        {"seconds twice",
         {"--scope", "s.wav", "--seconds", "1", "--seconds", "2"},
         "Die Option --seconds ist doppelt angegeben"},
        {"scope twice",
         {"--scope", "a.wav", "--scope", "b.wav"},
         "Die Option --scope ist doppelt angegeben"},
        {"rate without a scope",
         {"--picture", "b.svg", "--rate", "8000"},
         "--rate und --seconds gelten nur zusammen mit --scope oder --video"},
        {"seconds without a scope",
         {"--wave", "k.wav", "--seconds", "1"},
         "--rate und --seconds gelten nur zusammen mit --scope oder --video"},
        {"scope and wave in one file",
         {"--wave", "k.wav", "--scope", "k.wav"},
         "Zwei Ausgaben in dieselbe Datei: k.wav (--wave) und k.wav (--scope)"},
        {"scope without a name", {"--scope"}, "Die Option --scope braucht einen Wert"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto request = parse(c.arguments);
        // This has to come before std::get, which would throw on another alternative. A failure
        // here leaves the whole test, so later rows are not tried.
        ASSERT_TRUE(std::holds_alternative<UsageError>(request));
        EXPECT_EQ(std::get<UsageError>(request).message, c.message);
    }
}

} // namespace
} // namespace oszibel
