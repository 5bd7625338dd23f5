#pragma once

#include <string>

namespace oszibel {

// The program's own folder for files that it rewrites as it works and that belong to nobody
// else (the picture window's point file): "oszibel" in $XDG_CACHE_HOME, or in ~/.cache when
// that is unset, empty or not an absolute path, as the desktop's base directory rules say.
// It is created when missing, with any missing folders above it, open to the user alone.
// Failures are InOutErrors; a file standing where a folder belongs is "Invalid filename".
std::string cacheFolder();

} // namespace oszibel
