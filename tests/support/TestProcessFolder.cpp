/*
 * Builds a private directory tree for the test process: the constructor makes a uniquely named
 * folder, points the home and XDG variables at subfolders of it and moves the working directory
 * there, and the destructor moves back and deletes the tree. A failed setup step that goes through
 * giveUp aborts the process, while errors during removal are ignored.
 */
#include "tests/support/TestProcessFolder.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace oszibel::testing {

namespace {

[[noreturn]] void giveUp(const char *what)
{
    std::perror(what);
    std::abort();
}

// A folder for the user alone, as the desktop's base directory rules want the runtime folder.
std::string madeFolder(const std::filesystem::path &path)
{
    if (::mkdir(path.c_str(), 0700) != 0)
        giveUp(path.c_str());
    return path.string();
}

} // namespace

TestProcessFolder::TestProcessFolder()
    : m_previous(std::filesystem::current_path())
    , m_owner(::getpid())
{
    std::string pattern = (std::filesystem::temp_directory_path() / "oszibel-tests-XXXXXX");
    // mkdtemp replaces the six X in place, so pattern holds the real name after this call and not
    // before.
    if (::mkdtemp(pattern.data()) == nullptr)
        giveUp("mkdtemp");
    m_path = pattern;
    const struct
    {
        const char *variable;
        const char *folder;
    } homes[] = {
        {"HOME", "home"},          {"XDG_CONFIG_HOME", "config"}, {"XDG_CACHE_HOME", "cache"},
        {"XDG_DATA_HOME", "data"}, {"XDG_STATE_HOME", "state"},   {"XDG_RUNTIME_DIR", "runtime"},
    };
    for (const auto &home : homes)
        ::setenv(home.variable, madeFolder(m_path / home.folder).c_str(), 1);
    std::filesystem::current_path(m_path);
}

TestProcessFolder::~TestProcessFolder()
{
    if (::getpid() != m_owner)
        return;
    std::error_code ignored;
    std::filesystem::current_path(m_previous, ignored);
    // A test of a write-protected folder may have left one behind.
    for (auto entry = std::filesystem::recursive_directory_iterator(m_path, ignored);
         entry != std::filesystem::recursive_directory_iterator(); entry.increment(ignored)) {
        // permissions follows symbolic links, so a link would change its target outside the
        // folder. Adding the rights before increment descends lets the walk enter a locked
        // directory.
        if (entry->is_directory(ignored) && !entry->is_symlink(ignored))
            std::filesystem::permissions(entry->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(m_path, ignored);
}

} // namespace oszibel::testing
