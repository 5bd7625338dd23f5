#pragma once

#include "curve/CurveFormulas.h"

#include <array>

// The formula sets by name, for the curve tests that run through all of them.
namespace oszibel::testing {

inline constexpr std::array AllFormulaSets
    = {FormulaSet::Audio, FormulaSet::Graph, FormulaSet::Picture};

inline const char *formulaSetName(FormulaSet set)
{
    switch (set) {
    case FormulaSet::Audio:
        return "audio";
    case FormulaSet::Graph:
        return "graph";
    case FormulaSet::Picture:
        return "picture";
    }
    return "?";
}

} // namespace oszibel::testing
