#pragma once

#include <cstring>
#include <fstream>
#include <string>

namespace oszibel::bench {

// A field of /proc/self/status in KiB ("VmRSS" the resident memory now, "VmHWM" the most it
// ever was); -1 where the kernel gives none.
inline long processStatusKib(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
            return std::stol(line.substr(length + 1));
    }
    return -1;
}

} // namespace oszibel::bench
