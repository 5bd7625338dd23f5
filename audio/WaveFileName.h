#pragma once

#include <string>
#include <string_view>

namespace oszibel {

// The name a WAVE file is saved under: the chosen name with ".wav" appended, unless it already
// ends in ".wav" in any letter case ("klang.WAV" stays as it is, it does not become
// "klang.WAV.wav").
std::string waveFileName(std::string_view chosenName);

} // namespace oszibel
