#include "files/AtomicFile.h"
#include "tests/support/FileFaults.h"
#include "tests/support/TestFiles.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace oszibel {
namespace {

using testing::FileFault;
using testing::readBytes;
using testing::TestFolder;
using testing::writeBytes;

using Contents = std::map<std::string, std::string>;

// Every file in the folder with its bytes, hidden ones included.
Contents contentsOf(const TestFolder &folder)
{
    Contents contents;
    for (const std::string &name : folder.names())
        contents[name] = readBytes(folder.path(name));
    return contents;
}

// Three outputs of one command: two replace old files, the one in the middle is new.
struct Outputs
{
    explicit Outputs(const TestFolder &folder, PendingFile::Waiting waiting)
    {
        writeBytes(folder.path("a.png"), "old a");
        writeBytes(folder.path("c.wav"), "old c");
        for (const char *name : {"a.png", "b.txt", "c.wav"}) {
            files.push_back(std::make_unique<PendingFile>(folder.path(name), waiting));
            files.back()->write(std::string("new ") + name[0]);
        }
    }
    std::vector<PendingFile *> all() const
    {
        std::vector<PendingFile *> result;
        for (const auto &file : files)
            result.push_back(file.get());
        return result;
    }

    std::vector<std::unique_ptr<PendingFile>> files;
};

const Contents Before = {{"a.png", "old a"}, {"c.wav", "old c"}};
const Contents After = {{"a.png", "new a"}, {"b.txt", "new b"}, {"c.wav", "new c"}};

// A rename that fails puts back what was already renamed: the old files are whole again, the
// new one is gone, and no hidden name is left. Without hard links (FAT) an old file steps
// aside instead of getting a second name, and comes back the same way.
TEST(CommitTogether, ALaterRenameThatFailsPutsTheEarlierOnesBack)
{
    const struct
    {
        const char *name;
        PendingFile::Waiting waiting;
    } ways[] = {
        {"unnamed where possible", PendingFile::Waiting::UnnamedWherePossible},
        {"hidden named files", PendingFile::Waiting::Named},
    };
    const std::optional<std::string> failingRenames[] = {std::nullopt, "a.png", "b.txt", "c.wav"};
    for (const auto &way : ways) {
        for (const bool hardLinks : {true, false}) {
            for (const auto &failing : failingRenames) {
                SCOPED_TRACE(::testing::Message()
                             << way.name << (hardLinks ? ", hard links" : ", no hard links")
                             << ", failing rename: " << failing.value_or("none"));
                TestFolder folder;
                Outputs outputs(folder, way.waiting);
                std::optional<FileFault> noLinks;
                if (!hardLinks)
                    noLinks.emplace("OSZIBEL_FAIL_LINK", "1");
                std::optional<FileFault> renameFault;
                if (failing)
                    renameFault.emplace("OSZIBEL_FAIL_RENAME_TO", *failing);
                try {
                    PendingFile::commitTogether(outputs.all());
                    EXPECT_FALSE(failing) << "no error";
                } catch (const FileCreateError &error) {
                    ASSERT_TRUE(failing) << error.what();
                    EXPECT_EQ(error.path(), folder.path(*failing));
                    EXPECT_EQ(error.errnoValue(), EIO);
                }
                EXPECT_EQ(readBytes(folder.path("a.png")), failing ? "old a" : "new a");
                EXPECT_EQ(std::filesystem::exists(folder.path("b.txt")), !failing);
                outputs.files.clear();
                EXPECT_EQ(contentsOf(folder), failing ? Before : After)
                    << "nothing is left when the pending files go";
            }
        }
    }
}

// A late write error (NFS reports some only when the data is flushed) of the second file must
// come before the first file has replaced anything.
TEST(CommitTogether, EveryFileIsOnTheDiskBeforeTheFirstTakesItsName)
{
    TestFolder folder;
    Outputs outputs(folder, PendingFile::Waiting::UnnamedWherePossible);
    const FileFault secondFlush("OSZIBEL_FAIL_FSYNC", "2");
    try {
        PendingFile::commitTogether(outputs.all());
        ADD_FAILURE() << "no error";
    } catch (const FileCreateError &error) {
        EXPECT_EQ(error.path(), folder.path("b.txt"));
        EXPECT_EQ(error.errnoValue(), EIO);
    }
    outputs.files.clear();
    EXPECT_EQ(contentsOf(folder), Before);
}

TEST(CommitTogether, ASaveWhoseRenameFailsKeepsTheOldFile)
{
    for (const bool exists : {true, false}) {
        SCOPED_TRACE(exists ? "old file" : "new file");
        TestFolder folder;
        const Contents old = exists ? Contents {{"w.osz", "old"}} : Contents {};
        if (exists)
            writeBytes(folder.path("w.osz"), "old");
        {
            const FileFault renameFault("OSZIBEL_FAIL_RENAME_TO", "w.osz");
            EXPECT_THROW(writeFileAtomically(folder.path("w.osz"), "new"), FileCreateError);
        }
        EXPECT_EQ(contentsOf(folder), old);
        writeFileAtomically(folder.path("w.osz"), "new");
        EXPECT_EQ(contentsOf(folder), (Contents {{"w.osz", "new"}}));
    }
}

} // namespace
} // namespace oszibel
