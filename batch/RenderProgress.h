#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace oszibel {

// The one line of progress that a long render shows on a terminal: what is done of each piece
// of work under way, the time gone and an estimate of the time left, rewritten in place a few
// times a second and cleared when the render ends, however it ends. It appears only once the
// work has taken a second, so that quick renders show nothing, and never where standard error
// is not a terminal: a script that reads it sees nothing of it.
//
// The counts are atomics that the working threads add to as they go; the line is drawn by a
// thread of its own, so the work never waits for the terminal.
class RenderProgress
{
public:
    // A piece of work: `label` counted up to `total`, "Punkte 1.234.567 von 10.000.000".
    class Count
    {
    public:
        Count(std::string label, std::uint64_t total)
            : m_label(std::move(label))
            , m_total(total)
        { }
        void add(std::uint64_t amount = 1)
        {
            // The pace of a piece counts from its first step, not from when it was planned.
            if (m_done.fetch_add(amount, std::memory_order_relaxed) == 0)
                m_started.store(std::chrono::steady_clock::now().time_since_epoch().count(),
                                std::memory_order_relaxed);
        }

    private:
        friend class RenderProgress;
        std::string m_label;
        std::uint64_t m_total;
        std::atomic<std::uint64_t> m_done {0};
        std::atomic<std::chrono::steady_clock::rep> m_started {0};
    };

    // Shows the line on the descriptor `terminal` when `show`; otherwise counts go nowhere.
    RenderProgress(bool show, int terminal);
    ~RenderProgress();
    RenderProgress(const RenderProgress &) = delete;
    RenderProgress &operator=(const RenderProgress &) = delete;

    // Whether the line can appear.
    bool shown() const { return m_show; }

    // A new piece of work, whose count lives as long as the progress; none where the line
    // cannot appear, so that a render whose progress nobody sees pays nothing for counting.
    Count *count(std::string label, std::uint64_t total);

    // Clears the line (when it was drawn) and draws no more.
    void finish();

    // The line for these counts, at most `width` characters: the counts not yet complete, the
    // elapsed time and the time left, which the slowest count under way needs at its pace so
    // far.
    struct Piece
    {
        std::string label;
        std::uint64_t done = 0;
        std::uint64_t total = 0;
        double secondsSinceStart = 0.0; // of this piece, from its first step
    };
    static std::string line(const std::vector<Piece> &pieces, double elapsedSeconds,
                            std::size_t width);

private:
    void run();
    std::string currentLine();

    bool m_show;
    int m_terminal;
    std::chrono::steady_clock::time_point m_start;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_drawn = false;
    std::deque<Count> m_counts;
    std::thread m_thread;
};

} // namespace oszibel
