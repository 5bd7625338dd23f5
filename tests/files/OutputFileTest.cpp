#include "files/OutputFile.h"

#include "files/FileIdentity.h"
#include "files/SystemReason.h"
#include "tests/support/FileFaults.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace oszibel {
namespace {

using testing::readBytes;
using testing::TestFolder;
using testing::writeBytes;

// Everything a descriptor gives until its writers are gone.
std::string readToEnd(int fd)
{
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

// What each kind of name is written through, and where the bytes are before and after the
// outputs are committed. A stream has them at once and nothing is renamed over it; a file only
// once it is committed.
TEST(OutputFile, StreamsAreWrittenStraightToFilesWaitForTheirCommit)
{
    TestFolder folder;
    std::filesystem::create_directory(folder.path("sub"));
    writeBytes(folder.path("alt.txt"), "old");
    std::filesystem::create_symlink("sub/ziel.txt", folder.path("dangling.txt"));
    const std::string fifo = folder.path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A file a shell opened with ">>", reached through the process's own descriptor.
    writeBytes(folder.path("log.txt"), "KEEP\n");
    const int appended = ::open(folder.path("log.txt").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(appended, 0);
    int pipe[2];
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    const std::string device = testing::ownNullDevice(folder);

    struct Case
    {
        const char *name;
        std::string path;
        bool stream;
        // What the target holds once the output is written but not committed, where that can
        // be looked at without waiting.
        std::optional<std::string> before;
        std::function<std::string()> holds; // what the target holds
    };
    std::string fromFifo;
    std::string fromPipe;
    const auto bytesOf = [](const char *name) {
        return std::string("bytes of ") + name;
    };
    const char *const appendedName = "/proc/self/fd/N of a file opened to append";
    std::vector<Case> cases = {
        {"a new name", folder.path("neu.txt"), false, "",
         [&] {
             return readBytes(folder.path("neu.txt"));
         }},
        {"an existing file", folder.path("alt.txt"), false, "old",
         [&] {
             return readBytes(folder.path("alt.txt"));
         }},
        {"a link to a file that does not exist yet", folder.path("dangling.txt"), false, "",
         [&] {
             return readBytes(folder.path("sub/ziel.txt"));
         }},
        {appendedName, "/proc/self/fd/" + std::to_string(appended), true, bytesOf(appendedName),
         [&] {
             return readBytes(folder.path("log.txt")).substr(5);
         }},
        {"/dev/fd/N of a pipe", "/dev/fd/" + std::to_string(pipe[1]), true, std::nullopt,
         [&] {
             return fromPipe;
         }},
        {"a FIFO", fifo, true, std::nullopt,
         [&] {
             return fromFifo;
         }},
    };
    if (!device.empty())
        cases.push_back({"a character device", device, true, std::nullopt, {}});
    std::thread fifoReader([&] {
        const int fd = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
        fromFifo = readToEnd(fd);
        ::close(fd);
    });
    std::vector<std::unique_ptr<OutputFile>> outputs;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        outputs.push_back(std::make_unique<OutputFile>(c.path));
        EXPECT_EQ(outputs.back()->isStream(), c.stream);
        outputs.back()->write(bytesOf(c.name));
        if (c.before) {
            EXPECT_EQ(c.holds(), *c.before);
        }
    }
    std::vector<OutputFile *> all;
    for (const auto &output : outputs)
        all.push_back(output.get());
    OutputFile::commitTogether(all, {});
    outputs.clear();
    ::close(pipe[1]);
    fromPipe = readToEnd(pipe[0]);
    ::close(pipe[0]);
    fifoReader.join();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.holds) {
            EXPECT_EQ(c.holds(), bytesOf(c.name));
        }
    }
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.path("dangling.txt")));
    EXPECT_EQ(readBytes(folder.path("log.txt")).substr(0, 5), "KEEP\n");
    if (!device.empty()) {
        EXPECT_TRUE(std::filesystem::is_character_file(device));
    }
    ::close(appended);
}

// A header put right at the end goes over the first bytes of a file; a stream cannot be gone
// back in.
TEST(OutputFile, OnlyAFileIsWrittenAtAnOffset)
{
    TestFolder folder;
    OutputFile file(folder.path("k.wav"));
    file.write("0000body");
    file.writeAt(0, "HEAD");
    OutputFile *const outputs[] = {&file};
    OutputFile::commitTogether(outputs, {});
    EXPECT_EQ(readBytes(folder.path("k.wav")), "HEADbody");

    OutputFile stream("-", STDERR_FILENO);
    EXPECT_TRUE(stream.isStream());
    EXPECT_THROW(stream.writeAt(0, "HEAD"), FileCreateError);
}

// The file was there to be written to: what failed was writing.
TEST(OutputFile, AFailingWriteSaysWrite)
{
    OutputFile full("/dev/full");
    ASSERT_TRUE(full.isStream());
    try {
        full.write("bytes");
        ADD_FAILURE() << "the full device took the bytes";
    } catch (const FileCreateError &error) {
        EXPECT_EQ(error.errnoValue(), ENOSPC);
        EXPECT_STREQ(error.what(),
                     "Cannot write file \"/dev/full\". Der Datenträger ist voll "
                     "(No space left on device)");
    }
}

