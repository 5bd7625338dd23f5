#pragma once

#include "curve/CurveKind.h"
#include "curve/CurveParameters.h"

#include <QObject>

#include <optional>

namespace oszibel {

// A parameter set as the next command would take it from the fields, with its curve kind:
// what a live window shows while the user types. Running values are 0 and KindChanged is
// false, so two sets are equal when they draw and sound the same.
struct LiveSet
{
    CurveKind kind = CurveKind::None;
    CurveParameters parameters;

    // The set as a command starts from it: running values at 0, the change of kind taken in.
    static LiveSet of(CurveKind kind, const CurveParameters &parameters);

    bool operator==(const LiveSet &) const = default;
};

// Tells the live windows of every change of the fields that gives a new valid set: typed,
// pasted, stepped, loaded, reset or a switch of kind. A change that gives no set (a text that
// does not convert, a selector that names no kind) is not told, so the last set stays; nor is
// one that gives the set already told. The control window publishes, the live windows listen.
class LiveSets : public QObject
{
    Q_OBJECT

public:
    // The last set told, if any.
    const std::optional<LiveSet> &current() const { return m_current; }

    void publish(const std::optional<LiveSet> &set);

signals:
    void changed(const oszibel::LiveSet &set);

private:
    std::optional<LiveSet> m_current;
};

} // namespace oszibel
