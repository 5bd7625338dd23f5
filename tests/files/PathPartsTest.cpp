/*
 * Runs a table of paths through PathParts::of and compares the folder and the name it gives with
 * the expected ones.
 */
#include "files/PathParts.h"

#include <gtest/gtest.h>

namespace oszibel {
namespace {

TEST(PathParts, SplitsAtTheLastSlash)
{
    struct Case
    {
        const char *path;
        const char *folder;
        const char *name;
    };
    // Slashes before the name leave the folder, except one at the root: "a//werte.osz" gives "a",
    // "//werte.osz" gives "/".
    const Case cases[] = {
        {"werte.osz", ".", "werte.osz"},
        {"a/werte.osz", "a", "werte.osz"},
        {"/home/u/werte.osz", "/home/u", "werte.osz"},
        {"/werte.osz", "/", "werte.osz"},
        {"a//werte.osz", "a", "werte.osz"},
        {"//werte.osz", "/", "werte.osz"},
        {"a/", "a", ""},
        {"", ".", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        const PathParts parts = PathParts::of(c.path);
        EXPECT_EQ(parts.folder, c.folder);
        EXPECT_EQ(parts.name, c.name);
    }
}

} // namespace
} // namespace oszibel
