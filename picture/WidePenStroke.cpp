/*
 * Turns lines into horizontal runs as wide as the pen in two phases: addLine sets a bit for each
 * line pixel inside the image and widens a box around the centres, and paint later sweeps the rows
 * near that box twice, downwards and then upwards. In each row reach notes where disc spans start
 * and how far they go, and fillRuns joins them, hands them to the callback and leaves m_runEnd
 * clear for the next row. The disc, the margin and the row layout depend on the pen width, so
 * setPenWidth drops the marks and the next addLine allocates them anew.
 */
#include "picture/WidePenStroke.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace oszibel {

namespace {

// Starting values for the max and min in mark, so that the first real row replaces them.
constexpr int NoneAbove = std::numeric_limits<int>::min();
constexpr int NoneBelow = std::numeric_limits<int>::max();
constexpr std::size_t BitsPerWord = 64;

} // namespace

WidePenStroke::WidePenStroke(int imageWidth, int imageHeight)
    : m_width(imageWidth)
    , m_height(imageHeight)
{
    setPenWidth(1);
}

void WidePenStroke::setPenWidth(int width)
{
    m_penWidth = std::max(width, 1);
    const int w = m_penWidth;
    const double centre = (w - 1) / 2.0;
    const double radiusSquared = (w / 2.0) * (w / 2.0);
    // For width 4 the centre is 1.5 and the top row is dy = -1. Row 0 lies 1.5 from the centre, so
    // halfSpan is sqrt(4 - 2.25), about 1.32, and pixels 1 to 2 are stored as 0 to 1; row 1 covers
    // 0 to 3, stored as -1 to 2. Columns take the same shift as rows because the disc is
    // symmetric.
    m_discTop = -((w - 1) / 2);
    m_disc.assign(static_cast<std::size_t>(w), Span {0, -1});
    for (int row = 0; row < w; ++row) {
        // Exact despite the square root: the radicand is a multiple of a quarter, so its root
        // is a whole or half number or lies well away from one.
        const double rowOffset = row - centre;
        const double halfSpan = std::sqrt(std::max(0.0, radiusSquared - rowOffset * rowOffset));
        const int from = static_cast<int>(std::ceil(centre - halfSpan));
        const int to = static_cast<int>(std::floor(centre + halfSpan));
        if (from <= to)
            m_disc[static_cast<std::size_t>(row)] = {from + m_discTop, to + m_discTop};
    }
    m_margin = w / 2 + 1;
    m_columns = static_cast<std::size_t>(m_width) + 2 * static_cast<std::size_t>(m_margin);
    // Rounded up to whole words: an image 100 wide with a pen of 4 has margin 3, 106 columns and 2
    // words per row.
    m_wordsPerRow = (m_columns + BitsPerWord - 1) / BitsPerWord;
    m_marks.clear();
    m_nearestAbove.clear();
    m_nearestBelow.clear();
    m_left = m_top = 0;
    m_right = m_bottom = -1;
}

// x must not be less than -m_margin, or the sum turns negative and wraps to a huge index.
inline std::size_t WidePenStroke::column(std::int64_t x) const
{
    return static_cast<std::size_t>(x + m_margin);
}

inline bool WidePenStroke::marked(std::size_t column, int row) const
{
    const std::uint64_t word
        = m_marks[static_cast<std::size_t>(row) * m_wordsPerRow + column / BitsPerWord];
    return ((word >> (column % BitsPerWord)) & 1u) != 0;
}

inline void WidePenStroke::mark(std::int64_t x, std::int64_t y)
{
    const std::size_t c = column(x);
    if (y < 0) {
        m_nearestAbove[c] = std::max(m_nearestAbove[c], static_cast<int>(y));
    } else if (y >= m_height) {
        m_nearestBelow[c] = std::min(m_nearestBelow[c], static_cast<int>(y));
    } else {
        m_marks[static_cast<std::size_t>(y) * m_wordsPerRow + c / BitsPerWord] |= std::uint64_t {1}
            << (c % BitsPerWord);
    }
}

void WidePenStroke::addLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1)
{
    // Taken only when a wide pen draws, and then for the whole image at once.
    if (m_nearestAbove.empty()) {
        m_marks.assign(static_cast<std::size_t>(m_height) * m_wordsPerRow, 0);
        m_nearestAbove.assign(m_columns, NoneAbove);
        m_nearestBelow.assign(m_columns, NoneBelow);
    }
    const PixelBox box = centres();
    bool marked = false;
    rasterLine(x0, y0, x1, y1, box, [this, &marked](std::int64_t x, std::int64_t y) {
        mark(x, y);
        marked = true;
    });
    // A line can miss the box altogether; its cut ends may then come out reversed and would spoil
    // the union below and the test in empty().
    if (!marked)
        return;
    // The line's pixels lie between its ends, and those in the box between its cut ends.
    const std::int64_t left = std::max(std::min(x0, x1), box.left);
    const std::int64_t right = std::min(std::max(x0, x1), box.right);
    const std::int64_t top = std::max(std::min(y0, y1), box.top);
    const std::int64_t bottom = std::min(std::max(y0, y1), box.bottom);
    if (empty()) {
        m_left = left;
        m_right = right;
        m_top = top;
        m_bottom = bottom;
    } else {
        m_left = std::min(m_left, left);
        m_right = std::max(m_right, right);
        m_top = std::min(m_top, top);
        m_bottom = std::max(m_bottom, bottom);
    }
}

