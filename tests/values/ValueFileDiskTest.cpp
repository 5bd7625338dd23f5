/*
 * Runs WriteValueFile and ReadValueFile on real paths in a TestFolder and checks the bytes on
 * disk, the message for each kind of bad path, and what is left after a refused or broken save or
 * load. sinusSet supplies the content and formatValueFile the bytes expected of it. Whatever
 * lowers privileges or limits runs inside EXPECT_EXIT, in a child process, so the test process
 * keeps its own.
 */
#include "curve/Errors.h"
#include "files/InOutError.h"
#include "tests/support/TestFiles.h"
#include "tests/values/ValueFilePrinting.h"
#include "values/ValueFile.h"

#include <cerrno>
#include <csignal>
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

// The values exercise the forms a file line can take: fractions that need a separator, a small
// negative number and a large one for the exponent form, a colour that has a name, characters
// outside ASCII and one empty comment. Both flags are on, so a reader that missed the last two
// lines would be noticed.
ValueFileContent sinusSet()
{
    ValueFileContent content;
    content.kindText = "Sinus";
    CurveParameters &p = content.parameters;
    p.Loops = 2000;
    p.Steps = 0.25;
    p.Amplitude1 = 90;
    p.Amplitude2 = 45;
    p.Frequency1 = 3.5;
    p.Frequency2 = -1e-7;
    p.Phase1 = 90;
    p.Phase2 = 45.125;
    p.Fade1 = 1.5;
    p.Fade2 = 2e30;
    p.PenWidth = 3;
    p.PenColor = 0x000000FF;
    p.Antialias = true;
    p.FadeOn = true;
    content.sinusComment = "Schwebung über 5 €";
    content.lissajouComment = "";
    content.modulierterSinusComment = "AM";
    return content;
}

// What the control window does with a load: everything or, on any error, nothing.
struct LoadTarget
{
    ValueFileContent shown;

    void load(const std::string &path)
    {
        // ReadValueFile throws before anything in shown is assigned, which is what makes a load
        // all or nothing. Reading straight into shown would break that rule.
        const ValueFileContent loaded = ReadValueFile(path);
        shown.kindText = loaded.kindText;
        // The parameters go through this function instead of a plain assignment because the
        // running values, such as Counter, stay those of the target.
        applyLoadedParameters(shown.parameters, loaded.parameters);
        shown.sinusComment = loaded.sinusComment;
        shown.lissajouComment = loaded.lissajouComment;
        shown.modulierterSinusComment = loaded.modulierterSinusComment;
    }
};

// A pipe without a writer must not block a read; the alarm turns a hang into a failure.
class ValueFileDiskTest : public ::testing::Test
{
protected:
    void SetUp() override { ::alarm(60); }
    // Cancels the pending alarm, which would otherwise strike a later test of the same process.
    void TearDown() override { ::alarm(0); }

    TestFolder folder;
};

TEST_F(ValueFileDiskTest, WrittenFileHoldsTheFormattedBytesAndReadsBack)
{
    const std::string path = folder.path("Werte.osz");
    for (const char *separator : {",", "."}) {
        SCOPED_TRACE(separator);
        WriteValueFile(path, sinusSet(), separator);
        EXPECT_EQ(readBytes(path), formatValueFile(sinusSet(), separator));
        EXPECT_EQ(ReadValueFile(path), sinusSet());
    }
    // One name after two saves: the second replaced the first, and no helper file stays beside it.
    EXPECT_EQ(folder.names(), std::vector<std::string> {"Werte.osz"});
}

TEST_F(ValueFileDiskTest, SavingReplacesAnExistingFileWithoutAddingAnExtension)
{
    const std::string path = folder.path("Werte");
    // The old content is much longer than the new one, so a writer that overwrote without
    // truncating would leave a tail of 'o'.
    writeBytes(path, std::string(5000, 'o'));
    WriteValueFile(path, sinusSet(), ",");
    EXPECT_EQ(readBytes(path), formatValueFile(sinusSet(), ","));
    EXPECT_EQ(folder.names(), std::vector<std::string> {"Werte"});
}

