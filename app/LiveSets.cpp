#include "app/LiveSets.h"

namespace oszibel {

void LiveSets::publish(const std::optional<LiveSet> &set)
{
    if (!set || set == m_current)
        return;
    m_current = set;
    emit changed(*m_current);
}

} // namespace oszibel
