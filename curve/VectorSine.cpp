#include "curve/VectorSine.h"

#if OSZIBEL_FAST_SINE && defined(__x86_64__)

#include <immintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>

// glibc's vector math library, by the names of the x86-64 vector function ABI: four doubles in
// a ymm register, for processors with AVX2. Declared for that target, as the library built
// them, so that a compiler passes the registers as they expect.
extern "C" {
__attribute__((target("avx2,fma"))) __m256d _ZGVdN4v_sin(__m256d);
__attribute__((target("avx2,fma"))) __m256d _ZGVdN4v_cos(__m256d);
}

namespace oszibel {

namespace {

// 2 pi = TwoPi1 + TwoPi2 + TwoPi3 to well beyond 2^-100. The first two have 22 significant
// bits each, so that k TwoPi1 and k TwoPi2 are exact for every |k| < 2^31.
constexpr double TwoPi1 = 0x1.921fb8p+2;
constexpr double TwoPi2 = -0x1.5dde98p-21;
constexpr double TwoPi3 = 0x1.8469898cc517p-46;
constexpr double InverseTwoPi = 0x1.45f306dc9c883p-3;
// Adding and subtracting 1.5 2^52 rounds a double below 2^51 to an integer, halves to even.
constexpr double RoundingShift = 0x1.8p52;
constexpr double RoundableBelow = 0x1p51;

// x - 2 pi k for x = hi + lo, k the integer nearest x / 2 pi, as one double.
//
// With |hi| <= 2^32, |k| < 2^30. a = hi - k TwoPi1 is exact: for k != 0, hi and k TwoPi1 lie
// within a factor of 2 of each other. b = k TwoPi2 is exact, a multiple of 2^-42 below 2^10.
// a - b, below 4, is exact too: a multiple of 2^-42 where |hi| >= 2^10, and of the unit of hi
// below that, where |hi| >= 2 when k != 0 (k = 0 leaves a = hi, b = 0). The low part
// lo - k TwoPi3 is rounded once (below 2^-68), and the sum of both, below 4, once more: at
// most 2^-52 off x - 2 pi k.
__attribute__((target("avx2,fma"))) inline __m256d reduced(__m256d high, __m256d low)
{
    const __m256d shift = _mm256_set1_pd(RoundingShift);
    const __m256d k
        = _mm256_sub_pd(_mm256_fmadd_pd(high, _mm256_set1_pd(InverseTwoPi), shift), shift);
    const __m256d a = _mm256_fnmadd_pd(k, _mm256_set1_pd(TwoPi1), high);
    const __m256d b = _mm256_mul_pd(k, _mm256_set1_pd(TwoPi2));
    const __m256d rest = _mm256_fnmadd_pd(k, _mm256_set1_pd(TwoPi3), low);
    return _mm256_add_pd(_mm256_sub_pd(a, b), rest);
}

__attribute__((target("avx2,fma"))) void cosinesAvx2(const double *hi, const double *lo,
                                                     double *out, std::size_t count)
{
    for (std::size_t i = 0; i < count; i += vectorsine::Lanes)
        _mm256_storeu_pd(out + i,
                         _ZGVdN4v_cos(reduced(_mm256_loadu_pd(hi + i), _mm256_loadu_pd(lo + i))));
}

__attribute__((target("avx2,fma"))) inline __m256d magnitude(__m256d v)
{
    return _mm256_andnot_pd(_mm256_set1_pd(-0.0), v);
}

// Each lane's 4 bytes of `sure`, cleared where the lane is not sure.
__attribute__((target("avx2,fma"))) inline void clearUnsure(std::uint8_t *sure, __m256d ok)
{
    static constexpr std::uint32_t KeptBytes[16] = {
        0x00000000, 0x000000FF, 0x0000FF00, 0x0000FFFF, 0x00FF0000, 0x00FF00FF,
        0x00FFFF00, 0x00FFFFFF, 0xFF000000, 0xFF0000FF, 0xFF00FF00, 0xFF00FFFF,
        0xFFFF0000, 0xFFFF00FF, 0xFFFFFF00, 0xFFFFFFFF,
    };
    std::uint32_t bytes;
    std::memcpy(&bytes, sure, sizeof bytes);
    bytes &= KeptBytes[_mm256_movemask_pd(ok)];
    std::memcpy(sure, &bytes, sizeof bytes);
}

// The term's argument factor t + phase is formed here as a pair hi + lo within 2^-100 of its
// exact value, not rounded twice to 64 bits as the 80-bit formula rounds it; the difference
// is part of the bound (CurvePointBlock.cpp, 1b). The sines go through `sines` first, so that
// no values have to be kept across the library's calls.
__attribute__((target("avx2,fma"))) void roundSineTermsAvx2(const vectorsine::SineTerm &term,
                                                            const double *t, std::size_t count,
                                                            std::int64_t *rounded,
                                                            std::uint8_t *sure, double *sines)
{
    const __m256d factorHigh = _mm256_set1_pd(term.factorHigh);
    const __m256d factorLow = _mm256_set1_pd(term.factorLow);
    const __m256d phase = _mm256_set1_pd(term.phase);
    const __m256d largest = _mm256_set1_pd(vectorsine::MaximumArgument);
    for (std::size_t i = 0; i < count; i += vectorsine::Lanes) {
        const __m256d counter = _mm256_loadu_pd(t + i);
        // factor t exactly: factorHigh t = product + error (both exact), factorLow t has
        // at most 11 + 53 bits and is rounded at 2^-106 of the whole.
        const __m256d product = _mm256_mul_pd(factorHigh, counter);
        const __m256d error = _mm256_fmsub_pd(factorHigh, counter, product);
        const __m256d tail = _mm256_fmadd_pd(factorLow, counter, error);
        // + phase: the two-sum of product and phase is exact.
        const __m256d sum = _mm256_add_pd(product, phase);
        const __m256d phasePart = _mm256_sub_pd(sum, product);
        const __m256d sumError = _mm256_add_pd(
            _mm256_sub_pd(product, _mm256_sub_pd(sum, phasePart)), _mm256_sub_pd(phase, phasePart));
        // Out of range (or NaN): a 0 in its place, and the lane is not sure.
        const __m256d ok = _mm256_cmp_pd(magnitude(sum), largest, _CMP_LE_OQ);
        clearUnsure(sure + i, ok);
        const __m256d high = _mm256_and_pd(ok, sum);
        const __m256d low = _mm256_and_pd(ok, _mm256_add_pd(sumError, tail));
        _mm256_storeu_pd(sines + i, _ZGVdN4v_sin(reduced(high, low)));
    }

    const __m256d amplitude = _mm256_set1_pd(term.amplitude);
    const __m256d fade = _mm256_set1_pd(term.fade);
    const __m256d zero = _mm256_setzero_pd();
    const __m256d shift = _mm256_set1_pd(RoundingShift);
    const __m256d half = _mm256_set1_pd(0.5);
    const __m256d roundable = _mm256_set1_pd(RoundableBelow);
    // E + 2^-50 = (|x| + |phase| + 1) 2^-61 + 2^-49 + 2^-50, its |x| part added per lane.
    const __m256d errorBase = _mm256_set1_pd((std::fabs(term.phase) + 1.0) * 0x1p-61
                                             + vectorsine::MaximumError + 0x1p-50);
    const __m256d errorPerUnit = _mm256_set1_pd(0x1p-61);
    for (std::size_t i = 0; i < count; i += vectorsine::Lanes) {
        const __m256d counter = _mm256_loadu_pd(t + i);
        __m256d factor = amplitude;
        __m256d value = _mm256_mul_pd(_mm256_loadu_pd(sines + i), amplitude);
        __m256d ok = _mm256_cmp_pd(magnitude(value), roundable, _CMP_LT_OQ);
        if (term.faded) {
            // t = 0 has no quotient: curvePoint leaves that point out.
            ok = _mm256_and_pd(ok, _mm256_cmp_pd(counter, zero, _CMP_NEQ_OQ));
            const __m256d quotient = _mm256_div_pd(fade, counter);
            factor = _mm256_mul_pd(amplitude, quotient);
            value = _mm256_mul_pd(value, quotient);
            ok = _mm256_and_pd(ok, _mm256_cmp_pd(magnitude(value), roundable, _CMP_LT_OQ));
        }
        // The argument again, as far as the bound needs it.
        const __m256d argument
            = _mm256_fmadd_pd(_mm256_set1_pd(term.factorHigh), counter, _mm256_set1_pd(term.phase));
        // B = 2 |A q| (E + 2^-50).
        const __m256d bound
            = _mm256_mul_pd(_mm256_add_pd(magnitude(factor), magnitude(factor)),
                            _mm256_fmadd_pd(magnitude(argument), errorPerUnit, errorBase));
        const __m256d shifted = _mm256_add_pd(value, shift);
        const __m256d whole = _mm256_sub_pd(shifted, shift);
        const __m256d margin = _mm256_sub_pd(half, magnitude(_mm256_sub_pd(value, whole)));
        ok = _mm256_and_pd(ok, _mm256_cmp_pd(margin, bound, _CMP_GT_OQ));
        // Below 2^51 the shifted sum holds the integer in its low bits.
        _mm256_storeu_si256(
            reinterpret_cast<__m256i *>(rounded + i),
            _mm256_sub_epi64(_mm256_castpd_si256(shifted), _mm256_castpd_si256(shift)));
        clearUnsure(sure + i, ok);
    }
}

} // namespace

bool vectorSineAvailable()
{
    static const bool available = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    }();
    return available;
}

void vectorCosines(const double *hi, const double *lo, double *out, std::size_t count)
{
    cosinesAvx2(hi, lo, out, count);
}

void roundSineTerms(const vectorsine::SineTerm &term, const double *t, std::size_t count,
                    std::int64_t *rounded, std::uint8_t *sure, double *sines)
{
    roundSineTermsAvx2(term, t, count, rounded, sure, sines);
}

} // namespace oszibel

#else

#include <cstdlib>

namespace oszibel {

bool vectorSineAvailable()
{
    return false;
}

// Never called: vectorSineAvailable() is false.
void vectorCosines(const double *, const double *, double *, std::size_t)
{
    std::abort();
}

void roundSineTerms(const vectorsine::SineTerm &, const double *, std::size_t, std::int64_t *,
                    std::uint8_t *, double *)
{
    std::abort();
}

} // namespace oszibel

#endif
