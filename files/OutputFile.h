#pragma once

#include "files/AtomicFile.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace oszibel {

// One output of a command that writes several, all or nothing where that can be had.
//
// A regular file, or a name that does not exist yet, is a PendingFile: its bytes wait beside
// the target and take its name only when every output is complete. Anything else that can be
// written to, a character device (a terminal, /dev/null), a pipe, a FIFO, or one of the
// process's own descriptors (/dev/stdout, /dev/fd/N, /proc/self/fd/N, or "-" for standard
// output, which the caller maps to descriptor 1), is a stream: its bytes go straight to it, in
// order, as they are made, and nothing is renamed. A stream cannot be taken back when another
// output fails later. Folders, block devices and sockets are refused as PendingFile refuses
// them.
class OutputFile
{
public:
    // Examines the name and opens what it writes to (a FIFO waits here for its reader).
    // Throws FileCreateError naming `name`.
    explicit OutputFile(const std::string &name);
    // A stream into the process's own open descriptor, `name` naming it in messages.
    OutputFile(const std::string &name, int descriptor);
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    const std::string &name() const { return m_name; }
    bool isStream() const { return m_stream >= 0; }

    // What writers that write on their own write to: a stream only ever from its current
    // position onwards, a pending file also at any position (pwrite).
    int descriptor() const;

    // Appends the bytes; throws FileCreateError ("Cannot write file") naming the output.
    void write(std::string_view bytes);
    // Makes room for at least `bytes` in a pending file before the work, or refuses the output
    // (PendingFile::reserve); a stream takes what comes.
    void reserve(std::uint64_t bytes);
    // Writes the bytes at an offset of a pending file, as a header filled in at the end.
    void writeAt(std::uint64_t offset, std::string_view bytes);

    // Puts every pending file in place as PendingFile::commitTogether does; streams are
    // complete already. A signal after the first file took its name ends the program with
    // doneNote on standard error, once all are in place.
    static void commitTogether(std::span<OutputFile *const> outputs, const std::string &doneNote);

private:
    std::string m_name;
    std::unique_ptr<PendingFile> m_pending;
    int m_stream = -1;
};

} // namespace oszibel
