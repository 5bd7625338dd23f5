#pragma once

#include "curve/Color.h"

#include <QRgb>

#include <optional>

namespace oszibel {

// The RGB value a colour of the program's encoding shows on the screen. System colours take
// the classic Windows defaults (an index the system does not know shows black), "clDefault"
// is black, and "clNone" shows nothing at all. Any other value keeps its low 24 bits, as the
// classic device context did with colour values carrying flags in the high byte.
std::optional<QRgb> screenColor(Color color);

} // namespace oszibel
