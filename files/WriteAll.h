#pragma once

#include <string_view>

namespace oszibel {

// Writes every byte to the descriptor from its current position: 0, or the errno of the write
// that failed. Large writes are split, interrupted ones retried, and a descriptor that someone
// left non-blocking is waited for rather than failed.
int writeAll(int fd, std::string_view bytes);

} // namespace oszibel
