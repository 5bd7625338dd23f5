#include "batch/RenderProgress.h"

#include "curve/TextConversions.h"

#include <algorithm>
#include <cmath>
#include <sys/ioctl.h>
#include <unistd.h>

namespace oszibel {

namespace {

// The work has to take this long before the line appears; then it is drawn this often.
constexpr auto QuietStart = std::chrono::seconds(1);
constexpr auto Refresh = std::chrono::milliseconds(250);
// A terminal that does not say how wide it is.
constexpr std::size_t DefaultWidth = 80;

// "0:07", "12:34", "1:02:03".
std::string clock(double seconds)
{
    const auto whole = static_cast<std::uint64_t>(std::max(0.0, std::round(seconds)));
    const std::uint64_t hours = whole / 3600;
    const std::uint64_t minutes = whole / 60 % 60;
    const std::uint64_t rest = whole % 60;
    // Built by appending: "0" + std::string&& trips GCC 12's -Wrestrict at -O3.
    const auto two = [](std::uint64_t value) {
        std::string digits = value < 10 ? "0" : "";
        digits += std::to_string(value);
        return digits;
    };
    if (hours > 0)
        return std::to_string(hours) + ":" + two(minutes) + ":" + two(rest);
    return std::to_string(minutes) + ":" + two(rest);
}

std::size_t terminalWidth(int terminal)
{
    winsize size {};
    if (::ioctl(terminal, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return DefaultWidth;
}

// The characters of a UTF-8 text, which is what a terminal's columns hold.
std::size_t characters(const std::string &text)
{
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Cut to at most `width` characters, never inside one.
std::string cut(std::string text, std::size_t width)
{
    std::size_t seen = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            continue;
        if (seen++ == width) {
            text.resize(at);
            break;
        }
    }
    return text;
}

} // namespace

RenderProgress::RenderProgress(bool show, int terminal)
    : m_show(show)
    , m_terminal(terminal)
    , m_start(std::chrono::steady_clock::now())
{
    if (m_show)
        m_thread = std::thread([this] { run(); });
}

RenderProgress::~RenderProgress()
{
    finish();
}

RenderProgress::Count *RenderProgress::count(std::string label, std::uint64_t total)
{
    if (!m_show)
        return nullptr;
    const std::lock_guard lock(m_mutex);
    return &m_counts.emplace_back(std::move(label), total);
}

void RenderProgress::finish()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

std::string RenderProgress::line(const std::vector<Piece> &pieces, double elapsedSeconds,
                                 std::size_t width)
{
    std::string text;
    double left = -1.0;
    for (const Piece &piece : pieces) {
        if (piece.done >= piece.total)
            continue;
        if (!text.empty())
            text += " · ";
        text += piece.label + " " + groupedIntegerText(piece.done) + " von "
            + groupedIntegerText(piece.total);
        if (piece.done > 0 && piece.secondsSinceStart > 0.0) {
            const double remaining = piece.secondsSinceStart
                * static_cast<double>(piece.total - piece.done) / static_cast<double>(piece.done);
            left = std::max(left, remaining);
        }
    }
    if (text.empty())
        return {};
    text += " · " + clock(elapsedSeconds);
    if (left >= 0.0)
        text += " · noch etwa " + clock(left);
    // A line wider than the terminal would wrap, and could no longer be drawn over.
    return characters(text) < width ? text : cut(text, width > 0 ? width - 1 : 0);
}

std::string RenderProgress::currentLine()
{
    const auto now = std::chrono::steady_clock::now();
    std::vector<Piece> pieces;
    {
        const std::lock_guard lock(m_mutex);
        for (const Count &count : m_counts) {
            const std::uint64_t done = count.m_done.load(std::memory_order_relaxed);
            // A first step whose time is not stored yet counts as not begun.
            const auto startedTicks = count.m_started.load(std::memory_order_relaxed);
            const std::chrono::steady_clock::time_point started {
                std::chrono::steady_clock::duration(startedTicks)};
            const double since = done > 0 && startedTicks != 0
                ? std::chrono::duration<double>(now - started).count()
                : 0.0;
            pieces.push_back({count.m_label, done, count.m_total, since});
        }
    }
    return line(pieces, std::chrono::duration<double>(now - m_start).count(),
                terminalWidth(m_terminal));
}

void RenderProgress::run()
{
    std::unique_lock lock(m_mutex);
    if (m_wake.wait_until(lock, m_start + QuietStart, [this] { return m_stop; }))
        return;
    while (!m_stop) {
        lock.unlock();
        const std::string text = currentLine();
        // Back to the line's start, the text, and away with what a longer line left behind.
        const std::string drawn = "\r" + text + "\033[K";
        const bool written = ::write(m_terminal, drawn.data(), drawn.size()) > 0;
        lock.lock();
        m_drawn = m_drawn || written;
        m_wake.wait_for(lock, Refresh, [this] { return m_stop; });
    }
    if (m_drawn) {
        constexpr std::string_view Clear = "\r\033[K";
        if (::write(m_terminal, Clear.data(), Clear.size()) < 0) { }
    }
}

} // namespace oszibel