inline void WidePenStroke::reach(std::size_t column, int dy)
{
    const Span span = m_disc[static_cast<std::size_t>(dy - m_discTop)];
    if (span.from > span.to)
        return;
    const int x = static_cast<int>(column) - m_margin;
    const int from = std::max(x + span.from, 0);
    const int to = std::min(x + span.to, m_width - 1);
    if (from > to)
        return;
    // Spans are kept by their first column, and of those that start together only the longest
    // matters.
    int &end = m_runEnd[static_cast<std::size_t>(from)];
    end = std::max(end, to);
}

void WidePenStroke::fillRuns(int row, const std::function<void(int, int, int)> &fill)
{
    // The disc reaches as far left and right as it does up and down, so this range holds every
    // start that reach can have stored. An entry left out would survive into the next row.
    const int paintFrom = static_cast<int>(std::max<std::int64_t>(m_left + m_discTop, 0));
    const int paintTo = static_cast<int>(
        std::min<std::int64_t>(m_right + m_discTop + m_penWidth - 1, m_width - 1));
    int start = -1;
    int end = -2;
    for (int x = paintFrom; x <= paintTo; ++x) {
        int &reachesTo = m_runEnd[static_cast<std::size_t>(x)];
        if (reachesTo < 0)
            continue;
        // Runs that overlap or touch are joined: 2 to 4 and 5 to 7 become 2 to 7. With end at -2,
        // the first start found opens a run even in column 0.
        if (x > end + 1) {
            if (start >= 0)
                fill(row, start, end);
            start = x;
            end = reachesTo;
        } else {
            end = std::max(end, reachesTo);
        }
        reachesTo = -1;
    }
    if (start >= 0)
        fill(row, start, end);
}

void WidePenStroke::paint(const std::function<void(int row, int from, int to)> &fill)
{
    if (empty())
        return;
    const int discBottom = m_discTop + m_penWidth - 1;
    const int rowFrom = static_cast<int>(std::max<std::int64_t>(m_top + m_discTop, 0));
    const int rowTo = static_cast<int>(std::min<std::int64_t>(m_bottom + discBottom, m_height - 1));
    const std::size_t firstColumn = column(m_left);
    const std::size_t lastColumn = column(m_right);
    // Only new entries get -1 here; on later calls the old ones hold it already, since fillRuns
    // resets what it reads.
    m_runEnd.resize(static_cast<std::size_t>(m_width), -1);
    m_nearest.resize(m_columns);

    // Rows run downwards with the centres on or above them, then upwards with those below.
    std::copy(m_nearestAbove.begin() + static_cast<std::ptrdiff_t>(firstColumn),
              m_nearestAbove.begin() + static_cast<std::ptrdiff_t>(lastColumn) + 1,
              m_nearest.begin() + static_cast<std::ptrdiff_t>(firstColumn));
    for (int row = rowFrom; row <= rowTo; ++row) {
        for (std::size_t c = firstColumn; c <= lastColumn; ++c) {
            // The mark is taken in before the reach, so a centre on this very row counts here,
            // with dy 0. NoneAbove is tested first because subtracting it from a row would
            // overflow int.
            if (marked(c, row))
                m_nearest[c] = row;
            if (m_nearest[c] != NoneAbove && row - m_nearest[c] <= discBottom)
                reach(c, row - m_nearest[c]);
        }
        fillRuns(row, fill);
    }
    std::copy(m_nearestBelow.begin() + static_cast<std::ptrdiff_t>(firstColumn),
              m_nearestBelow.begin() + static_cast<std::ptrdiff_t>(lastColumn) + 1,
              m_nearest.begin() + static_cast<std::ptrdiff_t>(firstColumn));
    for (int row = rowTo; row >= rowFrom; --row) {
        for (std::size_t c = firstColumn; c <= lastColumn; ++c) {
            // Tested before this row's own mark is taken in, so dy is at most -1. For width 4
            // m_discTop is -1, and only a centre directly below the row still reaches it.
            if (m_nearest[c] != NoneBelow && row - m_nearest[c] >= m_discTop)
                reach(c, row - m_nearest[c]);
            if (marked(c, row))
                m_nearest[c] = row;
        }
        fillRuns(row, fill);
    }
    forgetCentres();
}

void WidePenStroke::forgetCentres()
{
    const std::size_t firstColumn = column(m_left);
    const std::size_t lastColumn = column(m_right);
    const auto firstRow = static_cast<std::size_t>(std::max<std::int64_t>(m_top, 0));
    // Kept signed: when all centres lie above the image, m_bottom is negative and the loop must
    // not run.
    const auto lastRow = std::min<std::int64_t>(m_bottom, m_height - 1);
    for (std::size_t row = firstRow; static_cast<std::int64_t>(row) <= lastRow; ++row) {
        const auto words = m_marks.begin() + static_cast<std::ptrdiff_t>(row * m_wordsPerRow);
        // Whole words are cleared; bits in them that belong to columns outside the box are zero
        // anyway.
        std::fill(words + static_cast<std::ptrdiff_t>(firstColumn / BitsPerWord),
                  words + static_cast<std::ptrdiff_t>(lastColumn / BitsPerWord) + 1, 0);
    }
    std::fill(m_nearestAbove.begin() + static_cast<std::ptrdiff_t>(firstColumn),
              m_nearestAbove.begin() + static_cast<std::ptrdiff_t>(lastColumn) + 1, NoneAbove);
    std::fill(m_nearestBelow.begin() + static_cast<std::ptrdiff_t>(firstColumn),
              m_nearestBelow.begin() + static_cast<std::ptrdiff_t>(lastColumn) + 1, NoneBelow);
    m_left = m_top = 0;
    m_right = m_bottom = -1;
}

} // namespace oszibel
