#pragma once

#include "curve/CurveKind.h"
#include "curve/CurveParameters.h"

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
//
// Generations list tens of millions of points and pile up until the memo is clicked, so a
// point line is kept as nothing at all: a generation keeps its kind, its parameter set and the
// running values of every few hundredth point, and a line is computed again from the nearest
// of those when it is shown, by the same counter loop and formulas that made it, with the same
// result to the last bit.
class PointLines
{
public:
    explicit PointLines(std::vector<std::string> initialTexts = {});

    std::size_t count() const { return m_texts.size() + m_pointCount; }

    // "<Counter>  von <Loops> x:<X> y:<Y>", the counter as a general decimal text.
    std::string text(std::size_t index, std::string_view decimalSeparator) const;
    static std::string pointText(const PointLine &point, std::string_view decimalSeparator);

    // The running values of a point, counting the point lines only (not the fixed texts).
    PointLine pointLine(std::size_t point) const;

    // A generation of the audio counter loop for that kind begins; its points follow.
    void beginGeneration(CurveKind kind);
    // The generation's next point, with the running values right after it was computed.
    void append(const CurveParameters &p);

    // Removes every line, the fixed texts too, and gives the memory back.
    void clear();

    // What the lines occupy.
    std::size_t memoryBytes() const;

private:
    // Every this many points of a generation its running values are kept: a line shown costs
    // at most that many formula runs.
    static constexpr std::size_t Spacing = 256;

    struct Checkpoint
    {
        double counter;
        std::int32_t x;
        std::int32_t y;
    };

    struct Generation
    {
        CurveKind kind = CurveKind::None;
        CurveParameters parameters; // as at its first point
        std::size_t first = 0; // its first point's place among all points
        std::size_t count = 0;
        std::vector<Checkpoint> checkpoints; // points 0, Spacing, 2 Spacing, ...
    };

    std::vector<std::string> m_texts;
    std::vector<Generation> m_generations;
    std::size_t m_pointCount = 0;
};

} // namespace oszibel
