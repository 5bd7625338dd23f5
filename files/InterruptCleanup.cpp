#include "files/InterruptCleanup.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace oszibel {

namespace {

// Every signal whose default action ends the process, apart from the real-time ones
// (SIGRTMIN to SIGRTMAX, numbered at run time) and SIGKILL and SIGSTOP, which no handler sees.
constexpr std::array FixedSignals
    = {SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,
       SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU,
       SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};

// A render has a handful of outputs, a window one file at a time.
constexpr std::size_t SlotCount = 32;

struct Slot
{
    std::atomic<bool> used {false};
    char path[PATH_MAX] {};
};

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the signal handler may only touch lock-free atomics");

std::array<Slot, SlotCount> slots;
// Only between threads that take or give back slots; the handler never locks.
std::mutex slotsMutex;
std::atomic<int> holds {0};
std::atomic<int> pendingSignal {0};
char note[InterruptCleanup::NoteCapacity] {};
// Stored after the note's bytes, so a handler that sees a length sees the bytes too.
std::atomic<std::size_t> noteLength {0};

void removeWatchedFiles()
{
    for (Slot &slot : slots) {
        if (slot.used.load())
            ::unlink(slot.path);
    }
}

void dieOf(int signalNumber)
{
    removeWatchedFiles();
    if (const std::size_t length = noteLength.load(); length > 0) {
        // Nothing is left to do if standard error is gone.
        if (::write(STDERR_FILENO, note, length) < 0) { }
    }
    struct sigaction action
    { };
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signalNumber, &action, nullptr);
    // Inside the handler the signal is blocked and ends the process as soon as it returns.
    ::raise(signalNumber);
}

// Dies of a signal that waited, unless another thread already does. A handler stores its
// signal before it looks at the holds, and the last Hold gives up its count before it looks
// for a signal, so one of the two always sees the other.
void dieOfPendingSignal()
{
    if (const int signalNumber = pendingSignal.exchange(0); signalNumber != 0)
        dieOf(signalNumber);
}

bool sentByThisProcess(const siginfo_t *info)
{
    return info != nullptr && (info->si_code == SI_USER || info->si_code == SI_TKILL)
        && info->si_pid == ::getpid();
}

// A signal that cannot wait for the files to take their names: one the kernel raises for a
// fault of this process (returning would run the failing instruction again), and abort(),
// which ends the process itself once the handler returns.
bool cannotWait(int signalNumber, const siginfo_t *info)
{
    switch (signalNumber) {
    case SIGSEGV:
    case SIGBUS:
    case SIGILL:
    case SIGFPE:
    case SIGTRAP:
    case SIGSYS:
        return info != nullptr && info->si_code > 0;
    case SIGABRT:
        return sentByThisProcess(info);
    default:
        return false;
    }
}

extern "C" void onSignal(int signalNumber, siginfo_t *info, void *)
{
    const int savedErrno = errno;
    // A write past the file-size limit (ulimit -f): the kernel signals the writer as it makes
    // the write fail with EFBIG, and that failure names the output it was for.
    if (signalNumber == SIGXFSZ && info != nullptr && info->si_code == SI_USER
        && info->si_pid == ::getpid()) {
        errno = savedErrno;
        return;
    }
    if (cannotWait(signalNumber, info))
        dieOf(signalNumber);
    pendingSignal.store(signalNumber);
    if (holds.load() == 0)
        dieOfPendingSignal();
    errno = savedErrno;
}

void installHandler(int signalNumber)
{
    struct sigaction previous
    { };
    if (::sigaction(signalNumber, nullptr, &previous) != 0 || previous.sa_handler != SIG_DFL
        || (previous.sa_flags & SA_SIGINFO) != 0)
        return;
    struct sigaction action
    { };
    action.sa_sigaction = onSignal;
    sigemptyset(&action.sa_mask);
    // A signal that only waits must not make the interrupted calls fail.
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    ::sigaction(signalNumber, &action, nullptr);
}

void installHandlers()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (const int signalNumber : FixedSignals)
            installHandler(signalNumber);
        for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber)
            installHandler(signalNumber);
    });
}

} // namespace

void InterruptCleanup::install()
{
    installHandlers();
}

int InterruptCleanup::watch(const std::string &path)
{
    if (path.size() >= PATH_MAX)
        return -1;
    installHandlers();
    const std::lock_guard lock(slotsMutex);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        Slot &slot = slots[i];
        if (slot.used.load())
            continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.used.store(true);
        return static_cast<int>(i);
    }
    return -1;
}

void InterruptCleanup::forget(int slot)
{
    if (slot < 0)
        return;
    const std::lock_guard lock(slotsMutex);
    slots[static_cast<std::size_t>(slot)].used.store(false);
}

void InterruptCleanup::noteBeforeDying(const std::string &line)
{
    installHandlers();
    noteLength.store(0);
    const std::size_t length = std::min(line.size(), NoteCapacity);
    std::memcpy(note, line.data(), length);
    noteLength.store(length);
}

InterruptCleanup::Hold::Hold()
{
    installHandlers();
    holds.fetch_add(1);
}

InterruptCleanup::Hold::~Hold()
{
    if (holds.fetch_sub(1) == 1)
        dieOfPendingSignal();
}

} // namespace oszibel
