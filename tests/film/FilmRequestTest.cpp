/*
 * Runs argument lists through parseCommandLine and checks both outcomes: a RenderRequest whose
 * film fields hold the expected values, or a UsageError with its exact German text. One table
 * holds accepted command lines and the other refused ones, and both go through parse, which
 * supplies the words in front of the options. Several limits are tested from both sides across the
 * two tables: 120 frames per second is accepted in the first and 121 refused in the second.
 */
#include "batch/RenderRequest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace oszibel {
namespace {

// Takes the list by value, so adding the leading words changes a copy and the tables stay as
// written. The pointers refer to string literals, which outlive the vector.
CommandLineRequest parse(std::vector<const char *> arguments)
{
    // Every case starts as "oszibel render w.osz", so a row holds only the options it is about.
    arguments.insert(arguments.begin(), {"oszibel", "render", "w.osz"});
    // The count includes the three leading words: "--video f.mp4" arrives as five arguments. No
    // null pointer follows the last one, so the parser has to go by the count.
    return parseCommandLine(static_cast<int>(arguments.size()), arguments.data());
}

// Each row states all the compared fields, including those its options leave alone, so a default
// that shifts fails here. The rows also cover "--name=value" beside "--name value", a comma as
// decimal sign, and an upper-case file ending.
TEST(FilmRequest, TheFilmsOptions)
{
    const struct
    {
        const char *name;
        std::vector<const char *> arguments;
        FilmStyle style;
        int fps;
        double afterglow;
        double beam;
        // Empty when the row gives no --seconds: the request must then leave the length open
        // rather than fill in a default.
        std::optional<double> seconds;
        std::uint32_t rate;
    } cases[] = {
        {"defaults: a build-up at 30 per second",
         {"--video", "f.mp4"},
         FilmStyle::BuildUp,
         30,
         50.0,
         1.5,
         std::nullopt,
         48000},
        {"every option",
         {"--video", "f.webm", "--fps", "120", "--style", "scope", "--seconds", "3600", "--rate",
          "8000", "--afterglow", "0", "--beam", "20"},
         FilmStyle::Scope,
         120,
         0.0,
         20.0,
         3600.0,
         8000},
        {"the build-up named",
         {"--video=f.gif", "--style=buildup", "--fps=1"},
         FilmStyle::BuildUp,
         1,
         50.0,
         1.5,
         std::nullopt,
         48000},
        {"a German decimal comma",
         {"--video", "f.mp4", "--style", "scope", "--afterglow", "12,5", "--seconds", "0,5",
          "--beam=0,5"},
         FilmStyle::Scope,
         30,
         12.5,
         0.5,
         0.5,
         48000},
        {"a GIF at 100 per second",
         {"--video", "f.GIF", "--fps", "100"},
         FilmStyle::BuildUp,
         100,
         50.0,
         1.5,
         std::nullopt,
         48000},
        {"the scope sound's seconds and rate also time the film",
         {"--scope", "s.wav", "--rate", "44100", "--seconds", "2", "--video", "f.mp4", "--style",
          "scope"},
         FilmStyle::Scope,
         30,
         50.0,
         1.5,
         2.0,
         44100},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto request = parse(c.arguments);
        // Has to stop the test, because std::get on the wrong alternative throws. The streamed
        // message is evaluated only on failure, so reading the UsageError there does not disturb a
        // passing case.
        ASSERT_TRUE(std::holds_alternative<RenderRequest>(request))
            << std::get<UsageError>(request).message;
        const auto &render = std::get<RenderRequest>(request);
        ASSERT_TRUE(render.video);
        EXPECT_EQ(render.videoStyle, c.style);
        EXPECT_EQ(render.videoFps, c.fps);
        // Exact comparison of doubles works because the values used, such as 12.5 and 0.5, have
        // exact binary forms.
        EXPECT_EQ(render.afterglowMilliseconds, c.afterglow);
        EXPECT_EQ(render.beamWidth, c.beam);
        EXPECT_EQ(render.scopeSeconds, c.seconds);
        EXPECT_EQ(render.scopeRate, c.rate);
    }
}

// The whole message is compared, so a row also fixes which rule speaks and that the value is
// quoted as typed: "0,4" keeps its comma and "29.97" its point. Rows about the afterglow or beam
// range add --style scope, since without it these options are refused for another reason.
TEST(FilmRequest, RefusedBeforeAnythingIsComputed)
{
    const struct
    {
        const char *name;
        std::vector<const char *> arguments;
        const char *message;
    } cases[] = {
        {"fps 0", {"--video", "f.mp4", "--fps", "0"}, "Ungültige Bildrate: 0 (erlaubt 1 bis 120)"},
        {"fps above",
         {"--video", "f.mp4", "--fps", "121"},
         "Ungültige Bildrate: 121 (erlaubt 1 bis 120)"},
        {"fps not whole",
         {"--video", "f.mp4", "--fps", "29.97"},
         "Ungültige Bildrate: 29.97 (erlaubt 1 bis 120)"},
        {"fps twice",
         {"--video", "f.mp4", "--fps", "25", "--fps", "30"},
         "Die Option --fps ist doppelt angegeben"},
        {"a GIF faster than its hundredths",
         {"--video", "f.gif", "--fps", "101"},
         "Ein GIF-Film hat höchstens 100 Bilder je Sekunde"},
        {"seconds 0",
         {"--video", "f.mp4", "--seconds", "0"},
         "Ungültige Dauer: 0 (erwartet eine positive Zahl von Sekunden)"},
        {"seconds beyond an hour",
         {"--video", "f.mp4", "--seconds", "3600.5"},
         "Ein Film dauert höchstens 3600 Sekunden"},
        {"an unknown extension",
         {"--video", "f.avi"},
         "Unbekanntes Filmformat: f.avi (erlaubt .gif, .mp4 oder .webm)"},
        {"no extension",
         {"--video", "film"},
         "Unbekanntes Filmformat: film (erlaubt .gif, .mp4 oder .webm)"},
        {"a style other than the two",
         {"--video", "f.mp4", "--style", "oszi"},
         "Unbekannter Filmstil: oszi (erlaubt buildup oder scope)"},
        {"style in capitals",
         {"--video", "f.mp4", "--style", "SCOPE"},
         "Unbekannter Filmstil: SCOPE (erlaubt buildup oder scope)"},
        {"style twice",
         {"--video", "f.mp4", "--style", "scope", "--style", "scope"},
         "Die Option --style ist doppelt angegeben"},
        {"afterglow negative",
         {"--video", "f.mp4", "--style", "scope", "--afterglow", "-1"},
         "Ungültiges Nachleuchten: -1 (erlaubt 0 bis 10000 Millisekunden)"},
        {"afterglow above",
         {"--video", "f.mp4", "--style", "scope", "--afterglow", "10001"},
         "Ungültiges Nachleuchten: 10001 (erlaubt 0 bis 10000 Millisekunden)"},
        {"afterglow of a build-up",
         {"--video", "f.mp4", "--afterglow", "20"},
         "--afterglow gilt nur für --style scope"},
        {"a beam too thin",
         {"--video", "f.mp4", "--style", "scope", "--beam", "0,4"},
         "Ungültige Strahlbreite: 0,4 (erlaubt 0,5 bis 20 Pixel)"},
        {"a beam too wide",
         {"--video", "f.mp4", "--style", "scope", "--beam", "20.5"},
         "Ungültige Strahlbreite: 20.5 (erlaubt 0,5 bis 20 Pixel)"},
        {"beam twice",
         {"--video", "f.mp4", "--style", "scope", "--beam", "2", "--beam", "2"},
         "Die Option --beam ist doppelt angegeben"},
        {"the beam of a build-up",
         {"--video", "f.mp4", "--beam", "2"},
         "--beam gilt nur für --style scope"},
        {"a rate for a build-up",
         {"--video", "f.mp4", "--rate", "8000"},
         "--rate gilt für Filme nur mit --style scope"},
        {"film options without a film",
         {"--picture", "b.png", "--fps", "25"},
         "--fps, --style, --afterglow und --beam gelten nur zusammen mit --video"},
        {"seconds without a sound or film",
         {"--picture", "b.png", "--seconds", "2"},
         "--rate und --seconds gelten nur zusammen mit --scope oder --video"},
        {"the film into the picture's file",
         {"--picture", "f.gif", "--video", "f.gif"},
         "Zwei Ausgaben in dieselbe Datei: f.gif (--picture) und f.gif (--video)"},
        {"two films",
         {"--video", "a.mp4", "--video", "b.mp4"},
         "Die Option --video ist doppelt angegeben"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto request = parse(c.arguments);
        // A command line that is accepted by mistake ends the test here instead of throwing in the
        // std::get below.
        ASSERT_TRUE(std::holds_alternative<UsageError>(request));
        EXPECT_EQ(std::get<UsageError>(request).message, c.message);
    }
}

} // namespace
} // namespace oszibel
