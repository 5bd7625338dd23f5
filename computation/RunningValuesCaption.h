#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace oszibel {

// The picture windows' captions name what they do, the selector's text, the running values
// X and Y and the counter: "Zeichnen von: Art: Sinus; x: 0; y: 0; Zählvariable: 500".
inline constexpr std::string_view ComputingCaptionPrefix = "Rechene von: Art: ";
inline constexpr std::string_view DrawingCaptionPrefix = "Zeichnen von: Art: ";
inline constexpr std::string_view GraphCaptionPrefix = "Graph von: Art: ";
// The picture window following the fields as they change.
inline constexpr std::string_view LiveCaptionPrefix = "Live von: Art: ";

// UTF-8 throughout; the counter comes as its text, since the windows write it differently.
std::string runningValuesCaption(std::string_view prefix, std::string_view selectorText,
                                 std::int32_t x, std::int32_t y, std::string_view counterText);

} // namespace oszibel
