#pragma once

#include "audio/PointLines.h"
#include "audio/WaveImage.h"
#include "audio/WaveStream.h"
#include "curve/CurveKind.h"
#include "curve/CurveParameters.h"

#include <cstdint>
#include <functional>

namespace oszibel {

// One generation of the audio windows: refuses a step that could never end the loop, begins
// the WAVE image, runs the counter start and the counter loop with the audio formulas, and
// appends every point to the image and to the lines. The finished image is returned; an error
// ends the generation with the points so far kept in the lines and the running values of the
// failing point left in the parameters.
WaveImage generateAudio(CurveKind kind, CurveParameters &parameters, PointLines &lines);

// The same generation without memo lines, for callers that only want the image.
WaveImage generateAudio(CurveKind kind, CurveParameters &parameters);

// Refuses what a generation refuses before its first point: a step that never ends the loop
// (StepError), more points than a WAVE file can hold (WaveSizeError).
void checkAudioGeneration(CurveKind kind, const CurveParameters &parameters);

// The same generation handed on to a stream as it is made: the same bytes, in the memory of
// one piece. onPoint, when given, hears of every point.
void generateAudio(CurveKind kind, CurveParameters &parameters, WaveStream &stream,
                   const std::function<void()> &onPoint = {});

// The number of points a generation gives, found by running it without keeping them, for a
// header that has to be written before the body. onPoint, when given, hears of every point.
std::uint64_t countAudioPoints(CurveKind kind, CurveParameters parameters,
                               const std::function<void()> &onPoint = {});

// The number of points the counter loop gives with exact sums (at least one). The running
// sum of the real loop can end a point earlier or later; this serves to make room up front.
std::uint64_t estimatedAudioPoints(const CurveParameters &parameters);

} // namespace oszibel
