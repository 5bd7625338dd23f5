/*
 * Checks what a command line turns into: a request for help or the version, a render request with
 * file names and picture size, or a usage error with its German message. The tests go through one
 * helper that puts the program name in front and calls the parser, then look at which alternative
 * came back before reading its fields. Nothing is rendered. The larger tests are tables whose
 * refusals are compared as whole messages, so a changed wording shows up here. Only the last test
 * touches the disk, because links can be told apart only on real files.
 */
#include "batch/RenderRequest.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace oszibel {
namespace {

// Builds the argument array that main would get. The vector comes by value, so the insertion
// changes only this copy and a table row passed in stays as written. Unlike main's argv, no null
// pointer follows the last argument, so the count alone marks the end.
CommandLineRequest parse(std::vector<const char *> arguments)
{
    // The program name takes position 0: {"--help"} goes in as two arguments, with --help at
    // position 1.
    arguments.insert(arguments.begin(), "oszibel");
    return parseCommandLine(static_cast<int>(arguments.size()), arguments.data());
}

// What a refused size says: the limit of every format, so that nobody has to try them out.
const std::string SizeLimits = " (erwartet BREITExHÖHE wie 1009x753, je Seite 1 bis 20000 Pixel; "
                               "Filme höchstens 16384 als MP4, 16384 als WebM, 20000 als GIF)";

TEST(RenderRequest, OutputsAndSizeInEitherSpelling)
{
    // Values come both as the next argument and after an equals sign. The value file stands before
    // the options here and after them in the second call, so its place must not matter.
    const auto request = parse({"render", "werte.osz", "--picture", "bild.png", "--wave=klang.wav",
                                "--points", "p.txt", "--size", "640x480"});
    // std::get throws on the wrong alternative; this check ends the test first, with a plain
    // failure.
    ASSERT_TRUE(std::holds_alternative<RenderRequest>(request));
    const auto &render = std::get<RenderRequest>(request);
    EXPECT_EQ(render.valueFile, "werte.osz");
    EXPECT_EQ(render.picture, "bild.png");
    EXPECT_EQ(render.wave, "klang.wav");
    EXPECT_EQ(render.points, "p.txt");
    EXPECT_EQ(render.width, 640);
    EXPECT_EQ(render.height, 480);

    // Held by value, since the request that parse returns is a temporary and a reference into it
    // would dangle after this statement.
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
    // On its own --bogus is a usage error, so the wish for help has to win even over a fault that
    // stands before it.
    EXPECT_TRUE(std::holds_alternative<HelpRequest>(parse({"render", "--bogus", "--help"})));
}

// Some rows hold more than one fault and so fix which one is reported. In "w.osz --bild b.png" no
// output is given and b.png could pass for a second value file, yet the message names the unknown
// option. "--bogus=1" is reported without its value.
TEST(RenderRequest, CommandLinesThatMakeNoSense)
{
    const struct
    {
        const char *name;
        std::vector<const char *> arguments;
        std::string message;
    } cases[] = {
        {"unknown command", {"male", "w.osz"}, "Unbekannter Befehl: male"},
        {"no value file", {"render", "--picture", "b.png"}, "Keine Wertedatei angegeben"},
        {"two value files",
         {"render", "a.osz", "b.osz", "--picture", "b.png"},
         "Nur eine Wertedatei angeben: b.osz"},
        {"no output",
         {"render", "w.osz"},
         "Mindestens eine Ausgabe angeben: --picture, --wave, --points, --scope oder --video"},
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
         "Zwei Ausgaben in dieselbe Datei: x (--picture) und x (--points)"},
        {"size without x",
         {"render", "w.osz", "--picture", "b.png", "--size", "1009"},
         "Ungültige Bildgröße: 1009" + SizeLimits},
        {"size zero",
         {"render", "w.osz", "--picture", "b.png", "--size", "0x10"},
         "Ungültige Bildgröße: 0x10" + SizeLimits},
        {"size too large",
         {"render", "w.osz", "--picture", "b.png", "--size", "100000x10"},
         "Ungültige Bildgröße: 100000x10" + SizeLimits},
        {"size with junk",
         {"render", "w.osz", "--picture", "b.png", "--size", "10x10px"},
         "Ungültige Bildgröße: 10x10px" + SizeLimits},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto request = parse(c.arguments);
        // Leaves the whole test at the first row that is not refused, while a wrong message below
        // lets the remaining rows run.
        ASSERT_TRUE(std::holds_alternative<UsageError>(request));
        EXPECT_EQ(std::get<UsageError>(request).message, c.message);
    }
}

