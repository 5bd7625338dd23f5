/*
 * Checks that a file is replaced whole or not at all, both by writeFileAtomically(), which takes
 * the finished bytes, and by PendingFile, which collects them piece by piece and puts them in
 * place at commit(). Besides the content, the tests look at the list of names in the folder, where
 * a forgotten waiting file would show. Failures that need fewer rights or a file size limit are
 * provoked in a child process, so the test process keeps its own; the child reports through its
 * exit code and standard error.
 */
#include "files/AtomicFile.h"
#include "files/SystemReason.h"
#include "tests/support/TestFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace oszibel {
namespace {

using testing::readBytes;
using testing::TestFolder;
using testing::writeBytes;

// Follows links, as stat() does. A file that cannot be looked up gives 0, which none of the tests
// expects.
mode_t modeOf(const std::string &path)
{
    // The word struct is needed, because the function stat() hides the type of the same name.
    struct stat status
    { };
    if (::stat(path.c_str(), &status) != 0)
        return 0;
    // Drops the file type and keeps the permission bits: 0100640 for a plain file becomes 0640.
    return status.st_mode & 07777;
}

// Sets the umask for one test and puts the old one back.
class ScopedUmask
{
public:
    // umask() sets the new mask and returns the old one in a single call. The mask belongs to the
    // whole process, so it must be put back even when a test stops early.
    explicit ScopedUmask(mode_t mask)
        : m_old(::umask(mask))
    { }
    ~ScopedUmask() { ::umask(m_old); }

private:
    mode_t m_old;
};

class AtomicFileTest : public ::testing::Test
{
protected:
    TestFolder folder;
};

TEST_F(AtomicFileTest, WritesExactlyTheBytesAndLeavesNothingElse)
{
    const struct
    {
        const char *name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"text", "Lissajou\r\n1000\r\n"},
        {"every byte value",
         [] {
             // Begins with a zero byte, so a writer that treated the content as a C string would
             // write nothing, and includes the line ends, which must not be converted.
             std::string all;
             for (int i = 0; i < 256; ++i)
                 all += static_cast<char>(i);
             return all;
         }()},
        {"larger than any buffer", std::string(3'000'000, 'x') + "end"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.path(std::string(c.name) + ".bin");
        writeFileAtomically(path, c.bytes);
        EXPECT_EQ(readBytes(path), c.bytes);
    }
    // One file for each case; a waiting file left behind would raise the count.
    EXPECT_EQ(folder.names().size(), std::size(cases));
}

TEST_F(AtomicFileTest, NewFileGetsTheUmaskPermissionsReplacedFileKeepsItsOwn)
{
    // Takes write from the group and everything from others: 0666 without 027 leaves 0640.
    ScopedUmask mask(027);
    const std::string fresh = folder.path("fresh.osz");
    writeFileAtomically(fresh, "new");
    EXPECT_EQ(modeOf(fresh), 0640u);

    const std::string old = folder.path("old.osz");
    // Longer than the new content, so writing over it without cutting it off would leave a visible
    // tail.
    writeBytes(old, "old content that is longer");
    ::chmod(old.c_str(), 0604);
    // With 0604 neither wrong way passes by chance: a new file would get 0640, and the old mode
    // put through the umask would become 0600.
    writeFileAtomically(old, "new");
    EXPECT_EQ(readBytes(old), "new");
    EXPECT_EQ(modeOf(old), 0604u);
    EXPECT_EQ(folder.names().size(), 2u);
}

TEST_F(AtomicFileTest, ReplacesTheFileALinkNamesAndKeepsTheLink)
{
    const std::string target = folder.path("target.osz");
    const std::string link = folder.path("link.osz");
    writeBytes(target, "old");
    std::filesystem::create_symlink(target, link);
    // A rename onto the link's own name would put a plain file in the link's place and leave the
    // target old, so the link has to be resolved first.
    writeFileAtomically(link, "new");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(readBytes(target), "new");
}

TEST_F(AtomicFileTest, RefusesWhatCannotBeAFile)
{
    std::filesystem::create_directory(folder.path("sub"));
    writeBytes(folder.path("plain"), "kept");
    const std::string fifo = folder.path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // An empty path means there is no device node to test with; its case and the checks on it are
    // then left out.
    const std::string device = testing::ownNullDevice(folder);
    struct Case
    {
        const char *name;
        std::string path;
        int errnoValue;
    };
    std::vector<Case> cases = {
        {"folder", folder.path("sub"), EISDIR},
        {"name ending in a slash", folder.path("sub") + "/", EISDIR},
        {"missing folder", folder.path("missing/x.osz"), ENOENT},
        {"folder part is a file", folder.path("plain/x.osz"), ENOTDIR},
        {"empty name", "", ENOENT},
        // A rename would replace the pipe or the device node with a plain file.
        {"pipe", fifo, EACCES},
        // A folder that even root cannot create files in.
        {"folder that refuses new files", "/sys/oszibel-test.osz", EACCES},
    };
    if (!device.empty())
        cases.push_back({"device", device, EACCES});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            writeFileAtomically(c.path, "bytes");
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const FileCreateError &error) {
            EXPECT_EQ(error.errnoValue(), c.errnoValue);
            EXPECT_EQ(error.what(),
                      "Cannot create file \"" + c.path + "\". " + systemReason(c.errnoValue));
        }
    }
    // An error alone is not enough: the pipe, the device, the file and the folder must also be
    // what they were.
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    if (!device.empty()) {
        EXPECT_TRUE(std::filesystem::is_character_file(device));
    }
    EXPECT_EQ(readBytes(folder.path("plain")), "kept");
    EXPECT_TRUE(std::filesystem::is_empty(folder.path("sub")));
    // The folder, the plain file and the pipe make three, the device node the fourth.
    EXPECT_EQ(folder.names().size(), device.empty() ? 3u : 4u);
}

