#pragma once

#include "curve/Color.h"

#include <span>
#include <string_view>

namespace oszibel {

// A colour name that the colour fields accept and that colour texts are written with.
struct ColorName
{
    std::string_view name;
    Color value;
};

// Every named colour, searched front to back in both directions: a name finds its value
// regardless of case, a value finds the first row that holds it.
std::span<const ColorName> colorNames();

} // namespace oszibel
