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

constexpr std::array Signals = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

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

extern "C" void onInterrupt(int signalNumber)
{
    const int savedErrno = errno;
    pendingSignal.store(signalNumber);
    if (holds.load() == 0)
        dieOfPendingSignal();
    errno = savedErrno;
}

void installHandlers()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (const int signalNumber : Signals) {
            struct sigaction previous
            { };
            if (::sigaction(signalNumber, nullptr, &previous) != 0 || previous.sa_handler != SIG_DFL
                || (previous.sa_flags & SA_SIGINFO) != 0)
                continue;
            struct sigaction action
            { };
            action.sa_handler = onInterrupt;
            sigemptyset(&action.sa_mask);
            // A signal that only waits must not make the interrupted calls fail.
            action.sa_flags = SA_RESTART;
            ::sigaction(signalNumber, &action, nullptr);
        }
    });
}

} // namespace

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