TEST_F(AtomicFileTest, MessageNamesTheFileAndTheReason)
{
    try {
        writeFileAtomically(folder.path("missing/Werte.osz"), "x");
        FAIL() << "no error";
    } catch (const FileCreateError &error) {
        // Spelled out in full, while the test above builds its text with systemReason() and would
        // not notice a change of wording there.
        EXPECT_EQ(error.what(),
                  "Cannot create file \"" + folder.path("missing/Werte.osz")
                      + "\". Datei oder Ordner nicht vorhanden (No such file or directory)");
    }
}

// Root may write anything, so the child process gives its privileges up first.
TEST_F(AtomicFileTest, WriteProtectedFileIsRefusedAndKept)
{
    // The child must be able to work in the folder, so that the refusal comes from the file's own
    // mode. A rename needs write permission only on the folder and would replace even a file with
    // mode 0444.
    testing::openToEveryone(folder.path());
    const std::string path = folder.path("protected.osz");
    writeBytes(path, "old");
    ::chmod(path.c_str(), 0444);
    // Exit code 0 stands for the expected error, 1 for another errno value and 2 for a write that
    // went through.
    EXPECT_EXIT(
        {
            testing::becomeUnprivileged();
            try {
                writeFileAtomically(path, "new");
            } catch (const FileCreateError &error) {
                // Standard error is unbuffered, so the message is out before _Exit, which need not
                // flush anything.
                std::fprintf(stderr, "%s\n", error.what());
                std::_Exit(error.errnoValue() == EACCES ? 0 : 1);
            }
            std::_Exit(2);
        },
        ::testing::ExitedWithCode(0), "Cannot create file .*protected.osz.*Permission denied");
    // The child works on the same folder on disk, so its traces can be checked from here.
    EXPECT_EQ(readBytes(path), "old");
    EXPECT_EQ(folder.names(), std::vector<std::string> {"protected.osz"});
}

