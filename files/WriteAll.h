#pragma once

#include <cstdint>
#include <string_view>

namespace oszibel {

// Writes every byte to the descriptor from its current position: 0, or the errno of the write
// that failed. Large writes are split, interrupted ones retried, and a descriptor that someone
// left non-blocking is waited for rather than failed.
int writeAll(int fd, std::string_view bytes);

// Writes every byte to the file at `offset`, leaving the descriptor's position where it is:
// 0, or the errno of the write that failed. Interrupted writes are retried.
int writeAllAt(int fd, std::uint64_t offset, std::string_view bytes);

} // namespace oszibel
