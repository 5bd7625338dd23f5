#pragma once

#include <cstddef>
#include <string>

namespace oszibel {

// Temporary files that an interrupted run must not leave behind. On every signal whose default
// action ends the process (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE from a reader that went
// away, SIGUSR1, SIGALRM, SIGXCPU, the real-time signals and the rest, SIGKILL alone excepted)
// a handler removes every name in a fixed table, writes the note and then dies of the signal
// with its default action, using nothing but async-signal-safe calls: a shell sees 128 + its
// number, and a core is dumped where it would have been. A signal that the process ignored
// (nohup, a background job) stays ignored, and a handler someone else installed (a sanitizer's)
// stays in place. SIGXFSZ that the kernel sends for a write past the file-size limit (ulimit
// -f) ends nothing: the write then fails with EFBIG, which the writer reports for its file.
//
// A signal that comes while a Hold is alive waits until the last Hold ends: files that take
// their names together are then either all named or all put back when the process dies. A
// fault of the process itself (SIGSEGV and the like from the kernel, abort()) cannot wait and
// ends it at once, after the same cleaning up.
class InterruptCleanup
{
public:
    // Installs the handlers now rather than with the first watch: a writer calls this before
    // its first write, so that even a file without a name reports a file-size limit as its
    // failure instead of the program being ended by SIGXFSZ, and a note is written.
    static void install();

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