// The file size limit (ulimit -f) makes the write fail halfway, as a full disk would. The
// kernel's SIGXFSZ ends nothing, also before any hidden name was watched: the failure is the
// file's and says so.
TEST_F(AtomicFileTest, FailedWriteKeepsTheOldFileWholeAndCleansUp)
{
    const std::string path = folder.path("Werte.osz");
    const std::string old = "old content\r\n";
    writeBytes(path, old);
    const auto writeBeyondTheLimit = [&path] {
        // Soft and hard limit are both 4096 bytes, far below the 100,000 to be written. The limit
        // holds for the rest of the process, so this may run only in the child.
        const rlimit limit {4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            writeFileAtomically(path, std::string(100'000, 'n'));
        } catch (const FileCreateError &error) {
            std::fprintf(stderr, "%s\n", error.what());
            std::_Exit(error.errnoValue() == EFBIG ? 0 : 1);
        }
        std::_Exit(2);
    };
    // The call is carried out in the child alone. The text says "write" and not "create": the
    // waiting file could be made, and only its bytes did not fit.
    EXPECT_EXIT(writeBeyondTheLimit(), ::testing::ExitedWithCode(0),
                "Cannot write file .*Werte.osz.*\\(File too large\\)");
    EXPECT_EQ(readBytes(path), old);
    EXPECT_EQ(folder.names(), std::vector<std::string> {"Werte.osz"});
}

// Where the bytes wait: both ways, the unnamed file where the test's folder allows it.
const struct
{
    const char *name;
    PendingFile::Waiting waiting;
} WaitingWays[] = {
    {"unnamed where possible", PendingFile::Waiting::UnnamedWherePossible},
    {"hidden named file", PendingFile::Waiting::Named},
};

TEST_F(AtomicFileTest, PendingFilesAppearOnlyWhenCommitted)
{
    for (const auto &way : WaitingWays) {
        SCOPED_TRACE(way.name);
        // A folder for each way, since both use the same names and the first one's files would
        // spoil the second one's list.
        TestFolder caseFolder;
        const std::string picture = caseFolder.path("bild.png");
        const std::string points = caseFolder.path("punkte.txt");
        writeBytes(picture, "old picture");
        {
            PendingFile pendingPicture(picture, way.waiting);
            pendingPicture.write("new ");
            pendingPicture.write("picture");
            PendingFile pendingPoints(points, way.waiting);
            // A writer of its own that seeks back, as a muxer patches a header, and reads.
            const int fd = pendingPoints.descriptor();
            // The six bytes "x\r\n2\r\n" become "1\r\n2\r\n" through the pwrite() at offset 0. The
            // descriptor has to allow reading as well as writing.
            ASSERT_EQ(::write(fd, "x\r\n2\r\n", 6), 6);
            ASSERT_EQ(::pwrite(fd, "1", 1, 0), 1);
            char first[3] = {};
            ASSERT_EQ(::pread(fd, first, 3, 0), 3);
            EXPECT_EQ(std::string(first, 3), "1\r\n");
            // Both files are fully written by now, yet the old picture is still whole and the
            // points have no name until commit().
            EXPECT_EQ(readBytes(picture), "old picture");
            EXPECT_FALSE(std::filesystem::exists(points));
            pendingPicture.commit();
            pendingPoints.commit();
        }
        EXPECT_EQ(readBytes(picture), "new picture");
        EXPECT_EQ(readBytes(points), "1\r\n2\r\n");
        EXPECT_EQ(caseFolder.names(), (std::vector<std::string> {"bild.png", "punkte.txt"}));
    }
}

TEST_F(AtomicFileTest, UncommittedPendingFileLeavesNothingAndKeepsTheOldFile)
{
    for (const auto &way : WaitingWays) {
        SCOPED_TRACE(way.name);
        TestFolder caseFolder;
        const std::string wave = caseFolder.path("klang.wav");
        writeBytes(wave, "old sound");
        {
            // Goes out of scope without commit(), so its destructor has to discard the bytes.
            PendingFile pending(wave, way.waiting);
            pending.write("half a new sound");
        }
        EXPECT_EQ(readBytes(wave), "old sound");
        EXPECT_EQ(caseFolder.names(), std::vector<std::string> {"klang.wav"});
        // A missing folder is reported by the constructor, before any bytes are written.
        EXPECT_THROW(PendingFile(caseFolder.path("missing/klang.wav"), way.waiting),
                     FileCreateError);
    }
}

// What a kill can leave: nothing at all while the bytes wait without a name. Only the named
// way shows a hidden file.
TEST_F(AtomicFileTest, WaitingBytesHaveNoNameWhereTheFileSystemAllows)
{
    const std::string target = folder.path("klang.wav");
    PendingFile hidden(target, PendingFile::Waiting::Named);
    EXPECT_FALSE(hidden.isUnnamed());
    // Listed while the file is still waiting: its hidden name stands in the target's own folder,
    // and a rename cannot cross file systems.
    const std::vector<std::string> names = folder.names();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(names.front().starts_with(".oszibel-")) << names.front();

    // A second folder, because the hidden file above still exists and would show up in the list.
    TestFolder otherFolder;
    if (!testing::hasUnnamedFiles(otherFolder.path()))
        GTEST_SKIP() << "the file system of " << otherFolder.path()
                     << " has no unnamed files (O_TMPFILE)";
    // No way is given here, so this also checks that the default is the unnamed one.
    PendingFile unnamed(otherFolder.path("klang.wav"));
    EXPECT_TRUE(unnamed.isUnnamed());
    unnamed.write(std::string(100'000, 'x'));
    EXPECT_TRUE(otherFolder.names().empty());
}

} // namespace
} // namespace oszibel
