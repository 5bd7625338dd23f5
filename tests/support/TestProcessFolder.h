#pragma once

#include <filesystem>
#include <unistd.h>

namespace oszibel::testing {

// Every test process works in a folder of its own under the system's temporary folder, which
// is also its home and holds its desktop folders (configuration, cache, data, state, runtime).
// A test, or a fault in the code it tests, that writes to a relative name, into the home or
// into the desktop's folders writes there and never into the build tree or the user's files;
// and nothing one run leaves behind is found by the next. ctest runs each test in a process
// of its own, so each test has its own folder.
//
// main() makes it before anything else and removes it, with whatever is in it, after the
// tests. A death test's child, which ends without returning to main(), leaves it alone.
class TestProcessFolder
{
public:
    TestProcessFolder();
    ~TestProcessFolder();
    TestProcessFolder(const TestProcessFolder &) = delete;
    TestProcessFolder &operator=(const TestProcessFolder &) = delete;

    const std::filesystem::path &path() const { return m_path; }

private:
    std::filesystem::path m_path;
    std::filesystem::path m_previous;
    pid_t m_owner;
};

} // namespace oszibel::testing
