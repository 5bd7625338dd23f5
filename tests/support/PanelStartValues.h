#pragma once

#include "curve/CurveParameters.h"

namespace oszibel::testing {

// The parameter set that the initial texts of the "Lissajou" and "Sinus" panels give: 1000
// loops in steps of 1, amplitudes 100, frequencies 1, phases 0, fades 1, pen width 1, black,
// both flags off.
inline CurveParameters panelStartValues()
{
    CurveParameters p;
    p.Loops = 1000;
    p.Steps = 1.0;
    p.Amplitude1 = 100;
    p.Amplitude2 = 100;
    p.Frequency1 = 1.0;
    p.Frequency2 = 1.0;
    p.Fade1 = 1.0;
    p.Fade2 = 1.0;
    p.PenWidth = 1;
    return p;
}

} // namespace oszibel::testing
