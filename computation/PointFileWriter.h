#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace oszibel {

// Writes the point file: one signed decimal integer per line, each line ending in CR LF,
// nothing else. Lines are collected in a buffer and written in large blocks. Every failure is
// the InOutError for the system's reason. The file is closed whenever the writer goes away,
// with every line written so far in it. A file that could not be written whole (a full disk)
// is removed, so that a failed picture does not leave the disk full.
class PointFileWriter
{
public:
    // Creates the file, or empties it when it exists.
    explicit PointFileWriter(const std::string &path);
    // Writes into a file that is already open, from its current position; the caller's
    // descriptor stays open (a file that only takes its name once complete).
    explicit PointFileWriter(int descriptor);
    ~PointFileWriter();
    PointFileWriter(const PointFileWriter &) = delete;
    PointFileWriter &operator=(const PointFileWriter &) = delete;

    void writeLine(std::int64_t value);
    // Writes what is still buffered and closes the file.
    void close();

private:
    void writeBuffer();
    // Closes and removes the file after a failed write.
    void discard();

    std::string m_path;
    int m_fd = -1;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_used = 0;
};

} // namespace oszibel
