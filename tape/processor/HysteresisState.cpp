/*
 * Models magnetic hysteresis. A Langevin function is tabulated once as value and slope at 200
 * steps per unit up to 20, with its asymptote used beyond that, and the table feeds a dM/dH slope
 * function. HysteresisState::step carries the magnetisation M from the last field H to the new one
 * in midpoint sub-steps and keeps M in [-1, 1]. stepPair does the same for two states at once in
 * SSE2 lanes, reading a span table that stores each entry's differences ahead of time. The block
 * functions add a bias to each sample, step the state and subtract langevin(bias) as the offset,
 * ramping the bias when it changes; measureVintageGain drives a sine through a fresh state to
 * derive normalisation and makeup.
 */
#include "tape/processor/HysteresisState.h"

#include "tape/processor/DecibelGain.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
// When this is defined, stepPair runs both states in SSE2 lanes; otherwise it makes two scalar
// step calls.
#define TAPE_HYSTERESIS_SSE2 1
#endif

namespace tape
{

namespace
{
// The model's constants, the magnetisation normalised to saturation (Ms = 1).
constexpr float inverseShape = 2.5f;          // 1 / a, a = 0.4
constexpr float coupling = 0.0102f;           // alpha
constexpr float pinning = 0.49f;              // k
constexpr float reversibleGain = 2.125f;      // c / a
// Equals coupling times reversibleGain: 0.0102 * 2.125 = 0.021675.
constexpr float couplingTerm = 0.021675f;     // alpha c / a
const float irreversibleShare = 1.0f - 0.85f; // 1 - c

constexpr int tableSteps = 200; // entries per unit of the scaled argument
constexpr float tableEnd = 20.0f;

// Entry i holds x = i / 200, so entry 60 (x = 0.3) is where the series gives way to the closed
// form.
LangevinTable buildLangevinTable() noexcept
{
    LangevinTable table;

    for (size_t i = 0; i < table.size(); ++i)
    {
        const double x = (double) i / tableSteps;
        double value, slope;

        if (x < 0.3)
        {
            // Near 0 coth(x) - 1/x cancels; its series is exact to single precision here.
            const double x2 = x * x;
            value =
                x * (1.0 / 3.0 + x2 * (-1.0 / 45.0 + x2 * (2.0 / 945.0 + x2 * (-1.0 / 4725.0 + x2 * 2.0 / 93555.0))));
            slope = 1.0 / 3.0 + x2 * (-1.0 / 15.0 + x2 * (2.0 / 189.0 + x2 * (-1.0 / 675.0 + x2 * 2.0 / 10395.0)));
        }
        else
        {
            const double e = std::exp (-2.0 * x);
            // For large x, exp(-2x) no longer changes coth in double precision, so it is taken as
            // 1.
            const double coth = x >= 40.0 ? 1.0 : (1.0 + e) / (1.0 - e);
            value = coth - 1.0 / x;
            // Derivative of coth(x) - 1/x: -csch^2 + 1/x^2, with csch^2 written as coth^2 - 1.
            slope = 1.0 / (x * x) - coth * coth + 1.0;
        }

        table[i] = { (float) value, (float) slope };
    }

    return table;
}

/** dM/dH for magnetisation m at field h, moving in direction d (+1 or -1). */
inline float slopeOfMagnetisation (const LangevinTable& table, float m, float h, float d) noexcept
{
    // The scaled argument (h + alpha m) / a; the coupling term lets the magnetisation add to the
    // effective field.
    const auto l = lookupLangevin (table, (h + coupling * m) * inverseShape);
    const float diff = l.value - m;

    // The irreversible part only acts while the field drives the magnetisation towards the anhysteretic
    // curve; against it the domain walls stay pinned.
    float irreversible = 0.0f;
    // diff and d must have the same sign; with diff exactly zero the irreversible term stays 0.
    if (diff != 0.0f && (diff > 0.0f) == (d > 0.0f))
        irreversible = irreversibleShare * diff / (irreversibleShare * d * pinning - coupling * diff);

    // Coupling feeds the reversible slope back on itself. Since the slope is at most 1/3, the
    // divisor stays at or above 1 - 0.021675 / 3 ≈ 0.9928.
    return (reversibleGain * l.slope + irreversible) / (1.0f - couplingTerm * l.slope);
}
} // namespace

//==============================================================================
const LangevinTable& getLangevinTable() noexcept
{
    // A function-local static, so the table is built once, on first use, and every later call
    // returns the same table.
    static const LangevinTable table = buildLangevinTable();
    return table;
}

LangevinEntry lookupLangevin (const LangevinTable& table, float u) noexcept
{
    const float magnitude = std::abs (u);

    if (! (magnitude < tableEnd))
    {
        // Only a NaN fails both comparisons; it reads as 0 rather than as an index.
        if (std::isnan (u))
            return table[0];

        const float sign = u > 0.0f ? 1.0f : -1.0f;
        // Beyond the table the Langevin function approaches sign(u) - 1/u. For u = 25 this gives
        // value 0.96 and slope 0.0016.
        return { sign - 1.0f / u, 1.0f / (u * u) };
    }

    // magnitude < 20 keeps p below 4000, so i + 1 is at most 4000 (4001 if p rounds up): inside the table.
    const float p = magnitude * (float) tableSteps;
    // For u = -1.234: p = 246.8, so i = 246 and f ≈ 0.8. The value interpolates between entries
    // 246 and 247 and is negated; the slope is even and keeps its sign.
    const auto i = (size_t) p;
    const float f = p - (float) i;
    const auto& lo = table[i];
    const auto& hi = table[i + 1];
    const float value = lo.value + f * (hi.value - lo.value);
    const float slope = lo.slope + f * (hi.slope - lo.slope);
    return { u < 0.0f ? -value : value, slope };
}

double langevin (double x) noexcept
{
    // The 2.5 matches inverseShape, but this uses no coupling term, so it gives the anhysteretic
    // curve at the bare field x.
    return lookupLangevin (getLangevinTable(), (float) (2.5 * x)).value;
}

//==============================================================================
double HysteresisState::step (double field) noexcept
{
    // steps counts every call, including those that return early.
    ++steps;

    if (! std::isfinite (field))
        field = 0.0;

    const double target = std::clamp (field, -fieldLimit, fieldLimit);
    const double dH = target - H;

    // An unchanged field does no integration and adds no sub-steps.
    if (dH == 0.0)
        return M;

    const auto& table = getLangevinTable();
    // One sub-step per quarter unit of field change, capped. For dH = 0.6: 1 + trunc(2.4) = 3
    // sub-steps of 0.2 each.
    const int n = (int) std::min<double> (maxSubSteps, 1.0 + std::trunc (4.0 * std::abs (dH)));
    const double h = dH / n;
    const auto hf = (float) h;
    // The direction comes from the whole change and holds for every sub-step.
    const float d = dH > 0.0 ? 1.0f : -1.0f;
    double fieldNow = H;

    for (int s = 0; s < n; ++s)
    {
        const auto m = (float) M;
        const auto hh = (float) fieldNow;
        const float k1 = slopeOfMagnetisation (table, m, hh, d);
        // Midpoint method: the slope is taken again halfway through the sub-step, and that slope
        // moves M the full sub-step.
        const float mMid = m + k1 * hf * 0.5f;
        const float k2 = slopeOfMagnetisation (table, mMid, hh + hf * 0.5f, d);
        M += (double) (k2 * hf);
        fieldNow += h;
    }

    subSteps += (std::uint64_t) n;
    // A non-finite result restarts M at 0; otherwise M is clamped to saturation.
    M = std::isfinite (M) ? std::clamp (M, -1.0, 1.0) : 0.0;
    // H is set exactly to target, not to fieldNow, so repeated h additions leave no rounding
    // drift.
    H = target;
    return M;
}

#if TAPE_HYSTERESIS_SSE2
namespace
{
/** The Langevin table laid out for the paired lookup: each entry with its differences to the next, the
    same single-precision subtractions the interpolation makes, done once. One 16-byte load per lane
    then serves the whole interpolation. */
struct alignas (16) LangevinSpan
{
    float value, slope, valueStep, slopeStep;
};

using LangevinSpans = std::array<LangevinSpan, std::tuple_size<LangevinTable>::value - 1>;

const LangevinSpans& getLangevinSpans() noexcept
{
    // Each span covers one entry and its step to the next, so there is one span fewer than
    // entries. alignas(16) makes every element valid for _mm_load_ps.
    static const LangevinSpans spans = []
    {
        const auto& table = getLangevinTable();
        LangevinSpans built;
        for (size_t i = 0; i < built.size(); ++i)
            built[i] = { table[i].value, table[i].slope, table[i + 1].value - table[i].value,
                         table[i + 1].slope - table[i].slope };
        return built;
    }();
    return spans;
}

/** slopeOfMagnetisation for two lanes (0 and 1 of the vectors; 2 and 3 are don't-cares), the same
    single-precision operations in the same order. */
inline __m128 slopeOfMagnetisationPair (const LangevinSpans& table, __m128 m, __m128 h, __m128 d,
                                        __m128 forward) noexcept
{
    const __m128 signMask = _mm_set1_ps (-0.0f);
    const __m128 zero = _mm_setzero_ps();

    const __m128 u = _mm_mul_ps (_mm_add_ps (h, _mm_mul_ps (_mm_set1_ps (coupling), m)), _mm_set1_ps (inverseShape));
    const __m128 magnitude = _mm_andnot_ps (signMask, u);

    // Inside the table (or NaN, which reads entry 0 as the scalar lookup does): interpolate.
    const __m128 inside = _mm_cmplt_ps (magnitude, _mm_set1_ps (tableEnd));
    // Differs from inside only for NaN: not-greater-or-equal is true for NaN, so NaN lanes keep
    // the table value of entry 0.
    const __m128 useTable = _mm_cmpnge_ps (magnitude, _mm_set1_ps (tableEnd));
    // Out-of-range and NaN lanes are masked to p = 0, so their index is 0 and the loads below stay
    // inside the table.
    const __m128 p = _mm_and_ps (inside, _mm_mul_ps (magnitude, _mm_set1_ps ((float) tableSteps)));
    const __m128i index = _mm_cvttps_epi32 (p);
    const __m128 f = _mm_sub_ps (p, _mm_cvtepi32_ps (index));

    const auto i0 = (size_t) _mm_cvtsi128_si32 (index);
    const auto i1 = (size_t) _mm_cvtsi128_si32 (_mm_shuffle_epi32 (index, _MM_SHUFFLE (1, 1, 1, 1)));
    const __m128 row0 = _mm_load_ps (&table[i0].value); // v, s and their steps at i0
    const __m128 row1 = _mm_load_ps (&table[i1].value);
    const __m128 lo = _mm_movelh_ps (row0, row1);    // v0, s0, v1, s1
    const __m128 steps = _mm_movehl_ps (row1, row0); // their steps to the next entries
    const __m128 fPairs = _mm_unpacklo_ps (f, f);    // f0, f0, f1, f1
    const __m128 interpolated = _mm_add_ps (lo, _mm_mul_ps (fPairs, steps));
    __m128 value = _mm_shuffle_ps (interpolated, interpolated, _MM_SHUFFLE (2, 0, 2, 0));
    __m128 slope = _mm_shuffle_ps (interpolated, interpolated, _MM_SHUFFLE (3, 1, 3, 1));
    // Flips the sign bit of the value where u < 0; the slope is even and is left as it is.
    value = _mm_xor_ps (value, _mm_and_ps (_mm_cmplt_ps (u, zero), signMask));

    // Beyond it: the asymptote sign(u) - 1/u with slope 1/u^2.
    const __m128 one = _mm_set1_ps (1.0f);
    const __m128 sign = _mm_or_ps (_mm_and_ps (_mm_cmpgt_ps (u, zero), one),
                                   _mm_andnot_ps (_mm_cmpgt_ps (u, zero), _mm_set1_ps (-1.0f)));
    // Table lanes divide by 1 instead of u, so the far formulas stay finite in lanes whose result
    // is discarded anyway.
    const __m128 safeU = _mm_or_ps (_mm_and_ps (useTable, one), _mm_andnot_ps (useTable, u));
    const __m128 farValue = _mm_sub_ps (sign, _mm_div_ps (one, safeU));
    const __m128 farSlope = _mm_div_ps (one, _mm_mul_ps (safeU, safeU));
    value = _mm_or_ps (_mm_and_ps (useTable, value), _mm_andnot_ps (useTable, farValue));
    slope = _mm_or_ps (_mm_and_ps (useTable, slope), _mm_andnot_ps (useTable, farSlope));

    const __m128 diff = _mm_sub_ps (value, m);
    // diff is nonzero and (diff > 0) equals forward. XOR with NOT forward is true exactly when the
    // two masks agree.
    const __m128 towards = _mm_and_ps (
        _mm_cmpneq_ps (diff, zero),
        _mm_xor_ps (_mm_cmpgt_ps (diff, zero), _mm_xor_ps (forward, _mm_castsi128_ps (_mm_set1_epi32 (-1)))));
    const __m128 share = _mm_set1_ps (irreversibleShare);
    const __m128 denominator = _mm_sub_ps (_mm_mul_ps (_mm_mul_ps (share, d), _mm_set1_ps (pinning)),
                                           _mm_mul_ps (_mm_set1_ps (coupling), diff));
    // Lanes not moving towards the curve are masked to 0 after the division, so a zero denominator
    // there leaves no inf or NaN behind.
    const __m128 irreversible = _mm_and_ps (towards, _mm_div_ps (_mm_mul_ps (share, diff), denominator));

    return _mm_div_ps (_mm_add_ps (_mm_mul_ps (_mm_set1_ps (reversibleGain), slope), irreversible),
                       _mm_sub_ps (one, _mm_mul_ps (_mm_set1_ps (couplingTerm), slope)));
}
} // namespace
#endif

void buildLangevinLookups() noexcept
{
    // Forces the static tables to be built now, so the first step or stepPair does not have to
    // build them.
    getLangevinTable();
#if TAPE_HYSTERESIS_SSE2
    getLangevinSpans();
#endif
}

void HysteresisState::stepPair (HysteresisState& first, HysteresisState& second, double firstField, double secondField,
                                double* magnetisations) noexcept
{
#if TAPE_HYSTERESIS_SSE2
    HysteresisState* states[2] = { &first, &second };
    double fields[2] = { firstField, secondField };
    double targets[2], hs[2] = { 0.0, 0.0 };
    float hfs[2] = { 0.0f, 0.0f }, ds[2] = { 1.0f, 1.0f };
    int counts[2] = { 0, 0 };

    for (int c = 0; c < 2; ++c)
    {
        auto& state = *states[c];
        // Each state counts a step even when its lane then stays idle.
        ++state.steps;

        const double field = std::isfinite (fields[c]) ? fields[c] : 0.0;
        targets[c] = std::clamp (field, -fieldLimit, fieldLimit);
        const double dH = targets[c] - state.H;

        // An unchanged field leaves its lane idle for the whole step.
        if (dH == 0.0)
            continue;

        // The same sub-step rule as step, so each lane gets the count a scalar step would use.
        counts[c] = (int) std::min<double> (maxSubSteps, 1.0 + std::trunc (4.0 * std::abs (dH)));
        hs[c] = dH / counts[c];
        hfs[c] = (float) hs[c];
        ds[c] = dH > 0.0 ? 1.0f : -1.0f;
    }

    const auto& table = getLangevinSpans();
    // _mm_set_pd takes the high lane first, so lane 0 holds first and lane 1 holds second.
    __m128d M = _mm_set_pd (second.M, first.M);
    __m128d fieldNow = _mm_set_pd (second.H, first.H);
    const __m128d h = _mm_set_pd (hs[1], hs[0]);
    const __m128 hf = _mm_set_ps (0.0f, 0.0f, hfs[1], hfs[0]);
    const __m128 halfHf = _mm_mul_ps (hf, _mm_set1_ps (0.5f));
    const __m128 d = _mm_set_ps (1.0f, 1.0f, ds[1], ds[0]);
    const __m128 forward = _mm_cmpgt_ps (d, _mm_setzero_ps());
    // A lane is active while s is below its own count. With counts 3 and 1 the loop runs three
    // times and lane 1 updates only at s = 0.
    const __m128d limit = _mm_set_pd ((double) counts[1], (double) counts[0]);
    const int n = std::max (counts[0], counts[1]);

    for (int s = 0; s < n; ++s)
    {
        const __m128d active = _mm_cmplt_pd (_mm_set1_pd ((double) s), limit);
        // Idle and finished lanes are still computed, but the blends below throw their results
        // away.
        const __m128 m = _mm_cvtpd_ps (M);
        const __m128 hh = _mm_cvtpd_ps (fieldNow);
        const __m128 k1 = slopeOfMagnetisationPair (table, m, hh, d, forward);
        const __m128 mMid = _mm_add_ps (m, _mm_mul_ps (_mm_mul_ps (k1, hf), _mm_set1_ps (0.5f)));
        const __m128 k2 = slopeOfMagnetisationPair (table, mMid, _mm_add_ps (hh, halfHf), d, forward);
        const __m128d nextM = _mm_add_pd (M, _mm_cvtps_pd (_mm_mul_ps (k2, hf)));
        const __m128d nextField = _mm_add_pd (fieldNow, h);
        M = _mm_or_pd (_mm_and_pd (active, nextM), _mm_andnot_pd (active, M));
        fieldNow = _mm_or_pd (_mm_and_pd (active, nextField), _mm_andnot_pd (active, fieldNow));
    }

    double results[2];
    _mm_storeu_pd (results, M);

    for (int c = 0; c < 2; ++c)
    {
        auto& state = *states[c];

        // A lane with no sub-steps keeps its M and H, as step's early return does.
        if (counts[c] > 0)
        {
            state.subSteps += (std::uint64_t) counts[c];
            state.M = std::isfinite (results[c]) ? std::clamp (results[c], -1.0, 1.0) : 0.0;
            state.H = targets[c];
        }

        magnetisations[c] = state.M;
    }
#else
    magnetisations[0] = first.step (firstField);
    magnetisations[1] = second.step (secondField);
#endif
}

void HysteresisState::seed (float bias) noexcept
{
    const double b = std::isfinite (bias) ? (double) bias : 0.0;
    H = std::clamp (b, -fieldLimit, fieldLimit);
    M = b == 0.0 ? 0.0 : langevin (H);
}

void HysteresisState::reset() noexcept
{
    M = 0.0;
    H = 0.0;
}

//==============================================================================
void processHysteresis (HysteresisState& state, float* samples, int numSamples, float previousBias, float bias,
                        float normalisation) noexcept
{
    const double norm = normalisation;

    if (previousBias == bias)
    {
        // With a constant bias, the offset to subtract is the same for every sample.
        const double anhysteretic = langevin (bias);

        for (int j = 0; j < numSamples; ++j)
            samples[j] = (float) ((state.step ((double) samples[j] + bias) - anhysteretic) * norm);

        return;
    }

    // A bias change spreads over the block so that the offset it removes moves without a step.
    const double from = previousBias;
    const double span = (double) bias - from;

    for (int j = 0; j < numSamples; ++j)
    {
        // The last sample reaches bias exactly. From 0 to 0.2 over 4 samples: 0.05, 0.1, 0.15,
        // 0.2.
        const double b = from + (j + 1) * span / numSamples;
        // Subtracting langevin(b) takes out the offset that the bias itself puts on the
        // magnetisation.
        samples[j] = (float) ((state.step ((double) samples[j] + b) - langevin (b)) * norm);
    }
}

void processHysteresisPair (HysteresisState* states, float* const* samples, int numSamples, float previousBias,
                            float bias, float normalisation) noexcept
{
    const double norm = normalisation;
    const bool ramps = ! (previousBias == bias);
    const double from = previousBias;
    const double span = (double) bias - from;
    // Computed only for a constant bias; ramping blocks compute langevin(b) per sample.
    const double anhysteretic = ramps ? 0.0 : langevin (bias);
    double m[2];

    for (int j = 0; j < numSamples; ++j)
    {
        // Both channels ramp from the previous bias alike, so one value serves the two.
        const double b = ramps ? from + (j + 1) * span / numSamples : (double) bias;
        const double offset = ramps ? langevin (b) : anhysteretic;

        // Each call advances both states by one sample, with the same bias added to both fields.
        HysteresisState::stepPair (states[0], states[1], (double) samples[0][j] + b, (double) samples[1][j] + b, m);
        samples[0][j] = (float) ((m[0] - offset) * norm);
        samples[1][j] = (float) ((m[1] - offset) * norm);
    }
}

double measureVintageGain (double drive, double bias) noexcept
{
    // Five periods of 64 samples; only the last two are measured, 128 samples.
    constexpr int period = 64;
    HysteresisState state;
    const double anhysteretic = langevin (bias);
    double sum = 0.0, sumOfSquares = 0.0;

    for (int p = 0; p < 5; ++p)
        for (int j = 0; j < period; ++j)
        {
            // Amplitude 0.25 times drive, centred on the bias.
            const double x = 0.25 * drive * std::sin (juce::MathConstants<double>::twoPi * j / period) + bias;
            const double e = state.step (x) - anhysteretic;

            // The first three periods carry the state onto its loop.
            if (p >= 3)
            {
                sum += e;
                sumOfSquares += e * e;
            }
        }

    constexpr double count = 2 * period;
    const double mean = sum / count;
    // Clamped at 0 so rounding cannot make the variance negative before the square root.
    const double variance = std::max (0.0, sumOfSquares / count - mean * mean);
    // The output RMS is divided by the RMS of the drive-1 sine, 0.25 / √2, whatever drive was
    // used.
    return std::sqrt (variance) / (0.25 / std::sqrt (2.0));
}

float getVintageNormalisation() noexcept
{
    // Computed once: the reciprocal of the gain at drive 1 with no bias, which scales that case to
    // unity.
    static const auto normalisation = (float) (1.0 / measureVintageGain (1.0, 0.0));
    return normalisation;
}

float estimateVintageMakeup (float driveDb, float asymmetry) noexcept
{
    // The gain at this drive and bias, after the unity normalisation.
    const double p = measureVintageGain ((double) gainFromDecibels (driveDb), (double) vintageBiasFor (asymmetry))
                     * (double) getVintageNormalisation();
    // Makeup is the reciprocal gain, clamped to [0.05, 16]; for example p = 0.5 gives 2. A gain
    // near zero gives 1 instead of a huge boost.
    return p < 1.0e-6 ? 1.0f : (float) std::clamp (1.0 / p, 0.05, 16.0);
}

} // namespace tape
