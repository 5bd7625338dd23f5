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
#include <sys/stat.h>
#include <vector>

namespace oszibel {
namespace {

using testing::FileFault;
using testing::namingCallsSoFar;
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

// The ways a pending file can wait and an old file can be kept, which take different calls.
struct Way
{
    const char *name;
    PendingFile::Waiting waiting;
    bool hardLinks;
};
constexpr Way AllWays[] = {
    {"unnamed where possible, hard links", PendingFile::Waiting::UnnamedWherePossible, true},
    {"unnamed where possible, no hard links", PendingFile::Waiting::UnnamedWherePossible, false},
    {"hidden named files, hard links", PendingFile::Waiting::Named, true},
    {"hidden named files, no hard links", PendingFile::Waiting::Named, false},
};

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

// Every call that names a file fails once in turn, and in a second walk a second call after
// it fails as well, as a disk that fails while the first failure is being undone. Whatever
// failed, no hidden name is left; an output that could not be put back keeps its new bytes and
// is named in the error, every other one is as it was.
TEST(CommitTogether, AFailingCallAtAnyStepLeavesNoHiddenName)
{
    for (const Way &way : AllWays) {
        SCOPED_TRACE(way.name);
        // The folder's contents right after the commit, while the pending files still exist.
        const auto commit = [&way](const TestFolder &folder, const std::string &failingCalls,
                                   Contents &contents) {
            Outputs outputs(folder, way.waiting);
            std::optional<FileFault> noLinks;
            if (!way.hardLinks)
                noLinks.emplace("OSZIBEL_FAIL_LINK", "1");
            const FileFault fault("OSZIBEL_FAIL_NAMING_CALLS", failingCalls);
            std::optional<FileCreateError> failure;
            try {
                PendingFile::commitTogether(outputs.all());
            } catch (const FileCreateError &error) {
                failure = error;
            }
            contents = contentsOf(folder);
            return failure;
        };
        int calls = 0;
        {
            TestFolder folder;
            Contents contents;
            EXPECT_FALSE(commit(folder, "0", contents));
            calls = namingCallsSoFar();
            EXPECT_EQ(contents, After);
        }
        ASSERT_GT(calls, 0);
        std::vector<std::string> faults;
        for (int first = 1; first <= calls; ++first) {
            faults.push_back(std::to_string(first));
            // A second fault anywhere in the undoing, which takes at most a call per output.
            for (int second = first + 1; second <= std::min(calls + 3, first + 5); ++second)
                faults.push_back(std::to_string(first) + "," + std::to_string(second));
        }
        for (const std::string &failing : faults) {
            SCOPED_TRACE("failing calls " + failing);
            TestFolder folder;
            Contents contents;
            const std::optional<FileCreateError> failure = commit(folder, failing, contents);
            ASSERT_TRUE(failure) << "the fault was met";
            EXPECT_EQ(failure->errnoValue(), EIO);
            Contents expected = Before;
            for (const LeftChanged &left : failure->leftChanged()) {
                EXPECT_NE(failing.find(','), std::string::npos) << "only a second fault";
                EXPECT_NE(left.state, LeftChanged::State::Missing) << left.keptAs;
                const std::string name = std::filesystem::path(left.path).filename();
                expected[name] = After.at(name);
            }
            EXPECT_EQ(contents, expected);
        }
    }
}

// Where the old file stepped aside (no hard links) and neither it nor the new one can take the
// name again, three faults in a row, the old file is the user's only copy: it stays under its
// hidden name, which the error names, rather than be removed.
TEST(CommitTogether, AnOldFileThatIsTheOnlyCopyIsKeptAndNamed)
{
    int missing = 0;
    for (int first = 1; first <= 12; ++first) {
        SCOPED_TRACE(::testing::Message() << "calls " << first << " to " << first + 2 << " fail");
        TestFolder folder;
        Outputs outputs(folder, PendingFile::Waiting::Named);
        const FileFault noLinks("OSZIBEL_FAIL_LINK", "1");
        const FileFault faults("OSZIBEL_FAIL_NAMING_CALLS",
                               std::to_string(first) + "," + std::to_string(first + 1) + ","
                                   + std::to_string(first + 2));
        try {
            PendingFile::commitTogether(outputs.all());
            continue;
        } catch (const FileCreateError &error) {
            Contents expected = Before;
            for (const LeftChanged &left : error.leftChanged()) {
                const std::string name = std::filesystem::path(left.path).filename();
                if (left.state != LeftChanged::State::Missing) {
                    expected[name] = After.at(name);
                    continue;
                }
                ++missing;
                EXPECT_NE(left.message().find(left.keptAs), std::string::npos);
                expected.erase(name);
                expected[std::filesystem::path(left.keptAs).filename()] = Before.at(name);
            }
            EXPECT_EQ(contentsOf(folder), expected);
        }
    }
    EXPECT_GT(missing, 0) << "some faults met an old file that had stepped aside";
}

// A folder or a FIFO that someone puts under an output's name while the run works is refused
// for that output and stays where it is, however the files wait and the old ones are kept; the
// other outputs are as they were.
TEST(CommitTogether, SomethingButAFileUnderATargetsNameIsRefusedAndStays)
{
    const struct
    {
        const char *kind;
        int errnoValue;
        bool (*isIt)(const std::filesystem::path &);
    } kinds[] = {
        {"folder", EISDIR,
         [](const std::filesystem::path &path) {
             return std::filesystem::is_directory(path);
         }},
        {"fifo", EACCES,
         [](const std::filesystem::path &path) {
             return std::filesystem::is_fifo(path);
         }},
    };
    for (const Way &way : AllWays) {
        for (const auto &kind : kinds) {
            // An old file first, a new one in the middle, an old one last.
            for (const char *name : {"a.png", "b.txt", "c.wav"}) {
                SCOPED_TRACE(::testing::Message()
                             << way.name << ": a " << kind.kind << " appears as " << name);
                TestFolder folder;
                Outputs outputs(folder, way.waiting);
                std::optional<FileFault> noLinks;
                if (!way.hardLinks)
                    noLinks.emplace("OSZIBEL_FAIL_LINK", "1");
                const FileFault appears("OSZIBEL_REPLACE_AT_FSYNC",
                                        std::string("1:") + kind.kind + ":" + folder.path(name));
                try {
                    PendingFile::commitTogether(outputs.all());
                    ADD_FAILURE() << "no error";
                } catch (const FileCreateError &error) {
                    EXPECT_EQ(error.path(), folder.path(name));
                    EXPECT_EQ(error.errnoValue(), kind.errnoValue);
                    EXPECT_TRUE(error.leftChanged().empty());
                }
                EXPECT_TRUE(kind.isIt(folder.path(name)));
                Contents expected = Before;
                expected.erase(name);
                Contents found;
                for (const std::string &file : folder.names()) {
                    if (file != name)
                        found[file] = readBytes(folder.path(file));
                }
                EXPECT_EQ(found, expected) << "no hidden name, the other outputs as they were";
            }
        }
    }
}

} // namespace
} // namespace oszibel
