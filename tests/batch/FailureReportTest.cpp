#include "batch/BatchRender.h"
#include "curve/Errors.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

namespace oszibel {
namespace {

// Whatever a render throws ends the command with one line on standard error: the program's own
// failures after the file they concern, everything else, a thread that cannot start or a
// missing character-set converter, as it is. Outputs that a failure left changed get a line
// each.
TEST(FailureReport, EveryFailureBecomesOneLineNamingItsFile)
{
    const std::system_error noThread(
        std::make_error_code(std::errc::resource_unavailable_try_again));
    const struct
    {
        const char *name;
        std::function<void()> work;
        std::optional<std::string> line;
    } cases[] = {
        {"success", [] {}, std::nullopt},
        {"the program's own failure of a file",
         [] { workOnFile("werte.osz", [] { throw ProgramError("File not found"); }); },
         "oszibel: werte.osz: File not found.\n"},
        {"an inner step keeps its own file",
         [] {
             workOnFile("werte.osz", [] {
                 workOnFile("fehlt/bild.png", [] { throw ProgramError("Cannot create file"); });
             });
         },
         "oszibel: fehlt/bild.png: Cannot create file.\n"},
        {"outputs that could not be put back, each on a line of its own",
         [] {
             throw FileFailure("c.wav", "Cannot create file \"c.wav\". Kaputt",
                               {{"a.png", "Enthält schon die neuen Daten"},
                                {"b\x1B[2J.txt", "Schon neu angelegt"}});
         },
         "oszibel: c.wav: Cannot create file \"c.wav\". Kaputt.\n"
         "oszibel: a.png: Enthält schon die neuen Daten.\n"
         "oszibel: b\\x1B[2J.txt: Schon neu angelegt.\n"},
        {"memory running out while a file is made",
         [] { workOnFile("bild.png", [] { throw std::bad_alloc(); }); },
         "oszibel: bild.png: Out of memory.\n"},
        {"a thread that cannot start", [&] { throw noThread; },
         "oszibel: " + std::string(noThread.what()) + ".\n"},
        {"a missing character-set converter",
         [] { throw std::runtime_error("No character conversion from WINDOWS-1252 to UTF-8"); },
         "oszibel: No character conversion from WINDOWS-1252 to UTF-8.\n"},
        {"memory running out elsewhere", [] { throw std::bad_alloc(); },
         "oszibel: Out of memory.\n"},
        {"something that is no exception class", [] { throw 42; },
         "oszibel: Unbekannter Fehler.\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureOf(c.work), c.line);
    }
}

} // namespace
} // namespace oszibel
