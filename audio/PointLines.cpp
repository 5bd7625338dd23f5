#include "PointLines.h"

#include "TextConversions.h"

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
    m_points.reserve(m_points.size() + points);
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
