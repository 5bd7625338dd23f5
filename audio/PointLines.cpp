/*
 * Serves memo lines by index, fixed texts first, and rebuilds a point line from kept checkpoints
 * instead of storing it. beginGeneration() opens a record, append() extends the last one, and
 * text() reads back through pointLine() and pointText(). The records lie end to end in point
 * order, which the search in pointLine() depends on.
 */
#include "audio/PointLines.h"

#include "curve/CounterLoop.h"
#include "curve/CurvePointBlock.h"
#include "curve/TextConversions.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace oszibel {

PointLines::PointLines(std::vector<std::string> initialTexts)
    : m_texts(std::move(initialTexts))
{ }

std::string PointLines::text(std::size_t index, std::string_view decimalSeparator) const
{
    if (index < m_texts.size())
        return m_texts[index];
    return pointText(pointLine(index - m_texts.size()), decimalSeparator);
}

std::string PointLines::pointText(const PointLine &point, std::string_view decimalSeparator)
{
    std::string line = generalDecimalText(point.counter, decimalSeparator);
    line += "  von ";
    line += integerText(point.loops);
    line += " x:";
    line += integerText(point.x);
    line += " y:";
    line += integerText(point.y);
    return line;
}

PointLine PointLines::pointLine(std::size_t point) const
{
    if (point >= m_pointCount)
        throw std::out_of_range("no such point line");
    // The last generation that begins at or before the point holds it.
    const auto after = std::upper_bound(
        m_generations.begin(), m_generations.end(), point,
        [](std::size_t index, const Generation &generation) { return index < generation.first; });
    // There is a predecessor: the first generation starts at point 0, and a last one still without
    // points starts at m_pointCount, past any index let through above.
    const Generation &generation = *std::prev(after);
    const std::size_t inGeneration = point - generation.first;
    // Point 600 of a generation uses checkpoint 2, taken at point 512, and replays 88 lines from
    // there.
    const Checkpoint &checkpoint = generation.checkpoints[inGeneration / Spacing];
    CurveParameters p = generation.parameters;
    p.Counter = checkpoint.counter;
    p.X = checkpoint.x;
    p.Y = checkpoint.y;
    // The loop's own steps: the counter is a running sum, rounded at every step. A step whose
    // point the fade left out made no line. The points are those of the loop's own path.
    CurvePointBlock block(generation.kind, p, FormulaSet::Audio);
    for (std::size_t lines = inGeneration % Spacing; lines > 0;) {
        advanceCounter(p);
        if (block.computeRunningPoint(p))
            --lines;
    }
    return {p.Counter, p.Loops, p.X, p.Y};
}

void PointLines::beginGeneration(CurveKind kind)
{
    // A generation that failed before its first point leaves nothing to show.
    if (m_generations.empty() || m_generations.back().count > 0)
        m_generations.emplace_back();
    Generation &generation = m_generations.back();
    // The reset matters when an empty record is reused; so at most one record is empty, and it is
    // the last.
    generation = Generation {};
    generation.kind = kind;
    generation.first = m_pointCount;
}

void PointLines::append(const CurveParameters &p)
{
    if (m_generations.empty())
        throw std::logic_error("a point line without a generation");
    Generation &generation = m_generations.back();
    if (generation.count == 0)
        generation.parameters = p;
    // Tested before the count rises, so points 0, 256 and 512 each leave a checkpoint and the
    // division in pointLine() finds its entry.
    if (generation.count % Spacing == 0)
        generation.checkpoints.push_back({p.Counter, p.X, p.Y});
    ++generation.count;
    ++m_pointCount;
}

void PointLines::clear()
{
    // Swapping with an empty temporary releases the storage; the vector's own clear() would keep
    // its capacity.
    std::vector<std::string>().swap(m_texts);
    std::vector<Generation>().swap(m_generations);
    m_pointCount = 0;
}

std::size_t PointLines::memoryBytes() const
{
    // Capacity rather than size, because reserved room takes memory too.
    std::size_t bytes = m_generations.capacity() * sizeof(Generation);
    for (const Generation &generation : m_generations)
        bytes += generation.checkpoints.capacity() * sizeof(Checkpoint);
    for (const std::string &text : m_texts)
        bytes += sizeof(std::string) + text.capacity();
    return bytes;
}

} // namespace oszibel
