#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace oszibel {

// Reads the point file back, one integer per line, in large blocks. Blanks and line ends
// before a number are skipped; a number that is not a whole 32-bit value is "Invalid numeric
// input", and a file that ends before the number "Read beyond end of file". Every other
// failure is the InOutError for the system's reason.
class PointFileReader
{
public:
    explicit PointFileReader(const std::string &path);
    ~PointFileReader();
    PointFileReader(const PointFileReader &) = delete;
    PointFileReader &operator=(const PointFileReader &) = delete;

    // Reads one integer, then skips the rest of its line.
    std::int32_t readLine();
    void close();

private:
    bool fill(std::size_t wanted);
    void skipBlanks();
    void skipRestOfLine();

    int m_fd = -1;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    bool m_atEnd = false;
};

} // namespace oszibel
