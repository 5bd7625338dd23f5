#include "files/AtomicFile.h"
#include "files/HiddenName.h"
#include "files/InterruptCleanup.h"
#include "tests/support/TestFiles.h"

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace oszibel {
namespace {

using testing::readBytes;
using testing::TestFolder;
using testing::writeBytes;

// How a child process ended.
struct Ending
{
    bool signalled = false;
    int signalNumber = 0;
    bool unnamed = false; // whether its bytes waited without a name
    pid_t pid = 0;
};

// A child writes target through a pending file, a megabyte at a time, and gets the signal in
// the middle of it. The child is bounded so that a fault cannot fill the disk or hang.
Ending interruptWhileWriting(const std::string &target, PendingFile::Waiting waiting,
                             int signalNumber)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        ::alarm(60);
        const rlimit limit {512 << 20, 512 << 20};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // SIGQUIT and its kind would dump a core of the whole test.
        const rlimit noCore {0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        try {
            PendingFile file(target, waiting);
            const std::string block(1 << 20, 'n');
            for (int i = 0; i < 8; ++i)
                file.write(block);
            const char unnamed = file.isUnnamed() ? 'u' : 'n';
            if (::write(ready[1], &unnamed, 1) != 1)
                std::_Exit(3);
            for (int i = 0; i < 256; ++i)
                file.write(block);
            for (;;)
                ::pause();
        } catch (...) {
            std::_Exit(4);
        }
    }
    ::close(ready[1]);
    Ending ending;
    char unnamed = 0;
    const bool started = ::read(ready[0], &unnamed, 1) == 1;
    ::close(ready[0]);
    if (started)
        ::kill(child, signalNumber);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(started) << "the child ended before writing, status " << status;
    ending.signalled = WIFSIGNALED(status);
    ending.signalNumber = ending.signalled ? WTERMSIG(status) : 0;
    ending.unnamed = unnamed == 'u';
    ending.pid = child;
    return ending;
}

const struct
{
    const char *name;
    PendingFile::Waiting waiting;
} Ways[] = {
    {"unnamed where possible", PendingFile::Waiting::UnnamedWherePossible},
    {"hidden named file", PendingFile::Waiting::Named},
};

// The program dies of the signal as it would have without us (a shell sees 130 for Ctrl+C),
// but without the half-written file; the old target stays as it was. That holds for every
// signal whose default action ends the program, sent by another process at any moment.
TEST(InterruptedWrite, SignalsThatEndTheProgramLeaveNothing)
{
    std::vector<int> signalNumbers
        = {SIGINT,    SIGTERM, SIGHUP,  SIGQUIT, SIGILL,    SIGTRAP,  SIGABRT,
           SIGUSR1,   SIGUSR2, SIGPIPE, SIGALRM, SIGSTKFLT, SIGXCPU,  SIGXFSZ,
           SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS,    SIGRTMIN, SIGRTMAX};
#if !defined(__SANITIZE_ADDRESS__)
    // The sanitizer reports these itself, as crashes.
    signalNumbers.insert(signalNumbers.end(), {SIGSEGV, SIGBUS, SIGFPE});
#endif
    for (const int signalNumber : signalNumbers) {
        for (const auto &way : Ways) {
            SCOPED_TRACE(::testing::Message() << strsignal(signalNumber) << ", " << way.name);
            TestFolder folder;
            writeBytes(folder.path("klang.wav"), "old");
            const Ending ending
                = interruptWhileWriting(folder.path("klang.wav"), way.waiting, signalNumber);
            EXPECT_TRUE(ending.signalled);
            EXPECT_EQ(ending.signalNumber, signalNumber);
            EXPECT_EQ(folder.names(), std::vector<std::string> {"klang.wav"});
            EXPECT_EQ(readBytes(folder.path("klang.wav")), "old");
        }
    }
}

// No handler runs for SIGKILL: only bytes that never had a name leave nothing.
TEST(InterruptedWrite, AKilledRunLeavesNothingWhereBytesWaitUnnamed)
{
    TestFolder folder;
    writeBytes(folder.path("klang.wav"), "old");
    const Ending ending = interruptWhileWriting(
        folder.path("klang.wav"), PendingFile::Waiting::UnnamedWherePossible, SIGKILL);
    EXPECT_TRUE(ending.signalled);
    EXPECT_EQ(ending.signalNumber, SIGKILL);
    if (!testing::hasUnnamedFiles(folder.path()))
        GTEST_SKIP() << "the file system of " << folder.path()
                     << " has no unnamed files (O_TMPFILE), so a kill leaves the hidden file";
    EXPECT_TRUE(ending.unnamed);
    EXPECT_EQ(folder.names(), std::vector<std::string> {"klang.wav"});
    EXPECT_EQ(readBytes(folder.path("klang.wav")), "old");
}

// A run started with nohup, or in the background of a script, ignores the signal and must go
// on ignoring it.
TEST(InterruptedWrite, AnIgnoredSignalStaysIgnored)
{
    struct sigaction current
    { };
    ::sigaction(SIGHUP, nullptr, &current);
    if (current.sa_handler != SIG_DFL)
        GTEST_SKIP() << "an earlier test of this process has set the handlers up (ctest runs "
                        "each test in a process of its own)";
    TestFolder folder;
    const std::string target = folder.path("klang.wav");
    EXPECT_EXIT(
        {
            std::signal(SIGHUP, SIG_IGN);
            PendingFile file(target, PendingFile::Waiting::Named);
            file.write("new");
            ::raise(SIGHUP);
            file.commit();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(readBytes(target), "new");
}

// While files take their names together, a signal waits for the last of them; then it ends the
// program as it would have at once.
TEST(InterruptedWrite, ASignalWaitsWhileFilesTakeTheirNames)
{
    TestFolder folder;
    const std::string watched = folder.path(".oszibel-watched");
    EXPECT_EXIT(
        {
            writeBytes(watched, "x");
            InterruptCleanup::watch(watched);
            {
                const InterruptCleanup::Hold hold;
                ::raise(SIGTERM);
                // Still here: the hold keeps the signal waiting.
                std::fprintf(stderr, "held\n");
            }
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "held");
    EXPECT_TRUE(folder.names().empty()) << "the watched file went with the program";
}

// What a SIGKILL leaves where bytes wait under a hidden name goes with the next save into the
// same folder, once the process that left it has ended; nothing else does: not the names of
// processes that still run, of another machine, of an older form, an old file that stepped
// aside (its target may be missing), nor anything but a plain file.
TEST(InterruptedWrite, TheNextSaveRemovesWhatAKilledRunLeftAndNothingElse)
{
    TestFolder folder;
    writeBytes(folder.path("klang.wav"), "old");
    const Ending killed
        = interruptWhileWriting(folder.path("klang.wav"), PendingFile::Waiting::Named, SIGKILL);
    ASSERT_TRUE(killed.signalled);
    std::vector<std::string> left = folder.names();
    std::erase(left, "klang.wav");
    ASSERT_EQ(left.size(), 1u) << "the killed run's hidden file";
    EXPECT_TRUE(HiddenName::isLeftoverOfEndedRun(left.front())) << left.front();

    // Who the names say they are, as the killed child's name says it: host, process, start.
    const std::string own = HiddenName::owner();
    const std::string host = own.substr(0, own.rfind('-', own.rfind('-') - 1));
    const std::string ownStart = own.substr(own.rfind('-') + 1);
    const std::string dead = host + "-" + std::to_string(killed.pid) + "-1";
    const struct
    {
        const char *name;
        std::string file;
        bool removed;
    } cases[] = {
        {"a file of an ended process", ".oszibel-" + dead + "-Ab3dEf", true},
        {"the process id used again by a later process",
         ".oszibel-" + host + "-" + std::to_string(::getpid()) + "-"
             + std::to_string(std::stoull(ownStart) + 1) + "-Ab3dEf",
         true},
        {"a file of this process, which runs", ".oszibel-" + own + "-Ab3dEf", false},
        {"another machine's", ".oszibel-x" + dead + "-Ab3dEf", false},
        {"the older form without an owner", ".oszibel-Ab3dEf", false},
        {"an old file that stepped aside", ".oszibel-" + dead + "-Ab3dEf-alt", false},
        {"five random letters", ".oszibel-" + dead + "-Ab3dE", false},
        {"a folder", ".oszibel-" + dead + "-Folder", false},
        {"a link", ".oszibel-" + dead + "-LinkTo", false},
        {"a user's file", "oszibel-" + dead + "-Ab3dEf", false},
    };
    for (const auto &c : cases) {
        if (c.file.ends_with("Folder"))
            std::filesystem::create_directory(folder.path(c.file));
        else if (c.file.ends_with("LinkTo"))
            std::filesystem::create_symlink("klang.wav", folder.path(c.file));
        else
            writeBytes(folder.path(c.file), "x");
    }
    writeFileAtomically(folder.path("punkte.txt"), "new");
    const std::vector<std::string> names = folder.names();
    const auto remains = [&names](const std::string &name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    EXPECT_FALSE(remains(left.front())) << "the killed run's file";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(remains(c.file), !c.removed) << c.file;
    }
    EXPECT_EQ(readBytes(folder.path("klang.wav")), "old");
    EXPECT_EQ(readBytes(folder.path("punkte.txt")), "new");
}

} // namespace
} // namespace oszibel
