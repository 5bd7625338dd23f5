/*
 * Checks when two paths count as one file: FileIdentity::of turns each path into a value, and ==
 * on two such values gives the answer. One folder is filled with files, links and a subfolder,
 * then a table of name pairs is compared against it. Several rows name files that do not exist, so
 * a path needs an identity before anything has been written there.
 */
#include "files/FileIdentity.h"
#include "tests/support/TestFiles.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace oszibel {
namespace {

using testing::TestFolder;
using testing::writeBytes;

TEST(FileIdentity, NamesOfOneFileAreFoundOutHoweverTheyAreSpelled)
{
    TestFolder folder;
    writeBytes(folder.path("b.bmp"), "picture");
    // Holds the same bytes as b.bmp, so a comparison by content would wrongly report one file.
    writeBytes(folder.path("c.bmp"), "picture");
    std::filesystem::create_directory(folder.path("sub"));
    std::filesystem::create_symlink(folder.path("b.bmp"), folder.path("link.bmp"));
    // A relative link target is resolved from the folder that holds the link, not from the current
    // folder of the test run.
    std::filesystem::create_symlink("b.bmp", folder.path("relative-link.bmp"));
    std::filesystem::create_hard_link(folder.path("b.bmp"), folder.path("hard.bmp"));
    std::filesystem::create_directory_symlink(folder.path("sub"), folder.path("sub-link"));
    // The target fehlt.bmp is not created, here or later. The rows with dangling.bmp depend on
    // that, just as those with neu.bmp depend on its absence.
    std::filesystem::create_symlink(folder.path("fehlt.bmp"), folder.path("dangling.bmp"));
    const struct
    {
        const char *name;
        std::string first;
        std::string second;
        bool same;
    } cases[] = {
        {"one spelling", "b.bmp", "b.bmp", true},
        {"./ before an existing file", "b.bmp", "./b.bmp", true},
        {"./ before a new file", "neu.bmp", "./neu.bmp", true},
        {"into a folder and back", "sub/../b.bmp", "b.bmp", true},
        {"a doubled slash before a new file", "sub//neu.bmp", "sub/neu.bmp", true},
        {"symbolic link", "link.bmp", "b.bmp", true},
        {"relative symbolic link", "relative-link.bmp", "b.bmp", true},
        {"hard link", "hard.bmp", "b.bmp", true},
        {"a new file in a linked folder", "sub-link/neu.bmp", "sub/neu.bmp", true},
        {"two files of equal content", "b.bmp", "c.bmp", false},
        {"two new files", "neu.bmp", "neu.png", false},
        {"one name in two folders", "b.bmp", "sub/b.bmp", false},
        {"an existing and a new file", "b.bmp", "neu.bmp", false},
        // A writer creates the missing file through the link.
        {"a link to a missing file and that file", "dangling.bmp", "fehlt.bmp", true},
        {"a link to a missing file and another new file", "dangling.bmp", "neu.bmp", false},
        {"new files in a missing folder", "fehlt/./neu.bmp", "fehlt/neu.bmp", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const FileIdentity first = FileIdentity::of(folder.path(c.first));
        const FileIdentity second = FileIdentity::of(folder.path(c.second));
        EXPECT_EQ(first == second, c.same);
    }
}

} // namespace
} // namespace oszibel
