#pragma once

#include <cstddef>
#include <string>

namespace oszibel {

// Temporary files that an interrupted run must not leave behind. On SIGINT, SIGTERM, SIGHUP or
// SIGPIPE (a reader of standard output that went away) a handler removes every name in a fixed
// table and then dies of the signal with its default action, using nothing but
// async-signal-safe calls. A signal that the process ignored (nohup, a background job) stays
// ignored, and a handler someone else installed stays in place.
//
// A signal that comes while a Hold is alive waits until the last Hold ends: files that take
// their names together are then either all named or all put back when the process dies.
class InterruptCleanup
{
public:
    // Removes path when the process is interrupted, until forget(slot). Returns the slot, or -1
    // when the name is too long or the table full: the file would then stay behind.
    static int watch(const std::string &path);
    static void forget(int slot);

    // A line that an interrupt from now on writes to standard error before the program dies of
    // it, for a program whose work is done by then. At most NoteCapacity bytes are kept.
    static void noteBeforeDying(const std::string &line);
    static constexpr std::size_t NoteCapacity = 1024;

    class Hold
    {
    public:
        Hold();
        ~Hold();
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;
    };
};

} // namespace oszibel
