#pragma once

#include "curve/CurveParameters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

// The curves written out once more, apart from the program's own code: long double with the C
// library's sinl and cosl instead of the processor's sine, and the two counter loops as plain
// loops. Where the two would round a value differently, it lies within a hair of a half;
// `nearestHalf` tells how close the closest one came, so that a test can show its table keeps
// clear of that.
namespace oszibel::testing {

struct ReferencePoint
{
    std::int64_t x = 0;
    std::int64_t y = 0;

    bool operator==(const ReferencePoint &) const = default;
};

struct ReferenceCurve
{
    std::vector<ReferencePoint> points;
    long double nearestHalf = 1.0L; // the smallest distance of a rounded value from a half
};

class CurveReference
{
public:
    // The selector's text and the parameters as a value file gives them (Loops not halved).
    CurveReference(std::string_view kind, const CurveParameters &p)
        : m_kind(kind)
        , m_p(p)
    { }

    // The picture's points: an integer counter from -L in whole steps round(Steps) up to the
    // first value not below L = round(Loops / 2), the picture variant of the formulas, and with
    // the fade on no point at t = 0.
    ReferenceCurve picture()
    {
        m_curve = {};
        const auto bound = static_cast<std::int64_t>(std::nearbyint(m_p.Loops / 2.0));
        const auto step = static_cast<std::int64_t>(std::nearbyint(m_p.Steps));
        for (std::int64_t t = -bound + step;; t += step) {
            if (!(m_p.FadeOn && t == 0))
                m_curve.points.push_back(point(static_cast<long double>(t), false));
            if (t >= bound)
                break;
        }
        return m_curve;
    }

    // The audio windows' points: a 64-bit float counter from -L, Steps added in long double and
    // stored as a double, the point computed after each addition, until the counter is no
    // longer below L; the audio variant of the formulas, and with the fade on no point at 0.
    ReferenceCurve audio()
    {
        m_curve = {};
        const double bound = std::nearbyint(m_p.Loops / 2.0);
        double counter = -bound;
        do {
            counter = static_cast<double>(static_cast<long double>(counter) + m_p.Steps);
            if (!(m_p.FadeOn && counter == 0.0))
                m_curve.points.push_back(point(counter, true));
        } while (bound > counter);
        return m_curve;
    }

private:
    static constexpr long double RadPerDegree = 0.01745329251994329576923690768488612713L;
    static constexpr long double RadPerTwoDegrees = 0.03490658503988659153847381536977225427L;

    std::int64_t round(long double value)
    {
        const long double nearest = std::nearbyint(value);
        // An exact half (t / Frequency of integers) is exact in both and ties to even in both.
        const long double fromHalf = std::fabs(std::fabs(value - nearest) - 0.5L);
        if (fromHalf != 0.0L)
            m_curve.nearestHalf = std::min(m_curve.nearestHalf, fromHalf);
        return static_cast<std::int64_t>(nearest);
    }

    long double fade(double fade, long double t) const { return m_p.FadeOn ? fade / t : 1.0L; }

    // round(sin(R f t + phase) A), with the fade round(sin(R f t + phase) A (fade / t)).
    std::int64_t sine(double frequency, double phase, std::int32_t amplitude, double fadeValue,
                      long double t)
    {
        const long double wave = std::sin(RadPerDegree * frequency * t + phase) * amplitude;
        return round(m_p.FadeOn ? wave * fade(fadeValue, t) : wave);
    }

    ReferencePoint point(long double t, bool audio)
    {
        const CurveParameters &p = m_p;
        if (m_kind == "Lissajou")
            return {sine(p.Frequency1, p.Phase1, p.Amplitude1, p.Fade1, t),
                    sine(p.Frequency2, p.Phase2, p.Amplitude2, p.Fade2, t)};
        if (m_kind == "Sinus")
            return {round(t), sine(p.Frequency1, p.Phase1, p.Amplitude1, p.Fade1, t)};
        const auto a = static_cast<long double>(round(t / p.Frequency1));
        const long double carrier = std::cos((t - a) * RadPerTwoDegrees) * p.Amplitude1 + p.Phase1;
        if (audio) {
            const auto b = static_cast<long double>(round(t / p.Frequency2));
            long double modulation = std::cos((t + b) * RadPerTwoDegrees) * p.Phase2;
            if (p.FadeOn)
                modulation *= fade(p.Fade1, t);
            return {round(t), round(carrier - modulation)};
        }
        const std::int64_t x = round(t / p.Frequency2);
        long double modulation = std::cos((t + a) * RadPerTwoDegrees) * p.Amplitude2;
        // The picture rounds the fade quotient before it multiplies.
        if (p.FadeOn)
            modulation *= static_cast<long double>(round(fade(p.Fade1, t)));
        return {x, round(carrier - (modulation + p.Phase2))};
    }

    std::string_view m_kind;
    CurveParameters m_p;
    ReferenceCurve m_curve;
};

} // namespace oszibel::testing
