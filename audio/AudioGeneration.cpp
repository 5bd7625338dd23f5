#include "audio/AudioGeneration.h"

#include "audio/WaveSizeError.h"
#include "curve/CounterLoop.h"
#include "curve/ExtendedMath.h"

#include <cmath>

namespace oszibel {

namespace {

// A little more than the estimate, so that a running sum ending a point or two later does not
// double the storage for the last points.
constexpr std::uint64_t EstimateSlack = 2;

} // namespace

std::uint64_t estimatedAudioPoints(const CurveParameters &parameters)
{
    // The counter runs from -h to h, h being Loops / 2 rounded half to even.
    const Extended h = std::nearbyint(static_cast<Extended>(parameters.Loops) / 2.0L);
    const Extended points = std::ceil((2.0L * h) / static_cast<Extended>(parameters.Steps));
    if (!(points >= 1.0L))
        return 1;
    // Far beyond what any image can hold; keeps the conversion below in range.
    if (points >= 0x1p62L)
        return std::uint64_t {1} << 62;
    return static_cast<std::uint64_t>(points);
}

namespace {

// Both generations: the image, and the memo lines when there are any to fill.
WaveImage generate(CurveKind kind, CurveParameters &parameters, PointLines *lines)
{
    checkAudioGeneration(kind, parameters);
    WaveImage image(kind);
    image.reservePoints(estimatedAudioPoints(parameters) + EstimateSlack);
    if (lines)
        lines->beginGeneration(kind);
    runAudioCounterLoop(kind, parameters, [&](const CurveParameters &p) {
        image.appendPoint(p.X, p.Y);
        if (lines)
            lines->append(p);
    });
    image.finish();
    return image;
}

} // namespace

void checkAudioGeneration(CurveKind kind, const CurveParameters &parameters)
{
    checkCounterSteps(parameters);
    // Refused before the first point rather than after minutes of computing.
    if (estimatedAudioPoints(parameters) > WaveImage(kind).roomForPoints())
        throw WaveSizeError();
}

void generateAudio(CurveKind kind, CurveParameters &parameters, WaveStream &stream,
                   const std::function<void()> &onPoint)
{
    checkAudioGeneration(kind, parameters);
    runAudioCounterLoop(kind, parameters, [&](const CurveParameters &p) {
        stream.appendPoint(p.X, p.Y);
        if (onPoint)
            onPoint();
    });
    stream.finish();
}

std::uint64_t countAudioPoints(CurveKind kind, CurveParameters parameters,
                               const std::function<void()> &onPoint)
{
    checkAudioGeneration(kind, parameters);
    std::uint64_t points = 0;
    runAudioCounterLoop(kind, parameters, [&](const CurveParameters &) {
        ++points;
        if (onPoint)
            onPoint();
    });
    return points;
}

WaveImage generateAudio(CurveKind kind, CurveParameters &parameters, PointLines &lines)
{
    return generate(kind, parameters, &lines);
}

WaveImage generateAudio(CurveKind kind, CurveParameters &parameters)
{
    return generate(kind, parameters, nullptr);
}

} // namespace oszibel