TEST_F(ValueFileDiskTest, FailuresAreReportedByCause)
{
    std::filesystem::create_directory(folder.path("Ordner.osz"));
    writeBytes(folder.path("plain"), "x");
    const std::string fifo = folder.path("pipe.osz");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A device of our own, so that a faulty writer could only replace that one.
    const std::string device = testing::ownZeroDevice(folder);

    struct Case
    {
        const char *name;
        std::string path;
        // A path is tried for reading first and then for writing. A null writeMessage leaves the
        // write out, as for the missing file, whose folder exists and takes new files.
        const char *readMessage;
        const char *writeMessage;
    };
    // The path under /sys gives two different messages: reading finds no such name in an existing
    // folder, while writing is refused the creation of one.
    std::vector<Case> cases = {
        {"missing file", folder.path("missing.osz"), "File not found", nullptr},
        {"missing folder", folder.path("missing/Werte.osz"), "Invalid filename",
         "Invalid filename"},
        {"folder part is a file", folder.path("plain/Werte.osz"), "Invalid filename",
         "Invalid filename"},
        {"folder", folder.path("Ordner.osz"), "File access denied", "File access denied"},
        {"pipe without writer", fifo, "File access denied", "File access denied"},
        {"folder that refuses new files", "/sys/oszibel-test.osz", "File not found",
         "File access denied"},
    };
    // With an empty name there is no device to try, so both this case and the check after the loop
    // are left out.
    if (!device.empty())
        cases.push_back({"endless device", device, "File access denied", "File access denied"});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ReadValueFile(c.path);
            ADD_FAILURE() << "read";
        } catch (const InOutError &error) {
            EXPECT_STREQ(error.what(), c.readMessage);
        }
        if (c.writeMessage == nullptr)
            continue;
        try {
            WriteValueFile(c.path, sinusSet(), ",");
            ADD_FAILURE() << "written";
        } catch (const InOutError &error) {
            EXPECT_STREQ(error.what(), c.writeMessage);
        }
    }
    if (!device.empty()) {
        EXPECT_TRUE(std::filesystem::is_character_file(device));
    }
    // A writer that puts a new file in place of the name would turn the pipe into a regular file,
    // even if the message were right. The type is therefore checked after the failures, and the
    // folder must still be empty.
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_TRUE(std::filesystem::is_empty(folder.path("Ordner.osz")));
}

// Root may read and write anything, so the child process gives its privileges up first.
TEST_F(ValueFileDiskTest, ProtectedFilesAreAccessDenied)
{
    testing::openToEveryone(folder.path());
    const std::string writeProtected = folder.path("schreibgeschuetzt.osz");
    const std::string unreadable = folder.path("geheim.osz");
    WriteValueFile(writeProtected, sinusSet(), ",");
    WriteValueFile(unreadable, sinusSet(), ",");
    ::chmod(writeProtected.c_str(), 0444);
    ::chmod(unreadable.c_str(), 0);

    // Turns the outcome into an exit code and a line on stderr, the two things EXPECT_EXIT can
    // check: 0 with the message after an InOutError, 2 if the operation went through. _Exit runs
    // no destructors, so the child does no cleanup in the folder the parent still uses, and stderr
    // is unbuffered, so the message gets out without a flush.
    const auto messageAsNobody = [](auto &&operation) {
        testing::becomeUnprivileged();
        try {
            operation();
        } catch (const InOutError &error) {
            std::fprintf(stderr, "%s\n", error.what());
            std::_Exit(0);
        }
        std::_Exit(2);
    };
    EXPECT_EXIT(messageAsNobody([&] { WriteValueFile(writeProtected, ValueFileContent {}, ","); }),
                ::testing::ExitedWithCode(0), "^File access denied");
    EXPECT_EXIT(messageAsNobody([&] { ReadValueFile(unreadable); }), ::testing::ExitedWithCode(0),
                "^File access denied");
    // Read by the parent: the refused save has neither emptied nor replaced the file.
    EXPECT_EQ(readBytes(writeProtected), formatValueFile(sinusSet(), ","));
}

