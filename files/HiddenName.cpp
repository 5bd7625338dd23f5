#include "files/HiddenName.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <sys/random.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace oszibel {

namespace {

constexpr std::string_view Prefix = ".oszibel-";
constexpr std::string_view SteppedAsideEnding = "-alt";
constexpr std::string_view Letters
    = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t RandomLength = 6;

// When the process started, in clock ticks since boot: the 22nd field of its stat line, counted
// after the name in parentheses, which may itself hold blanks and parentheses.
std::optional<unsigned long long> startTicks(const std::string &statPath)
{
    std::ifstream file(statPath);
    const std::string line((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    const auto nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos)
        return std::nullopt;
    std::istringstream fields(line.substr(nameEnd + 1));
    std::string field;
    // The fields after the name are the 3rd onwards.
    for (int number = 3; number <= 22; ++number) {
        if (!(fields >> field))
            return std::nullopt;
    }
    unsigned long long ticks = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), ticks);
    if (error != std::errc() || end != field.data() + field.size())
        return std::nullopt;
    return ticks;
}

// The machine's name as it may stand in a file name.
std::string hostPart()
{
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
        return "localhost";
    std::string host(name);
    for (char &c : host) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
            || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        if (!plain)
            c = '_';
    }
    return host;
}

struct Owner
{
    pid_t pid = 0;
    std::string host;
    std::optional<unsigned long long> start;
    std::string text;
};

// Worked out again in a child process after fork(), whose names are its own.
const Owner &currentOwner()
{
    static std::mutex mutex;
    static Owner owner;
    const std::lock_guard lock(mutex);
    if (owner.pid != ::getpid()) {
        owner.pid = ::getpid();
        owner.host = hostPart();
        owner.start = startTicks("/proc/self/stat");
        owner.text = owner.host + "-" + std::to_string(owner.pid) + "-"
            + std::to_string(owner.start.value_or(0));
    }
    return owner;
}

std::string randomLetters()
{
    unsigned char random[RandomLength] = {};
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
        // Without the kernel's randomness the clock still varies enough: a name that exists is
        // only tried again.
        const auto seed = static_cast<unsigned long long>(
            std::chrono::steady_clock::now().time_since_epoch().count());
        for (std::size_t i = 0; i < sizeof random; ++i)
            random[i] = static_cast<unsigned char>(seed >> (8 * i));
    }
    std::string letters;
    for (const unsigned char r : random)
        letters += Letters[r % Letters.size()];
    return letters;
}

std::optional<unsigned long long> number(std::string_view text)
{
    unsigned long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Splits the last "-<part>" off text.
std::optional<std::string_view> takeLastPart(std::string_view &text)
{
    const auto dash = text.rfind('-');
    if (dash == std::string_view::npos)
        return std::nullopt;
    const std::string_view part = text.substr(dash + 1);
    text = text.substr(0, dash);
    return part;
}

// Whether this process has looked through the folder a moment ago: outputs side by side pay for
// a folder of many files once, while a window's save an hour later looks again. A folder is
// told by its device, inode and time of birth, so that one made anew under a used inode is looked
// through again; where the file system keeps no time of birth, every time.
bool lookedThroughJustNow(int folderFd)
{
    struct statx status
    { };
    if (::statx(folderFd, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &status) != 0
        || (status.stx_mask & STATX_BTIME) == 0)
        return false;
    using Folder
        = std::tuple<std::uint32_t, std::uint32_t, std::uint64_t, std::int64_t, std::uint32_t>;
    constexpr auto Moment = std::chrono::seconds(10);
    static std::mutex mutex;
    static std::map<Folder, std::chrono::steady_clock::time_point> lookedThrough;
    const std::lock_guard lock(mutex);
    const auto now = std::chrono::steady_clock::now();
    std::erase_if(lookedThrough, [&](const auto &entry) { return now - entry.second > Moment; });
    return !lookedThrough
                .try_emplace({status.stx_dev_major, status.stx_dev_minor, status.stx_ino,
                              status.stx_btime.tv_sec, status.stx_btime.tv_nsec},
                             now)
                .second;
}

} // namespace

const std::string &HiddenName::owner()
{
    return currentOwner().text;
}

std::string HiddenName::fresh(const std::string &folder)
{
    return folder + "/" + std::string(Prefix) + owner() + "-" + randomLetters();
}

std::string HiddenName::freshSteppedAside(const std::string &folder)
{
    return fresh(folder) + std::string(SteppedAsideEnding);
}

std::string HiddenName::pattern(const std::string &folder)
{
    return folder + "/" + std::string(Prefix) + owner() + "-" + std::string(RandomLength, 'X');
}

bool HiddenName::isLeftoverOfEndedRun(std::string_view name)
{
    if (!name.starts_with(Prefix))
        return false;
    std::string_view rest = name.substr(Prefix.size());
    const auto random = takeLastPart(rest);
    const auto start = takeLastPart(rest);
    const auto pid = takeLastPart(rest);
    if (!random || !start || !pid || random->size() != RandomLength
        || random->find_first_not_of(Letters) != std::string_view::npos)
        return false;
    const auto startValue = number(*start);
    const auto pidValue = number(*pid);
    const Owner &self = currentOwner();
    // Without its own start time the process cannot judge another's (no /proc).
    if (!startValue || !pidValue || rest != self.host || !self.start || *pidValue == 0
        || *pidValue > static_cast<unsigned long long>(INT_MAX))
        return false;
    const std::string statPath = "/proc/" + std::to_string(*pidValue) + "/stat";
    if (::access(statPath.c_str(), F_OK) != 0)
        return errno == ENOENT;
    // The id lives on in another process if the start differs; one whose line cannot be read
    // is taken to be the owner.
    const auto running = startTicks(statPath);
    return running && *running != *startValue;
}

void HiddenName::removeLeftovers(const std::string &folder)
{
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return;
    if (lookedThroughJustNow(folderFd)) {
        ::close(folderFd);
        return;
    }
    DIR *entries = ::fdopendir(folderFd);
    if (entries == nullptr) {
        ::close(folderFd);
        return;
    }
    while (const dirent *entry = ::readdir(entries)) {
        if (!isLeftoverOfEndedRun(entry->d_name))
            continue;
        struct stat leftover
        { };
        if (::fstatat(folderFd, entry->d_name, &leftover, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISREG(leftover.st_mode))
            ::unlinkat(folderFd, entry->d_name, 0);
    }
    ::closedir(entries);
}

} // namespace oszibel
