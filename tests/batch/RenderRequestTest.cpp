#include "batch/RenderRequest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace oszibel {
namespace {

CommandLineRequest parse(std::vector<const char *> arguments)
{
    arguments.insert(arguments.begin(), "oszibel");
    return parseCommandLine(static_cast<int>(arguments.size()), arguments.data());
}

TEST(RenderRequest, OutputsAndSizeInEitherSpelling)
{
    const auto request = parse({"render", "werte.osz", "--picture", "bild.png", "--wave=klang.wav",
                                "--points", "p.txt", "--size", "640x480"});
    ASSERT_TRUE(std::holds_alternative<RenderRequest>(request));
    const auto &render = std::get<RenderRequest>(request);
    EXPECT_EQ(render.valueFile, "werte.osz");
    EXPECT_EQ(render.picture, "bild.png");
    EXPECT_EQ(render.wave, "klang.wav");
    EXPECT_EQ(render.points, "p.txt");
    EXPECT_EQ(render.width, 640);
    EXPECT_EQ(render.height, 480);

    const auto defaults = std::get<RenderRequest>(parse({"render", "--wave", "k.wav", "w.osz"}));
    EXPECT_EQ(defaults.valueFile, "w.osz");
    EXPECT_EQ(defaults.width, 1009) << "the picture window's image";
    EXPECT_EQ(defaults.height, 753);
}

TEST(RenderRequest, HelpAndVersion)
{
    EXPECT_TRUE(std::holds_alternative<HelpRequest>(parse({"--help"})));
    EXPECT_TRUE(std::holds_alternative<HelpRequest>(parse({"-h"})));
    EXPECT_TRUE(std::holds_alternative<VersionRequest>(parse({"--version"})));
    // Asked for after the command too, wherever it stands and whatever else is given.
    EXPECT_TRUE(std::holds_alternative<HelpRequest>(parse({"render", "--help"})));
    EXPECT_TRUE(std::holds_alternative<HelpRequest>(parse({"render", "w.osz", "-h"})));
    EXPECT_TRUE(std::holds_alternative<HelpRequest>(parse({"render", "--bogus", "--help"})));
}

TEST(RenderRequest, CommandLinesThatMakeNoSense)
{
    const struct
    {
        const char *name;
        std::vector<const char *> arguments;
        const char *message;
    } cases[] = {
        {"unknown command", {"male", "w.osz"}, "Unbekannter Befehl: male"},
        {"no value file", {"render", "--picture", "b.png"}, "Keine Wertedatei angegeben"},
        {"two value files",
         {"render", "a.osz", "b.osz", "--picture", "b.png"},
         "Nur eine Wertedatei angeben: b.osz"},
        {"no output",
         {"render", "w.osz"},
         "Mindestens eine Ausgabe angeben: --picture, --wave, --points oder --scope"},
        {"unknown option", {"render", "w.osz", "--bild", "b.png"}, "Unbekannte Option: --bild"},
        {"unknown option last",
         {"render", "w.osz", "--picture", "b.png", "--bogus"},
         "Unbekannte Option: --bogus"},
        {"unknown option before another",
         {"render", "w.osz", "--bogus", "--picture", "b.png"},
         "Unbekannte Option: --bogus"},
        {"unknown option with a value",
         {"render", "w.osz", "--bogus=1", "--picture", "b.png"},
         "Unbekannte Option: --bogus"},
        {"option without value",
         {"render", "w.osz", "--picture"},
         "Die Option --picture braucht einen Wert"},
        {"empty value", {"render", "w.osz", "--wave="}, "Die Option --wave braucht einen Wert"},
        {"option twice",
         {"render", "w.osz", "--wave", "a.wav", "--wave", "b.wav"},
         "Die Option --wave ist doppelt angegeben"},
        {"same file twice",
         {"render", "w.osz", "--picture", "x", "--points", "x"},
         "Zwei Ausgaben in dieselbe Datei: x"},
        {"size without x",
         {"render", "w.osz", "--picture", "b.png", "--size", "1009"},
         "Ungültige Bildgröße: 1009 (erwartet z. B. 1009x753)"},
        {"size zero",
         {"render", "w.osz", "--picture", "b.png", "--size", "0x10"},
         "Ungültige Bildgröße: 0x10 (erwartet z. B. 1009x753)"},
        {"size too large",
         {"render", "w.osz", "--picture", "b.png", "--size", "100000x10"},
         "Ungültige Bildgröße: 100000x10 (erwartet z. B. 1009x753)"},
        {"size with junk",
         {"render", "w.osz", "--picture", "b.png", "--size", "10x10px"},
         "Ungültige Bildgröße: 10x10px (erwartet z. B. 1009x753)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto request = parse(c.arguments);
        ASSERT_TRUE(std::holds_alternative<UsageError>(request));
        EXPECT_EQ(std::get<UsageError>(request).message, c.message);
    }
}

} // namespace
} // namespace oszibel
