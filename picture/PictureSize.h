#pragma once

namespace oszibel {

// The picture window's and the graph window's image, and the command-line picture unless
// another size is asked for.
inline constexpr int PictureWidth = 1009;
inline constexpr int PictureHeight = 753;

} // namespace oszibel
