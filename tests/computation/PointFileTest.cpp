/*
 * Tests the writer and the reader of the point file against each other and against exact bytes:
 * the writer turns 64-bit integers into decimal lines, and the reader returns one integer per call
 * but accepts just 32-bit values. Written lines may sit in a buffer, so the writer is closed or
 * destroyed before a test looks at its file. Failures on either side arrive as InOutError, whose
 * code or text is checked. The last test runs its writer in a child process, because it lowers the
 * file size limit.
 */
#include "computation/PointFileReader.h"
#include "computation/PointFileWriter.h"

#include "files/InOutError.h"
#include "tests/support/TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <stdexcept>
#include <sys/resource.h>
#include <variant>
#include <vector>

namespace oszibel {
namespace {

class PointFile : public ::testing::Test
{
protected:
    std::string path(const char *name) const { return m_folder.filePath(name).toStdString(); }

    void writeText(const std::string &file, const std::string &text) const
    {
        // Binary mode keeps each line end exactly as the case spells it. The temporary stream is
        // closed at the end of the statement, so the text is in the file before a reader opens it.
        std::ofstream(file, std::ios::binary) << text;
    }

private:
    QTemporaryDir m_folder;
};

TEST_F(PointFile, LinesAreDecimalIntegersEndingInCrLf)
{
    const std::string file = path("temp.txt");
    PointFileWriter writer(file);
    // 2147483648 is one above the 32-bit maximum: the writer takes it, while the reader refuses
    // the same line as invalid.
    for (const std::int64_t value :
         {std::int64_t {0}, std::int64_t {1}, std::int64_t {-1}, std::int64_t {2147483648},
          std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()}) {
        writer.writeLine(value);
    }
    writer.close();
    EXPECT_EQ(testing::readBytes(file),
              "0\r\n1\r\n-1\r\n2147483648\r\n9223372036854775807\r\n"
              "-9223372036854775808\r\n");
}

TEST_F(PointFile, WritingEmptiesAnExistingFile)
{
    const std::string file = path("temp.txt");
    writeText(file, "old points\r\n");
    PointFileWriter(file).close();
    EXPECT_EQ(testing::readBytes(file), "");
}

TEST_F(PointFile, AWriterLeftByAnErrorKeepsItsLines)
{
    const std::string file = path("temp.txt");
    // The writer is destroyed while the exception leaves the try block, before the handler runs.
    // As close is not called, its destructor has to write out the two buffered lines.
    try {
        PointFileWriter writer(file);
        writer.writeLine(12);
        writer.writeLine(-34);
        throw std::runtime_error("a formula failed");
    } catch (const std::runtime_error &) { }
    EXPECT_EQ(testing::readBytes(file), "12\r\n-34\r\n");
}

TEST_F(PointFile, ManyLinesComeBackInOrder)
{
    // Far more than one buffer of lines, with values of every length.
    std::vector<std::int32_t> values;
    // The unsigned product wraps modulo 2^32, and the odd factor keeps the products distinct: 0
    // gives 0, and 1 gives 2654435761, which becomes -1640531535 as a signed number. A lost or
    // swapped line therefore shows as a mismatch.
    for (std::int32_t i = 0; i < 300000; ++i)
        values.push_back(static_cast<std::int32_t>(static_cast<std::uint32_t>(i) * 2654435761u));
    values.push_back(std::numeric_limits<std::int32_t>::min());
    values.push_back(std::numeric_limits<std::int32_t>::max());

    const std::string file = path("temp.txt");
    PointFileWriter writer(file);
    for (const std::int32_t value : values)
        writer.writeLine(value);
    writer.close();

    PointFileReader reader(file);
    for (std::size_t i = 0; i < values.size(); ++i)
        ASSERT_EQ(reader.readLine(), values[i]) << "line " << i;
    try {
        reader.readLine();
        FAIL() << "read past the last line";
    } catch (const InOutError &error) {
        EXPECT_EQ(error.code(), InOutError::ReadBeyondEndOfFile);
        EXPECT_STREQ(error.what(), "Read beyond end of file");
    }
}

TEST_F(PointFile, ReaderTakesOneIntegerPerLine)
{
    using Outcome = std::variant<std::vector<std::int32_t>, int>; // values read, or error code
    const struct
    {
        const char *name;
        const char *text;
        // Holds either the values to read in order or the code of the error expected from the
        // first read. A number must end at a blank or a line end: "12 and more" gives 12, but
        // "12a" is an error.
        Outcome expected;
    } cases[] = {
        {"plain lines", "5\r\n-7\r\n", std::vector<std::int32_t> {5, -7}},
        {"blank lines and blanks are skipped", "\r\n  \t\r\n  12\r\n\n-3\n",
         std::vector<std::int32_t> {12, -3}},
        {"the rest of a line is skipped", "12 and more\r\n8\r\n",
         std::vector<std::int32_t> {12, 8}},
        {"a plus sign", "+5\r\n", std::vector<std::int32_t> {5}},
        {"no line end at the end", "2147483647", std::vector<std::int32_t> {2147483647}},
        {"the smallest value", "-2147483648\r\n", std::vector<std::int32_t> {-2147483647 - 1}},
        {"beyond 32 bits", "2147483648\r\n", InOutError::InvalidNumericInput},
        {"below 32 bits", "-2147483649\r\n", InOutError::InvalidNumericInput},
        {"a full 64-bit value", "-9223372036854775808\r\n", InOutError::InvalidNumericInput},
        {"letters after digits", "12a\r\n", InOutError::InvalidNumericInput},
        {"a word", "abc\r\n", InOutError::InvalidNumericInput},
        {"a decimal fraction", "1.5\r\n", InOutError::InvalidNumericInput},
        {"two signs", "+-5\r\n", InOutError::InvalidNumericInput},
        {"a lone sign", "-\r\n", InOutError::InvalidNumericInput},
        {"an empty file", "", InOutError::ReadBeyondEndOfFile},
        {"only blank lines", "\r\n\r\n", InOutError::ReadBeyondEndOfFile},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = path("points.txt");
        writeText(file, c.text);
        PointFileReader reader(file);
        if (const auto *values = std::get_if<std::vector<std::int32_t>>(&c.expected)) {
            for (const std::int32_t value : *values)
                EXPECT_EQ(reader.readLine(), value);
        } else {
            try {
                reader.readLine();
                ADD_FAILURE() << "no error";
            } catch (const InOutError &error) {
                EXPECT_EQ(error.code(), std::get<int>(c.expected));
            }
        }
    }
}

TEST_F(PointFile, FilesThatCannotBeOpenedAreInputOutputErrors)
{
    try {
        PointFileReader reader(path("missing.txt"));
        FAIL() << "a missing file opened";
    } catch (const InOutError &error) {
        EXPECT_EQ(error.code(), InOutError::FileNotFound);
        EXPECT_STREQ(error.what(), "File not found");
    }
    try {
        PointFileWriter writer(path("no such folder/temp.txt"));
        FAIL() << "a file in a missing folder opened";
    } catch (const InOutError &error) {
        EXPECT_EQ(error.code(), InOutError::codeForErrno(ENOENT));
    }
}

TEST_F(PointFile, AFolderWithoutWriteAccessIsRefused)
{
    const std::string file = "/sys/temp.txt";
    // On Linux, /sys refuses new files even to root, whom the permission bits of an ordinary
    // folder would not hold back.
    if (!testing::systemFolderRefusesNewFiles())
        GTEST_SKIP() << "/sys is writable here";
    try {
        PointFileWriter writer(file);
        FAIL() << "opened " << file;
    } catch (const InOutError &error) {
        EXPECT_EQ(error.code(), InOutError::FileAccessDenied);
        EXPECT_STREQ(error.what(), "File access denied");
    }
}

// The file size limit makes a write fail part-way, as a full disk would: the partial file is
// removed, so that a failed picture does not leave the disk full, whether the failure comes
// while lines are written, when the file is closed or when a writer left by another error
// writes what it still holds.
TEST_F(PointFile, AWriteThatFailsPartWayRemovesTheFile)
{
    const struct
    {
        const char *name;
        // A line such as 1000000 with its CR LF takes 9 bytes. 2,000 lines make 18,000 bytes,
        // which fit the buffer but exceed the limit of 4096, so the failure waits for close or the
        // destructor; 100,000 lines make 900,000 bytes and fail while being written.
        int lines; // 64 KiB of buffer hold about 8000 of these lines
        bool close;
        const char *message;
    } cases[] = {
        {"while writing lines", 100'000, true, "^Disk full"},
        {"when closing", 2'000, true, "^Disk full"},
        {"when a writer left by an error goes", 2'000, false, "^nothing to report"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = path("temp.txt");
        const auto writeBeyondTheLimit = [&] {
            // By default SIGXFSZ ends the process when the limit is passed; once ignored, it lets
            // the write fail with an error that the writer can handle.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit {4096, 4096};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            try {
                PointFileWriter writer(file);
                for (int i = 0; i < c.lines; ++i)
                    writer.writeLine(1000000 + i);
                if (c.close)
                    writer.close();
            } catch (const InOutError &error) {
                std::fprintf(stderr, "%s\n", error.what());
                std::_Exit(0);
            }
            // Reached when no InOutError came out. That is right for a writer left without close,
            // whose destructor has already run here, but after a close it means the failure was
            // lost, so exit code 2 makes the test fail.
            std::fprintf(stderr, "nothing to report\n");
            std::_Exit(c.close ? 2 : 0);
        };
        // The lambda runs in a child process, so the lowered limit and the ignored signal do not
        // affect later tests.
        EXPECT_EXIT(writeBeyondTheLimit(), ::testing::ExitedWithCode(0), c.message);
        EXPECT_FALSE(std::filesystem::exists(file));
    }
}

} // namespace
} // namespace oszibel
