#include "audio/PointLines.h"

#include "curve/TextConversions.h"

#include <algorithm>
#include <utility>

namespace oszibel {

PointLines::PointLines(std::vector<std::string> initialTexts)
    : m_texts(std::move(initialTexts))
{ }

std::string PointLines::text(std::size_t index, std::string_view decimalSeparator) const
{
    if (index < m_texts.size())
        return m_texts[index];
    return pointText(m_points.at(index - m_texts.size()), decimalSeparator);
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

void PointLines::reserveMore(std::size_t points)
{
    const std::size_t needed = m_points.size() + points;
    if (needed <= m_points.capacity())
        return;
    // Lines pile up over many generations: growing by half at least keeps a run of short
    // generations from copying all earlier lines every time, at no more than 36 bytes a line.
    m_points.reserve(std::max(needed, m_points.capacity() + m_points.capacity() / 2));
}

void PointLines::clear()
{
    std::vector<std::string>().swap(m_texts);
    std::vector<PointLine>().swap(m_points);
}

std::size_t PointLines::memoryBytes() const
{
    std::size_t bytes = m_points.capacity() * sizeof(PointLine);
    for (const std::string &text : m_texts)
        bytes += sizeof(std::string) + text.capacity();
    return bytes;
}

} // namespace oszibel
