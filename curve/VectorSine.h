#pragma once

#include <cstddef>
#include <cstdint>

namespace oszibel {

// Sines and cosines of many arguments at once in double precision, four to a vector
// instruction, through glibc's vector math library (libmvec). An argument x is given as two
// doubles hi + lo: an 80-bit argument rounded to one double would be up to |x| 2^-53 off
// before the sine even starts. It is reduced by 2 pi on that sum, which leaves the library a
// double within 4 of 0 that is at most 2^-52 off x - 2 pi k.
//
// Available only where the program was built with it (OSZIBEL_FAST_SINE) and the processor
// has AVX2 and FMA; vectorSineAvailable() says whether it is, and nothing else here may be
// called otherwise. CurvePointBlock.cpp tells how the curves use it and why their points stay
// what the x87 sine makes of them.
namespace vectorsine {

// 2^32: the reduction multiplies by a k of at most 2^30, which keeps its products exact.
inline constexpr double MaximumArgument = 0x1p32;

// The largest error of a result against the true sine or cosine of hi + lo: libmvec's
// documented bound of 4 units in the last place (at most 2^-50 for a result up to 1 in
// magnitude) and the reduced argument's 2^-52. tests/curve/VectorSineTest.cpp measures it.
inline constexpr double MaximumError = 0x1p-49;

// Lanes are processed in groups of this many: arrays are read and written in whole groups.
inline constexpr std::size_t Lanes = 4;

// A term amplitude sin(factor t + phase), times fade / t when faded: a coordinate of
// "Lissajou" and "Sinus". factor = RadPerDegree * frequency is an 80-bit value, given as the
// exact pair factorHigh + factorLow.
struct SineTerm
{
    double factorHigh = 0.0;
    double factorLow = 0.0;
    double phase = 0.0;
    double amplitude = 0.0;
    double fade = 0.0;
    bool faded = false;
};

} // namespace vectorsine

bool vectorSineAvailable();

// out[i] = cos(hi[i] + lo[i]) for i < count, |hi[i]| <= MaximumArgument (a NaN or larger
// argument gives a meaningless result, nothing worse).
void vectorCosines(const double *hi, const double *lo, double *out, std::size_t count);

// For each counter value t[i], i < count, the integer the 80-bit formula rounds the term to,
// where that is sure: rounded[i] is set and sure[i] stays as it is; elsewhere sure[i] becomes
// 0. t[i] = 0 with a faded term is never sure. `sines` is room for count values.
void roundSineTerms(const vectorsine::SineTerm &term, const double *t, std::size_t count,
                    std::int64_t *rounded, std::uint8_t *sure, double *sines);

} // namespace oszibel
