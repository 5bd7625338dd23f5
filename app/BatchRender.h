#pragma once

namespace oszibel {

// The command-line mode: "oszibel render ..." and friends, without any window, display or
// sound device. Returns the process's exit status: 0 done, 1 the render failed (the message
// the error box would show is on standard error, no output file is written), 2 the command
// line makes no sense (the usage is on standard error).
int runCommandLine(int argc, char *argv[]);

} // namespace oszibel
