/*
 * Builds a caption by appending to a copy of the prefix: integerText turns x and y into digits,
 * while the counter text goes in exactly as the caller formatted it.
 */
#include "computation/RunningValuesCaption.h"

#include "curve/TextConversions.h"

namespace oszibel {

std::string runningValuesCaption(std::string_view prefix, std::string_view selectorText,
                                 std::int32_t x, std::int32_t y, std::string_view counterText)
{
    std::string caption(prefix);
    caption += selectorText;
    caption += "; x: ";
    caption += integerText(x);
    caption += "; y: ";
    caption += integerText(y);
    caption += "; Zählvariable: ";
    caption += counterText;
    return caption;
}

} // namespace oszibel
