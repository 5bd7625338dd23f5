#pragma once

#include <cstdint>

namespace oszibel {

// A colour in the program's 32-bit encoding: 0x00BBGGRR for an RGB colour (red in the
// lowest byte), 0xFF0000nn for system colour nn, and the two special values below.
using Color = std::uint32_t;

inline constexpr Color ColorBlack = 0x00000000;
inline constexpr Color ColorWhite = 0x00FFFFFF;
inline constexpr Color ColorNone = 0x1FFFFFFF;
inline constexpr Color ColorDefault = 0x20000000;
inline constexpr Color SystemColorFlag = 0xFF000000;

} // namespace oszibel
