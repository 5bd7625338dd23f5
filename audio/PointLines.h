#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace oszibel {

// The running values right after a point was computed, as an audio window lists them.
struct PointLine
{
    double counter;
    std::int32_t loops; // already halved by the counter start: the counter's end value
    std::int32_t x;
    std::int32_t y;
};

// The lines of an audio window's memo: a few fixed texts at the top (only at start; a click
// removes everything and only point lines are added after that), then one line per point.
// Generations can list millions of points, so a point line is kept as its numbers and only
// turned into text when it is shown.
class PointLines
{
public:
    explicit PointLines(std::vector<std::string> initialTexts = {});

    std::size_t count() const { return m_texts.size() + m_points.size(); }

    // "<Counter>  von <Loops> x:<X> y:<Y>", the counter as a general decimal text.
    std::string text(std::size_t index, std::string_view decimalSeparator) const;
    static std::string pointText(const PointLine &point, std::string_view decimalSeparator);

    void append(const PointLine &point) { m_points.push_back(point); }

    // Room for that many more points in one step, so a generation grows the storage once.
    void reserveMore(std::size_t points);

    // Removes every line, the fixed texts too, and gives the memory back.
    void clear();

    // What the lines occupy, reserved room included.
    std::size_t memoryBytes() const;

private:
    std::vector<std::string> m_texts;
    std::vector<PointLine> m_points;
};

} // namespace oszibel
