#pragma once

#include <string>
#include <string_view>

namespace oszibel {

// The names under which a file waits beside its target until it takes the target's name, and
// under which an old file is kept while several outputs take theirs. Each says whose it is:
// ".oszibel-<host>-<process id>-<process start>-XXXXXX", the start in the kernel's clock ticks
// since boot, so that a process id used again by a later process is told apart. Only a SIGKILL
// (or a power cut) leaves such a name behind; the next run into the same folder removes it once
// the process that made it has ended, and nothing else: not a name of a process that still
// runs, of another machine (a network folder), of unknown form, nor anything but a plain file.
//
// An old file that stepped aside on a file system without hard links ends in "-alt": it may be
// the only copy of the user's file, with nothing under the target's name, and is never removed.
class HiddenName
{
public:
    // A fresh name for a file beside target in folder: the folder, a slash, the owner's part
    // and six random letters or digits.
    static std::string fresh(const std::string &folder);
    // The same for an old file that steps aside.
    static std::string freshSteppedAside(const std::string &folder);
    // mkstemp's pattern of a fresh name in folder.
    static std::string pattern(const std::string &folder);

    // Removes what ended runs of this machine left in folder. Nothing here can fail a save: an
    // entry that cannot be judged or removed stays.
    static void removeLeftovers(const std::string &folder);

    // Whether a name in a folder is one that removeLeftovers removes (when it is a plain file).
    static bool isLeftoverOfEndedRun(std::string_view name);

    // "<host>-<process id>-<start>": who this process is, as its hidden names say.
    static const std::string &owner();
};

} // namespace oszibel
