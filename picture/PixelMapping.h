#pragma once

#include "curve/CurveKind.h"

#include <cstdint>

namespace oszibel {

struct PixelPosition
{
    std::int64_t column = 0;
    std::int64_t row = 0;

    bool operator==(const PixelPosition &) const = default;
};

// Where a curve point lands on an image of the given size. Rows count downwards and y is not
// inverted. "Lissajou" and "modulierter Sinus" are centred on the image's middle; "Sinus" has
// x = t and starts at the left edge, shifted right by the counter's half bound.
class PixelMapping
{
public:
    PixelMapping(CurveKind kind, int imageWidth, int imageHeight, std::int32_t halfBound);

    PixelPosition operator()(std::int64_t x, std::int64_t y) const
    {
        return {x + m_columnOffset, y + m_rowOffset};
    }

private:
    std::int64_t m_columnOffset;
    std::int64_t m_rowOffset;
};

// round(size / 2) with halves to the even neighbour: 1017 gives 508, 779 gives 390.
std::int64_t middleOf(int size);

} // namespace oszibel
