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

// "modulierter Sinus" whose carrier lifts Y to 2^63 - 2048 + 2048 cos(2t degrees) in every
// formula set: only the point at t = 0 reaches 2^63, beyond the 64-bit range, and fails with an
// invalid operation; its neighbours are stored as their low 32 bits, a little below 0. X is t.
inline void failOnlyAtCounterZero(CurveParameters &p)
{
    p.Frequency1 = 1e9;
    p.Frequency2 = 1.0;
    p.Amplitude1 = 2048;
    p.Amplitude2 = 0;
    p.Phase1 = 0x1p63 - 2048.0;
    p.Phase2 = 0.0;
}

} // namespace oszibel::testing
