#include "picture/PixelMapping.h"

namespace oszibel {

std::int64_t middleOf(int size)
{
    const std::int64_t half = size / 2;
    // An odd size lies halfway between two integers; the even one wins.
    const bool halfway = size % 2 != 0;
    if (halfway && half % 2 != 0)
        return size > 0 ? half + 1 : half - 1;
    return half;
}

PixelMapping::PixelMapping(CurveKind kind, int imageWidth, int imageHeight, std::int32_t halfBound)
    : m_columnOffset(kind == CurveKind::Sinus ? halfBound : middleOf(imageWidth))
    , m_rowOffset(middleOf(imageHeight))
{ }

} // namespace oszibel
