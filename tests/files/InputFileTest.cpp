/*
 * Checks that InputFile hands over a file's bytes unchanged and that its constructor refuses
 * whatever is not a readable regular file by throwing an InOutError. The fixture gives each test a
 * folder of its own and a time limit. Reading goes through readAll, which calls read until it
 * returns zero.
 */
#include "files/InputFile.h"
#include "files/InOutError.h"
#include "tests/support/TestFiles.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace oszibel {
namespace {

using testing::TestFolder;
using testing::writeBytes;

// Appends only the first count bytes of each piece, because the rest of the buffer may still hold
// bytes from an earlier read. A count of zero is the end of the file.
std::string readAll(InputFile &file, std::size_t pieceSize)
{
    std::string result;
    std::string piece(pieceSize, '\0');
    while (const std::size_t count = file.read(piece.data(), piece.size()))
        result.append(piece, 0, count);
    return result;
}

// A reader that blocks would hang the test run; the alarm turns that into a failure.
class InputFileTest : public ::testing::Test
{
protected:
    // SIGALRM ends the whole process after 30 seconds unless TearDown cancels it, so the limit
    // covers one test at a time.
    void SetUp() override { ::alarm(30); }
    void TearDown() override { ::alarm(0); }

    TestFolder folder;
};

TEST_F(InputFileTest, ReadsTheWholeFileInPiecesOfAnySize)
{
    // Carriage returns and the byte 0x1A must arrive like any other. The 100016 bytes exceed the
    // largest piece of 65536, so even that size needs more than one read.
    const std::string content = "Lissajou\r\n" + std::string(100'000, 'z') + "\x1A\r\nend";
    const std::string path = folder.path("Werte.osz");
    writeBytes(path, content);
    for (const std::size_t pieceSize : {std::size_t {1}, std::size_t {7}, std::size_t {65536}}) {
        SCOPED_TRACE(pieceSize);
        InputFile file(path);
        EXPECT_EQ(readAll(file, pieceSize), content);
    }
}

TEST_F(InputFileTest, OnlyARegularFileIsOpened)
{
    std::filesystem::create_directory(folder.path("sub"));
    writeBytes(folder.path("plain"), "x");
    const std::string fifo = folder.path("fifo");
    // Opening a FIFO for reading normally blocks until a writer comes, and none ever does here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Reading leaves the system's device alone, but a reader that accepted it would read on.
    std::string zero = testing::ownZeroDevice(folder);
    if (zero.empty())
        zero = "/dev/zero";
    struct Case
    {
        const char *name;
        std::string path;
        const char *message;
    };
    const Case cases[] = {
        {"missing file", folder.path("missing.osz"), "File not found"},
        {"missing folder", folder.path("missing/x.osz"), "Invalid filename"},
        {"folder part is a file", folder.path("plain/x.osz"), "Invalid filename"},
        {"empty name", "", "Invalid filename"},
        {"folder", folder.path("sub"), "File access denied"},
        {"endless device", zero, "File access denied"},
        {"pipe without writer", fifo, "File access denied"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            InputFile file(c.path);
            ADD_FAILURE() << "opened";
        } catch (const InOutError &error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

// Root may read anything, so the child process gives its privileges up first.
TEST_F(InputFileTest, UnreadableFileIsAccessDenied)
{
    // The child has to reach the file without privileges, so that the refusal comes from the
    // file's mode 0 and not from the folder.
    testing::openToEveryone(folder.path());
    const std::string path = folder.path("secret.osz");
    writeBytes(path, "x");
    ::chmod(path.c_str(), 0);
    // The block runs in a child process, so the test run keeps its own privileges. Exit code 0 and
    // the message on stderr together mean success; a file that opens leads to exit code 2.
    EXPECT_EXIT(
        {
            testing::becomeUnprivileged();
            try {
                InputFile file(path);
            } catch (const InOutError &error) {
                std::fprintf(stderr, "%s\n", error.what());
                // Leaves without running destructors, so the child does not clean up the test
                // folder that the parent still owns.
                std::_Exit(0);
            }
            std::_Exit(2);
        },
        ::testing::ExitedWithCode(0), "^File access denied");
}

} // namespace
} // namespace oszibel
