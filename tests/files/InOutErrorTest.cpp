/*
 * Pins down how system error numbers become an InOutError with a code and a message, and how
 * systemReason words the same numbers in German. An InOutError is made in three ways here:
 * fromErrno translates an errno value, forPath also takes the path into account, and the
 * constructor takes a finished code. Each test walks a table of inputs and expected results, so no
 * real file operation has to fail.
 */
#include "files/InOutError.h"
#include "files/SystemReason.h"
#include "tests/support/TestFiles.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace oszibel {
namespace {

// One row for fromErrno: errnoValue goes in, code and message are expected back. The message is a
// std::string because one row builds its text from the value of EEXIST.
struct ErrnoCase
{
    const char *name;
    int errnoValue;
    int code;
    std::string message;
};

TEST(InOutError, SystemReasonsGetTheClassicNumbersAndMessages)
{
    const ErrnoCase cases[] = {
        {"missing file", ENOENT, 2, "File not found"},
        {"folder part is a file", ENOTDIR, 3, "Invalid filename"},
        {"name too long", ENAMETOOLONG, 3, "Invalid filename"},
        {"too many open files", EMFILE, 4, "Too many open files"},
        {"system table full", ENFILE, 4, "Too many open files"},
        {"permission", EACCES, 5, "File access denied"},
        {"read-only file system", EROFS, 5, "File access denied"},
        {"folder", EISDIR, 5, "File access denied"},
        {"no space", ENOSPC, 101, "Disk full"},
        {"quota", EDQUOT, 101, "Disk full"},
        {"file size limit", EFBIG, 101, "Disk full"},
        // Linux numbers these like named causes; they must not borrow those messages.
        {"device error (errno 5)", EIO, 1117, "I/O error 1117"},
        {"network down (errno 100)", ENETDOWN, 1117, "I/O error 1117"},
        {"network unreachable (errno 101)", ENETUNREACH, 1117, "I/O error 1117"},
        {"anything else keeps its number", EEXIST, EEXIST, "I/O error " + std::to_string(EEXIST)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const InOutError error = InOutError::fromErrno(c.errnoValue);
        EXPECT_EQ(error.code(), c.code);
        // With a std::string on one side this compares the text. Two C strings in EXPECT_EQ would
        // compare addresses, which is why other tests here use EXPECT_STREQ.
        EXPECT_EQ(error.what(), c.message);
        EXPECT_EQ(error.errnoValue(), c.errnoValue) << "for a caller with words of its own";
    }
}

// The words of every message about a file: German, then the system's own English words, the
// same whatever the locale; a full disk has one text.
TEST(SystemReason, SaysInGermanWhatHappened)
{
    // The German words depend on the number, and the English part stands in brackets. A number
    // without German words of its own is shown after "Systemfehler": ENETDOWN is 100 on Linux and
    // gives "Systemfehler 100 (Network is down)".
    const std::pair<int, const char *> cases[] = {
        {EPIPE, "Die Leitung ist unterbrochen (Broken pipe)"},
        {EBADF, "Die Ausgabe ist nicht zum Schreiben geöffnet (Bad file descriptor)"},
        {ENOSPC, "Der Datenträger ist voll (No space left on device)"},
        {EFBIG, "Die Datei wäre größer, als die Grenze für Dateigrößen erlaubt (File too large)"},
        {ENOENT, "Datei oder Ordner nicht vorhanden (No such file or directory)"},
        {EIO, "Der Datenträger meldet einen Ein-/Ausgabefehler (Input/output error)"},
        {ENOTCONN,
         "Das Dateisystem ist nicht mehr verbunden (Transport endpoint is not connected)"},
        {ENETDOWN, "Systemfehler 100 (Network is down)"},
        {9999, "Systemfehler 9999 (Unknown error)"},
    };
    for (const auto &[errnoValue, reason] : cases) {
        SCOPED_TRACE(errnoValue);
        EXPECT_EQ(systemReason(errnoValue), reason);
    }
}

// The constructor takes its number as a finished code and does not translate it as fromErrno does.
// So 100 means "Read beyond end of file" here, while the errno value 100, ENETDOWN, becomes code
// 1117 in fromErrno.
TEST(InOutError, NumbersWithoutNameAreShownAsNumbers)
{
    const std::pair<int, const char *> cases[] = {
        {100, "Read beyond end of file"},
        {106, "Invalid numeric input"},
        {0, "I/O error 0"},
        {32, "I/O error 32"},
    };
    for (const auto &[code, message] : cases) {
        SCOPED_TRACE(code);
        EXPECT_STREQ(InOutError(code).what(), message);
    }
}

// ENOENT alone does not tell whether the file or a folder above it is missing, so forPath decides
// by the path. For missing.osz in the existing test folder the code is 2; for
// no-folder/missing.osz it is 3. A name without a folder part counts as a missing file, an empty
// name as an invalid one.
TEST(InOutError, MissingFileIsToldFromMissingFolder)
{
    testing::TestFolder folder;
    // An ordinary file used as a folder part: something exists under that name, but it is no
    // folder, so the row expects 3.
    testing::writeBytes(folder.path("plain"), "x");
    struct Case
    {
        const char *name;
        std::string path;
        int errnoValue;
        int code;
    };
    const Case cases[] = {
        {"missing file in an existing folder", folder.path("missing.osz"), ENOENT, 2},
        {"missing file, name without folder", "oszibel-surely-missing.osz", ENOENT, 2},
        {"missing folder", folder.path("no-folder/missing.osz"), ENOENT, 3},
        {"folder part is a file", folder.path("plain/missing.osz"), ENOENT, 3},
        {"empty name", "", ENOENT, 3},
        {"other reasons are not looked at", folder.path("no-folder/x"), EACCES, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The last row also has a missing folder, yet EACCES must still give 5, since only ENOENT
        // depends on the path.
        EXPECT_EQ(InOutError::forPath(c.errnoValue, c.path).code(), c.code);
    }
}

} // namespace
} // namespace oszibel