// The sizes the README promises, each with its refusals, and the largest side.
TEST(RenderRequest, SizeSpellingsAndBounds)
{
    // In UTF-8 the multiplication sign takes two bytes where x and X take one, so the height in
    // "640×480" starts at byte 5, not 4. Exactly one sign may stand between the sides: "640××480"
    // and "640xX480" are refused.
    const struct
    {
        const char *name;
        const char *size;
        int width; // 0: refused
        int height;
    } cases[] = {
        {"lower-case x", "640x480", 640, 480},
        {"upper-case X", "640X480", 640, 480},
        {"multiplication sign", "640×480", 640, 480},
        {"upper-case X without a height", "640X", 0, 0},
        {"multiplication sign without a width", "×480", 0, 0},
        {"two signs", "640××480", 0, 0},
        {"mixed signs", "640xX480", 0, 0},
        {"blanks around the sign", "640 × 480", 0, 0},
        {"a third side", "640×480×2", 0, 0},
        {"a sign that only looks like it", "640*480", 0, 0},
        {"the largest width", "20000x1", 20000, 1},
        {"the largest height", "1X20000", 1, 20000},
        {"one more in width", "20001×1", 0, 0},
        {"one more in height", "1x20001", 0, 0},
        {"a side of 0", "0X480", 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto request = parse({"render", "w.osz", "--picture", "b.png", "--size", c.size});
        // Zero can mark a refusal because the smallest side accepted is 1. The height column is
        // not read for such a row.
        if (c.width == 0) {
            ASSERT_TRUE(std::holds_alternative<UsageError>(request));
            // The message quotes the size exactly as it was typed, whichever sign was used.
            EXPECT_EQ(std::get<UsageError>(request).message,
                      "Ungültige Bildgröße: " + std::string(c.size) + SizeLimits);
            continue;
        }
        // The streamed text is evaluated only when the check fails, so std::get<UsageError> does
        // not throw on an accepted size.
        ASSERT_TRUE(std::holds_alternative<RenderRequest>(request))
            << std::get<UsageError>(request).message;
        EXPECT_EQ(std::get<RenderRequest>(request).width, c.width);
        EXPECT_EQ(std::get<RenderRequest>(request).height, c.height);
    }
}

// Outputs are compared as files, so that no spelling lets one replace another or the value
// file. The message names both, so that the user sees which two.
TEST(RenderRequest, TheSameFileTwiceIsRefusedHoweverItIsNamed)
{
    testing::TestFolder folder;
    const auto in = [&folder](const char *name) {
        return folder.path(name);
    };
    testing::writeBytes(in("w.osz"), "Sinus\r\n");
    testing::writeBytes(in("alt.bmp"), "old picture");
    // s.wav and b.bmp are never created, so rows naming them cannot be settled by comparing
    // existing files. The folder part has to be resolved instead: sub/../s.wav leads back to
    // s.wav, and sub-link/s.wav to sub/s.wav.
    std::filesystem::create_directory(in("sub"));
    std::filesystem::create_symlink(in("alt.bmp"), in("link.bmp"));
    std::filesystem::create_symlink(in("sub"), in("sub-link"));
    // A hard link needs its target to exist, so alt.bmp is written first. Resolving links does not
    // bring the two names together; only the identity of the file does.
    std::filesystem::create_hard_link(in("alt.bmp"), in("hard.bmp"));
    std::filesystem::create_symlink(in("w.osz"), in("w-link.osz"));
    // Shows that the exception for /dev/null holds for the device a name leads to, not just for
    // that spelling.
    std::filesystem::create_symlink("/dev/null", in("null-link"));
    const std::string valueFile = in("w.osz");
    // The two outputs are named in a fixed order, not the one typed: "--points /dev/full --wave
    // /dev/full" reports --wave first. Each name keeps the spelling it was given, even where both
    // lead to one file.
    const struct
    {
        const char *name;
        std::vector<std::string> outputs;
        std::string message; // empty: accepted
    } cases[] = {
        {"a new file with ./",
         {"--picture", in("b.bmp"), "--points", in("./b.bmp")},
         "Zwei Ausgaben in dieselbe Datei: " + in("b.bmp") + " (--picture) und " + in("./b.bmp")
             + " (--points)"},
        {"a new file through a folder and back",
         {"--wave", in("s.wav"), "--scope", in("sub/../s.wav")},
         "Zwei Ausgaben in dieselbe Datei: " + in("s.wav") + " (--wave) und " + in("sub/../s.wav")
             + " (--scope)"},
        {"a new file in a linked folder",
         {"--wave", in("sub-link/s.wav"), "--scope", in("sub/s.wav")},
         "Zwei Ausgaben in dieselbe Datei: " + in("sub-link/s.wav") + " (--wave) und "
             + in("sub/s.wav") + " (--scope)"},
        {"an existing file and a symbolic link to it",
         {"--picture", in("link.bmp"), "--points", in("alt.bmp")},
         "Zwei Ausgaben in dieselbe Datei: " + in("link.bmp") + " (--picture) und " + in("alt.bmp")
             + " (--points)"},
        {"two hard links of one file",
         {"--points", in("hard.bmp"), "--scope", in("alt.bmp")},
         "Zwei Ausgaben in dieselbe Datei: " + in("hard.bmp") + " (--points) und " + in("alt.bmp")
             + " (--scope)"},
        {"the value file as an output",
         {"--points", valueFile},
         "Die Ausgabe " + valueFile + " (--points) ist die Wertedatei " + valueFile},
        {"the value file with ./",
         {"--wave", in("k.wav"), "--picture", in("./w.osz")},
         "Die Ausgabe " + in("./w.osz") + " (--picture) ist die Wertedatei " + valueFile},
        {"the value file through a link",
         {"--scope", in("w-link.osz")},
         "Die Ausgabe " + in("w-link.osz") + " (--scope) ist die Wertedatei " + valueFile},
        {"/dev/null twice, which keeps nothing of either",
         {"--points", "/dev/null", "--wave", "/dev/null", "--scope", in("null-link")},
         ""},
        {"/dev/full twice, which keeps nothing either but fails each",
         {"--points", "/dev/full", "--wave", "/dev/full"},
         "Zwei Ausgaben in dieselbe Datei: /dev/full (--wave) und /dev/full (--points)"},
        {"four different files",
         {"--picture", in("link.bmp"), "--points", in("sub/alt.bmp"), "--wave", in("w.wav"),
          "--scope", in("sub-link/w.wav")},
         ""},
    };
    // The last row guards against refusing too much: link.bmp leads to alt.bmp, which shares only
    // its last name with sub/alt.bmp, and sub-link/w.wav lies in sub, apart from w.wav.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<const char *> arguments = {"render", valueFile.c_str()};
        // The loop variable must stay a reference: arguments keeps bare pointers into the row's
        // strings, and a copy would be destroyed after each pass and leave them dangling.
        for (const std::string &argument : c.outputs)
            arguments.push_back(argument.c_str());
        const auto request = parse(arguments);
        // An empty message stands for acceptance; the refusals below all expect a text.
        if (c.message.empty()) {
            EXPECT_TRUE(std::holds_alternative<RenderRequest>(request))
                << std::get<UsageError>(request).message;
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<UsageError>(request));
        EXPECT_EQ(std::get<UsageError>(request).message, c.message);
    }
}

} // namespace
} // namespace oszibel
