#pragma once

#include "curve/Color.h"

#include <cstdint>

namespace oszibel {

// The one parameter set of the program, shared by the control window, the four working
// windows and the value files. The running values Counter, X and Y are advanced by the
// curve generators; every other field is written by the fields, the refresh or a value file.
struct CurveParameters
{
    double Counter = 0.0;
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::int32_t Loops = 0;
    std::int32_t Amplitude1 = 0;
    std::int32_t Amplitude2 = 0;
    std::int32_t PenWidth = 0;
    double Steps = 0.0;
    double Frequency1 = 0.0;
    double Frequency2 = 0.0;
    double Phase1 = 0.0;
    double Phase2 = 0.0;
    double Fade1 = 0.0;
    double Fade2 = 0.0;
    bool FadeOn = false;
    bool Antialias = false;
    // Set whenever the selector's text changes; the next refresh then re-reads a whole panel.
    bool KindChanged = false;
    Color PenColor = 0;

    bool operator==(const CurveParameters &) const = default;
};

} // namespace oszibel
