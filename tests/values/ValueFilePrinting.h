/*
 * Lets GoogleTest print a ValueFileContent field by field when an assertion fails; the function
 * sits in that type's namespace because the library finds PrintTo by argument-dependent lookup.
 */
#pragma once

#include "values/ValueFile.h"

#include <cstdio>
#include <ostream>

namespace oszibel {

// Readable failure output: every value in full, not the bytes of the struct.
inline void PrintTo(const ValueFileContent &content, std::ostream *out)
{
    const CurveParameters &p = content.parameters;
    // Seventeen significant digits tell two different finite doubles apart, where the stream's
    // default of six could print them alike. The longest text, such as -1.2345678901234567e-308,
    // has 24 characters and fits the buffer with its terminator.
    const auto exact = [](double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.17g", value);
        return std::string(text);
    };
    *out << "{kind '" << content.kindText << "', Loops " << p.Loops << ", Steps " << exact(p.Steps)
         << ", Amplitude1 " << p.Amplitude1 << ", Amplitude2 " << p.Amplitude2 << ", Frequency1 "
         << exact(p.Frequency1) << ", Frequency2 " << exact(p.Frequency2) << ", Phase1 "
         << exact(p.Phase1) << ", Phase2 " << exact(p.Phase2) << ", Fade1 " << exact(p.Fade1)
         << ", Fade2 " << exact(p.Fade2) << ", PenWidth " << p.PenWidth << ", PenColor "
         << p.PenColor << ", comments '" << content.sinusComment << "' '" << content.lissajouComment
         << "' '" << content.modulierterSinusComment << "', Antialias " << p.Antialias
         << ", FadeOn " << p.FadeOn << ", Counter " << exact(p.Counter) << ", X " << p.X << ", Y "
         << p.Y << ", KindChanged " << p.KindChanged << "}";
}

} // namespace oszibel
