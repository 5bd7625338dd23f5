#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace oszibel {

// The command-line mode: "oszibel render ..." and friends, without any window, display or
// sound device. Returns the process's exit status: 0 done, 1 the render failed (the message
// the error box would show is on standard error, after the name of the file it concerns, and
// no output file is written), 2 the command line makes no sense (the usage is on standard
// error).
int runCommandLine(int argc, char *argv[]);

// "oszibel: <message>" and the usage on standard error, for a command line that makes no
// sense in either mode; returns the status for it, 2.
int reportUsageError(const std::string &message);

// A file and what is to be said about it.
struct FileNote
{
    std::string file;
    std::string message;
};

// A failure of a render together with the file it concerns, so that a script that renders many
// files learns which one failed. The message is the one the error box would show. Other files
// that the failure left in a state of their own (an output that could not be put back) are
// named in the notes.
class FileFailure : public std::runtime_error
{
public:
    FileFailure(std::string file, const std::string &message, std::vector<FileNote> notes = {});
    const std::string &file() const { return m_file; }
    const std::vector<FileNote> &notes() const { return m_notes; }

private:
    std::string m_file;
    std::vector<FileNote> m_notes;
};

// Runs one step of a render that works on `file`: whatever it throws leaves as a FileFailure
// naming that file (a FileFailure of an inner step keeps its own file).
void workOnFile(const std::string &file, const std::function<void()> &work);

// The command-line mode's error edge: runs the work and, when it throws, returns the line for
// standard error, "oszibel: [file: ]message.", and a line of the same form for each note of a
// FileFailure. Nothing escapes, whatever was thrown.
std::optional<std::string> failureOf(const std::function<void()> &work);

} // namespace oszibel
