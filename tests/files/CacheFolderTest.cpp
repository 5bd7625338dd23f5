#include "files/CacheFolder.h"

#include "files/InOutError.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace oszibel {
namespace {

using testing::ScopedVariable;
using testing::TestFolder;

unsigned permissionsOf(const std::string &path)
{
    struct stat status
    { };
    ::stat(path.c_str(), &status);
    return status.st_mode & 07777U;
}

// Where the folder is, as the desktop's base directory rules say, and that it is made for the
// user alone, with every missing folder above it. The rows run in the test's folder, so that a
// relative cache home taken after all is made there, seen and removed with the folder.
TEST(CacheFolder, FollowsTheCacheHomeOrElseTheHomesCache)
{
    TestFolder folder;
    const testing::ScopedCurrentFolder inTheTestsFolder(folder.path());
    const std::string home = folder.path("home");
    const struct
    {
        const char *name;
        std::optional<std::string> cacheHome;
        std::string expected;
        std::string madeAbove; // a folder the call had to make on the way
    } cases[] = {
        {"cache home given", folder.path("cache"), folder.path("cache/oszibel"),
         folder.path("cache")},
        {"cache home ending in a slash", folder.path("tief/unten") + "/",
         folder.path("tief/unten/oszibel"), folder.path("tief/unten")},
        {"no cache home", std::nullopt, home + "/.cache/oszibel", home + "/.cache"},
        {"an empty cache home", std::string(), home + "/.cache/oszibel", home + "/.cache"},
        {"a relative cache home is not taken", std::string("relativ"), home + "/.cache/oszibel",
         home + "/.cache"},
    };
    const ScopedVariable homeVariable("HOME", home);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(home);
        const ScopedVariable cacheHome("XDG_CACHE_HOME", c.cacheHome);
        EXPECT_EQ(cacheFolder(), c.expected);
        EXPECT_TRUE(std::filesystem::is_directory(c.expected));
        EXPECT_EQ(permissionsOf(c.expected), 0700U);
        EXPECT_EQ(permissionsOf(c.madeAbove), 0700U);
        EXPECT_FALSE(std::filesystem::exists(folder.path("relativ")));
        // Asked again, the folder is there and stays as it is.
        EXPECT_EQ(cacheFolder(), c.expected);
    }
}

TEST(CacheFolder, AFolderThatExistsIsTakenAsItIs)
{
    TestFolder folder;
    const std::string made = folder.path("oszibel");
    std::filesystem::create_directory(made);
    ::chmod(made.c_str(), 0755);
    const ScopedVariable cacheHome("XDG_CACHE_HOME", folder.path().string());
    EXPECT_EQ(cacheFolder(), made);
    EXPECT_EQ(permissionsOf(made), 0755U);
}

TEST(CacheFolder, AFileInTheWayIsAnInputOutputError)
{
    TestFolder folder;
    const struct
    {
        const char *name;
        std::string file;
        std::string cacheHome;
    } cases[] = {
        {"where the program's folder belongs", folder.path("oszibel"), folder.path().string()},
        {"where a folder above belongs", folder.path("datei"), folder.path("datei/cache")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        testing::writeBytes(c.file, "kein Ordner");
        const ScopedVariable cacheHome("XDG_CACHE_HOME", c.cacheHome);
        try {
            cacheFolder();
            ADD_FAILURE() << "no error";
        } catch (const InOutError &error) {
            EXPECT_EQ(error.code(), InOutError::InvalidFilename);
        }
        EXPECT_EQ(testing::readBytes(c.file), "kein Ordner");
        std::filesystem::remove(c.file);
    }
}

} // namespace
} // namespace oszibel