// The file size limit makes the write fail halfway, as a full disk would.
TEST_F(ValueFileDiskTest, AFailedSaveKeepsTheOldFileWhole)
{
    const std::string path = folder.path("Werte.osz");
    WriteValueFile(path, sinusSet(), ",");
    const auto saveBeyondTheLimit = [&path] {
        // By default SIGXFSZ ends the process. Ignored, it lets the write beyond the limit return
        // an error that WriteValueFile can report.
        std::signal(SIGXFSZ, SIG_IGN);
        // Even the default content takes 64 bytes in its eighteen lines, so a limit of 16 bytes is
        // passed partway through the file.
        const rlimit limit {16, 16};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            WriteValueFile(path, ValueFileContent {}, ",");
        } catch (const InOutError &error) {
            std::fprintf(stderr, "%s\n", error.what());
            std::_Exit(0);
        }
        std::_Exit(2);
    };
    EXPECT_EXIT(saveBeyondTheLimit(), ::testing::ExitedWithCode(0), "^Disk full");
    EXPECT_EQ(ReadValueFile(path), sinusSet());
    // The part written before the failure must not stay behind under another name.
    EXPECT_EQ(folder.names(), std::vector<std::string> {"Werte.osz"});
}

TEST_F(ValueFileDiskTest, AFailedLoadChangesNothing)
{
    const std::string good = formatValueFile(sinusSet(), ",");
    struct Case
    {
        const char *name;
        std::string bytes;
        std::string message;
    };
    // The last number line failing still stops the whole load, and so does a comma file
    // that an older reader would half apply.
    std::string badColor = good;
    badColor.replace(badColor.find("clRed"), 5, "clRot");
    // The same file saved as UTF-16 by an editor: every other byte a NUL, which the message
    // shows as a code rather than ending there.
    std::string utf16 = "\xFF\xFE";
    for (const char byte : good) {
        utf16 += byte;
        utf16 += '\0';
    }
    const Case cases[] = {
        {"line 13 does not convert", badColor, "'clRot' is not a valid integer value"},
        {"file ends after line 5", good.substr(0, good.find("3,5")),
         "'' is not a valid floating point value"},
        {"no value file", "GIF89a\x01\x02\x03", "'' is not a valid integer value"},
        {"UTF-16", utf16, "'\\x002\\x000\\x000\\x000\\x00\\x00' is not a valid integer value"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.path("kaputt.osz");
        writeBytes(path, c.bytes);
        LoadTarget window;
        // These values differ from those in the broken files, where the kind is Sinus and Loops is
        // 2000, so a partly applied load shows up in the comparison with before.
        window.shown.kindText = "Lissajou";
        window.shown.parameters.Loops = 1000;
        window.shown.parameters.Counter = 5;
        const ValueFileContent before = window.shown;
        try {
            window.load(path);
            ADD_FAILURE() << "loaded";
        } catch (const ConversionError &error) {
            EXPECT_EQ(error.what(), c.message);
        }
        EXPECT_EQ(window.shown, before);
    }
}

TEST_F(ValueFileDiskTest, HugeFilesReadAsTheirFirstLines)
{
    const std::string good = formatValueFile(sinusSet(), ",");
    const std::string hugeLine = folder.path("lange-zeile.osz");
    writeBytes(hugeLine, std::string(20'000'000, 'S') + good.substr(good.find('\n')));
    ValueFileContent cut = sinusSet();
    cut.kindText = std::string(32767, 'S');
    EXPECT_EQ(ReadValueFile(hugeLine), cut);

    std::string manyLines = good;
    for (int i = 0; i < 3'000'000; ++i)
        manyLines += "weiter\r\n";
    const std::string longFile = folder.path("viele-zeilen.osz");
    writeBytes(longFile, manyLines);
    EXPECT_EQ(ReadValueFile(longFile), sinusSet());
}

} // namespace
} // namespace oszibel
