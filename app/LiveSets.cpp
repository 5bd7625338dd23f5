/*
 * Normalises parameter sets and passes on only those that differ from the last.
 */
#include "app/LiveSets.h"

namespace oszibel {

LiveSet LiveSet::of(CurveKind kind, const CurveParameters &parameters)
{
    LiveSet set {kind, parameters};
    set.parameters.Counter = 0.0;
    set.parameters.X = 0;
    set.parameters.Y = 0;
    set.parameters.KindChanged = false;
    return set;
}

void LiveSets::publish(const std::optional<LiveSet> &set)
{
    if (!set || set == m_current)
        return;
    // Stored first, so listeners that call current() get the new set.
    m_current = set;
    emit changed(*m_current);
}

} // namespace oszibel
