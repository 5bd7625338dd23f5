#pragma once

#include "curve/Errors.h"

namespace oszibel {

// A WAVE image that would outgrow the 32-bit size fields of its header (4 GiB). Raised before
// the image grows past them, so the user sees this instead of memory running out.
class WaveSizeError : public ProgramError
{
public:
    WaveSizeError()
        : ProgramError("Die Audiodaten wären größer als 4 GiB, mehr fasst eine WAVE-Datei nicht")
    { }
};

} // namespace oszibel