TEST(OutputFile, WhatCannotBeWrittenIsRefusedWhenOpened)
{
    TestFolder folder;
    std::filesystem::create_directory(folder.path("sub"));
    writeBytes(folder.path("lesen.txt"), "read only");
    const int readOnly = ::open(folder.path("lesen.txt").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(readOnly, 0);
    const struct
    {
        const char *name;
        std::string path;
        int errnoValue;
    } cases[] = {
        {"a folder", folder.path("sub"), EISDIR},
        {"a missing folder", folder.path("fehlt/x.txt"), ENOENT},
        {"a descriptor that is not open", "/dev/fd/999", EBADF},
        // Found before the work, not at its first write.
        {"a descriptor open for reading only", "/dev/fd/" + std::to_string(readOnly), EBADF},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            OutputFile output(c.path);
            ADD_FAILURE() << "opened";
        } catch (const FileCreateError &error) {
            EXPECT_EQ(error.errnoValue(), c.errnoValue);
            EXPECT_EQ(std::string(error.what()),
                      "Cannot create file \"" + c.path + "\". " + systemReason(c.errnoValue));
        }
    }
    ::close(readOnly);
}

// The process's own descriptors are one file under each of their names, and the file they are
// open on.
TEST(OutputFile, DescriptorNamesAreTheFilesTheyAreOpenOn)
{
    TestFolder folder;
    writeBytes(folder.path("log.txt"), "");
    const int fd = ::open(folder.path("log.txt").c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const std::string number = std::to_string(fd);
    const struct
    {
        const char *name;
        std::string first;
        std::string second;
    } cases[] = {
        {"/dev/fd and /proc/self/fd", "/dev/fd/" + number, "/proc/self/fd/" + number},
        {"a descriptor and its file", "/dev/fd/" + number, folder.path("log.txt")},
        {"a link to a descriptor", folder.path("link"), "/proc/self/fd/" + number},
    };
    std::filesystem::create_symlink("/dev/fd/" + number, folder.path("link"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileIdentity::of(c.first), FileIdentity::of(c.second));
    }
    EXPECT_EQ(FileIdentity::of("/dev/stdout"), FileIdentity::ofDescriptor(1));
    ::close(fd);
}

// Whether this process may make a mount namespace of its own (root may; CI runs as root).
bool canMountPrivately()
{
    const pid_t child = ::fork();
    if (child == 0) {
        const bool may = ::unshare(CLONE_NEWNS) == 0
            && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        std::_Exit(may ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A folder mounted a second time elsewhere: a new file in it is one place under both names, as
// an existing one is one file.
TEST(OutputFile, ABindMountedFolderIsOneFolder)
{
    if (!canMountPrivately())
        GTEST_SKIP() << "a private mount namespace needs root (CI runs as root)";
    TestFolder folder;
    std::filesystem::create_directory(folder.path("A"));
    std::filesystem::create_directory(folder.path("B"));
    writeBytes(folder.path("A/alt.png"), "old");
    const std::string a = folder.path("A");
    const std::string b = folder.path("B");
    EXPECT_EXIT(
        {
            if (::unshare(CLONE_NEWNS) != 0
                || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
                || ::mount(a.c_str(), b.c_str(), nullptr, MS_BIND, nullptr) != 0)
                std::_Exit(2);
            const bool same = FileIdentity::of(a + "/n.png") == FileIdentity::of(b + "/n.png")
                && FileIdentity::of(a + "/alt.png") == FileIdentity::of(b + "/alt.png")
                && !(FileIdentity::of(a + "/n.png") == FileIdentity::of(b + "/m.png"));
            std::_Exit(same ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A signal that comes while the outputs take their names waits until all have them; then the
// program dies of it with the note that they are written. One before the first name changes
// nothing.
TEST(OutputFile, ASignalDuringTheCommitEndsItWholeWithANote)
{
    const struct
    {
        const char *name;
        const char *fault;
        const char *value;
        bool written;
    } cases[] = {
        {"while the second file is flushed", "OSZIBEL_RAISE_AT_FSYNC", "2:15", false},
        {"as the first file takes its name", "OSZIBEL_RAISE_AT_NAMING", "a.png:15", true},
        {"as the last file takes its name", "OSZIBEL_RAISE_AT_NAMING", "b.txt:15", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder folder;
        writeBytes(folder.path("a.png"), "old");
        const auto commit = [&] {
            OutputFile a(folder.path("a.png"));
            OutputFile b(folder.path("b.txt"));
            a.write("new a");
            b.write("new b");
            OutputFile *const both[] = {&a, &b};
            const testing::FileFault fault(c.fault, c.value);
            OutputFile::commitTogether(both, "alle geschrieben\n");
            std::_Exit(0);
        };
        const std::string note = c.written ? "^alle geschrieben\n$" : "^$";
        EXPECT_EXIT(commit(), ::testing::KilledBySignal(SIGTERM), note);
        EXPECT_EQ(folder.names(),
                  c.written ? (std::vector<std::string> {"a.png", "b.txt"})
                            : std::vector<std::string> {"a.png"});
        EXPECT_EQ(readBytes(folder.path("a.png")), c.written ? "new a" : "old");
    }
}

} // namespace
} // namespace oszibel
