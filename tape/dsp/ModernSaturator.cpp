#include "tape/dsp/ModernSaturator.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TAPE_SATURATOR_SSE2 1
#endif

namespace tape
{

void ModernSaturator::reset() noexcept
{
    lowpass.reset();
    std::fill (std::begin (previousInput), std::end (previousInput), 0.0f);
}

void ModernSaturator::process (juce::dsp::AudioBlock<float> block, int numChannels, float asymmetryFactor,
                               float blend) noexcept
{
    const double wd = (double) asymmetryFactor * (double) asymmetryFactor;
    const float wf = asymmetryFactor * asymmetryFactor;
    const float brightShare = 1.0f - blend;
    const int channels = juce::jmin (numChannels, (int) block.getNumChannels(), maxChannels);
    const int numSamples = (int) block.getNumSamples();

#if TAPE_SATURATOR_SSE2
    if (channels == 2)
    {
        processPair (block.getChannelPointer (0), block.getChannelPointer (1), numSamples, wd, wf, blend);
        return;
    }
#endif

    for (int c = 0; c < channels; ++c)
    {
        auto* samples = block.getChannelPointer ((size_t) c);
        float x1 = previousInput[c];
        // Each sample's antiderivative serves again as the next sample's previous one.
        double f1 = modernCurveAntiderivative (x1, wd);

        for (int i = 0; i < numSamples; ++i)
        {
            const float x = samples[i];
            const double f = modernCurveAntiderivative (x, wd);
            const double d = (double) x - (double) x1;
            const float y = takesMidpoint (d) ? modernCurve ((x + x1) * 0.5f, wf) : (float) ((f - f1) / d);
            f1 = f;

            // The anti-aliased value sits at the midpoint, so the residual is taken against it; the clean
            // term is the current input, which keeps the dry part free of the half-sample delay.
            const float r = y - (x + x1) * 0.5f;
            const float lp = lowpass.processSample (c, r);
            samples[i] = x + r * brightShare + lp * blend;
            x1 = x;
        }

        previousInput[c] = x1;
    }
}

#if TAPE_SATURATOR_SSE2
namespace
{
/** F of both lanes as sqrt (1 + (W x) x) x R + O, with W, R and O picked by each lane's sign: 1, 1 and
    0 from 0 upwards, where they change nothing and F is sqrt (1 + x^2) exactly; w, 1/w and 1 - 1/w below
    (and for NaN, which fails x >= 0 as in the scalar curve). Looking the constants up by the sign bits
    costs fewer operations than working out both halves and selecting between them. */
class PairAntiderivative
{
public:
    explicit PairAntiderivative (double wd) noexcept
    {
        const double reciprocal = 1.0 / wd, offset = 1.0 - reciprocal;

        for (int lanes = 0; lanes < 4; ++lanes)
        {
            const bool left = (lanes & 1) != 0, right = (lanes & 2) != 0;
            weights[lanes] = _mm_set_pd (right ? wd : 1.0, left ? wd : 1.0);
            reciprocals[lanes] = _mm_set_pd (right ? reciprocal : 1.0, left ? reciprocal : 1.0);
            offsets[lanes] = _mm_set_pd (right ? offset : 0.0, left ? offset : 0.0);
        }
    }

    /** negativeLanes: bit 0 set where the left lane takes the lower half, bit 1 for the right lane. */
    __m128d operator() (__m128d x, int negativeLanes) const noexcept
    {
        const __m128d weighted = _mm_mul_pd (_mm_mul_pd (weights[negativeLanes], x), x);
        const __m128d root = _mm_sqrt_pd (_mm_add_pd (_mm_set1_pd (1.0), weighted));
        return _mm_add_pd (_mm_mul_pd (root, reciprocals[negativeLanes]), offsets[negativeLanes]);
    }

    /** The lanes of four floats that take the lower half, one bit each. */
    static int negativeLanesOf (__m128 x) noexcept { return _mm_movemask_ps (_mm_cmpnge_ps (x, _mm_setzero_ps())); }

private:
    __m128d weights[4], reciprocals[4], offsets[4];
};

/** Two neighbouring samples of both channels, lanes (left 0, right 0, left 1, right 1), with each
    sample pair widened to double and its antiderivative. */
struct TwoSamples
{
    __m128 x;
    __m128d first, second, firstF, secondF;

    static TwoSamples load (const float* left, const float* right, const PairAntiderivative& antiderivative) noexcept
    {
        TwoSamples s;
        const __m128 lefts = _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (left)));
        const __m128 rights = _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (right)));
        s.x = _mm_unpacklo_ps (lefts, rights);
        s.first = _mm_cvtps_pd (s.x);
        s.second = _mm_cvtps_pd (_mm_movehl_ps (s.x, s.x));

        const int negative = PairAntiderivative::negativeLanesOf (s.x);
        s.firstF = antiderivative (s.first, negative & 3);
        s.secondF = antiderivative (s.second, negative >> 2);
        return s;
    }
};

/** Per lane of a double pair: all ones where the neighbours lie nearly equal (takesMidpoint). */
inline __m128d nearlyEqual (__m128d difference) noexcept
{
    const __m128d magnitude = _mm_andnot_pd (_mm_set1_pd (-0.0), difference);
    return _mm_cmpngt_pd (magnitude, _mm_set1_pd (1.0e-6));
}

/** The lanes of a double pair whose neighbours lie nearly equal, one bit each. */
inline int nearlyEqualLanes (__m128d difference) noexcept
{
    return _mm_movemask_pd (nearlyEqual (difference));
}

/** Nearly equal neighbours take the curve at their midpoint instead of the difference quotient y (rare:
    only where the signal stands almost still). lanes has a bit for each of y's four lanes. */
inline __m128 withMidpoints (__m128 y, __m128 midpoint, int lanes, float wf) noexcept
{
    alignas (16) float values[4], midpoints[4];
    _mm_store_ps (values, y);
    _mm_store_ps (midpoints, midpoint);
    for (int lane = 0; lane < 4; ++lane)
        if ((lanes & (1 << lane)) != 0)
            values[lane] = modernCurve (midpoints[lane], wf);
    return _mm_load_ps (values);
}

/** The saturator's recursions over both channels, held in registers for a block: the previous sample
    (in the upper two lanes), its double and its antiderivative, and the residual low-pass states. */
class PairRun
{
public:
    PairRun (const float previous[2], const float states[2], float g, const PairAntiderivative& antiderivative,
             float wf, float blend) noexcept
        : xPrevious (_mm_set_ps (previous[1], previous[0], 0.0f, 0.0f))
        , x1 (_mm_cvtps_pd (_mm_movehl_ps (xPrevious, xPrevious)))
        , f1 (antiderivative (x1, PairAntiderivative::negativeLanesOf (xPrevious) >> 2))
        , state (_mm_set_ps (0.0f, 0.0f, states[1], states[0]))
        , gain (_mm_set1_ps (g))
        , brightShare (_mm_set1_ps (1.0f - blend))
        , blendShare (_mm_set1_ps (blend))
        , weight (wf)
    {
    }

    /** Two samples, lane by lane the same operations as the scalar loop, into left[0..1] and right[0..1]. */
    void process (const TwoSamples& s, float* left, float* right) noexcept
    {
        const __m128 neighbours = _mm_shuffle_ps (xPrevious, s.x, _MM_SHUFFLE (1, 0, 3, 2));
        const __m128 midpoint = _mm_mul_ps (_mm_add_ps (s.x, neighbours), _mm_set1_ps (0.5f));
        const __m128d d0 = _mm_sub_pd (s.first, x1), d1 = _mm_sub_pd (s.second, s.first);
        __m128 y = _mm_movelh_ps (_mm_cvtpd_ps (_mm_div_pd (_mm_sub_pd (s.firstF, f1), d0)),
                                  _mm_cvtpd_ps (_mm_div_pd (_mm_sub_pd (s.secondF, s.firstF), d1)));
        if (_mm_movemask_pd (_mm_or_pd (nearlyEqual (d0), nearlyEqual (d1))) != 0)
            y = withMidpoints (y, midpoint, nearlyEqualLanes (d0) | (nearlyEqualLanes (d1) << 2), weight);

        xPrevious = s.x;
        x1 = s.second;
        f1 = s.secondF;

        const __m128 r = _mm_sub_ps (y, midpoint);
        const __m128 lp0 = lowpass (r);
        const __m128 lp1 = lowpass (_mm_movehl_ps (r, r));
        const __m128 out = mix (s.x, r, _mm_movelh_ps (lp0, lp1));

        const __m128 byChannel = _mm_shuffle_ps (out, out, _MM_SHUFFLE (3, 1, 2, 0));
        _mm_storel_pi (reinterpret_cast<__m64*> (left), byChannel);
        _mm_storeh_pi (reinterpret_cast<__m64*> (right), byChannel);
    }

    /** One sample, the same in the lower two lanes. */
    void process (float* left, float* right, const PairAntiderivative& antiderivative) noexcept
    {
        const __m128 x = _mm_unpacklo_ps (_mm_load_ss (left), _mm_load_ss (right));
        const __m128 midpoint = _mm_mul_ps (_mm_add_ps (x, _mm_movehl_ps (xPrevious, xPrevious)), _mm_set1_ps (0.5f));
        const __m128d xd = _mm_cvtps_pd (x);
        const __m128d f = antiderivative (xd, PairAntiderivative::negativeLanesOf (x) & 3);
        const __m128d d = _mm_sub_pd (xd, x1);
        __m128 y = _mm_cvtpd_ps (_mm_div_pd (_mm_sub_pd (f, f1), d));
        if (const int lanes = nearlyEqualLanes (d); lanes != 0)
            y = withMidpoints (y, midpoint, lanes, weight);

        xPrevious = _mm_movelh_ps (x, x);
        x1 = xd;
        f1 = f;

        const __m128 r = _mm_sub_ps (y, midpoint);
        const __m128 out = mix (x, r, lowpass (r));
        _mm_store_ss (left, out);
        _mm_store_ss (right, _mm_shuffle_ps (out, out, _MM_SHUFFLE (1, 1, 1, 1)));
    }

    void storeInto (float previous[2], float states[2]) const noexcept
    {
        alignas (16) float last[4], lowpassStates[4];
        _mm_store_ps (last, xPrevious);
        _mm_store_ps (lowpassStates, state);
        for (int c = 0; c < 2; ++c)
        {
            previous[c] = last[2 + c];
            states[c] = lowpassStates[c];
        }
    }

private:
    /** The residual low-pass on the lower two lanes: the one loop-carried chain. */
    __m128 lowpass (__m128 residual) noexcept
    {
        const __m128 v = _mm_mul_ps (_mm_sub_ps (residual, state), gain);
        const __m128 lp = _mm_add_ps (v, state);
        state = _mm_add_ps (lp, v);
        return lp;
    }

    __m128 mix (__m128 x, __m128 residual, __m128 lp) const noexcept
    {
        return _mm_add_ps (_mm_add_ps (x, _mm_mul_ps (residual, brightShare)), _mm_mul_ps (lp, blendShare));
    }

    __m128 xPrevious;
    __m128d x1, f1;
    __m128 state;
    const __m128 gain, brightShare, blendShare;
    const float weight;
};
} // namespace

/** The two channels side by side, two samples at a time. The antiderivatives (a square root each) are
    taken two sample pairs ahead of the divisions and the low-pass that need them, so that the divider,
    the busiest unit here, never waits for the low-pass recursion to catch up. */
void ModernSaturator::processPair (float* left, float* right, int numSamples, double wd, float wf, float blend) noexcept
{
    const PairAntiderivative antiderivative (wd);
    float states[2] = { lowpass.getState (0), lowpass.getState (1) };
    PairRun run (previousInput, states, lowpass.getGain(), antiderivative, wf, blend);

    const int pairs = numSamples / 2;
    auto load = [&] (int pair)
    {
        return TwoSamples::load (left + 2 * pair, right + 2 * pair, antiderivative);
    };
    TwoSamples next = pairs > 0 ? load (0) : TwoSamples{};
    TwoSamples afterNext = pairs > 1 ? load (1) : TwoSamples{};

    for (int pair = 0; pair < pairs; ++pair)
    {
        const TwoSamples current = next;
        next = afterNext;
        if (pair + 2 < pairs)
            afterNext = load (pair + 2);

        run.process (current, left + 2 * pair, right + 2 * pair);
    }

    if (numSamples % 2 != 0)
        run.process (left + numSamples - 1, right + numSamples - 1, antiderivative);

    run.storeInto (previousInput, states);
    for (int c = 0; c < 2; ++c)
        lowpass.setState (c, states[c]);
}
#endif

float estimateModernMakeup (float driveDb, float asymmetry, float lowpassHz, float blend, int periodSamples) noexcept
{
    constexpr double referenceRate = 192000.0;
    constexpr int shortestPeriod = 16, longestPeriod = 1920;
    constexpr float probeLevel = 0.25f;
    constexpr float silentVariance = 1.0e-9f;
    constexpr float lowestMakeup = 0.05f, highestMakeup = 16.0f;

    OnePoleLowpass lowpass;
    lowpass.prepare (referenceRate);
    lowpass.setCutoff (lowpassHz);

    const float factor = modernAsymmetryFactor (asymmetry);
    const float negativeWeight = factor * factor;
    const float gain = juce::Decibels::decibelsToGain (driveDb);
    const int period = juce::jlimit (shortestPeriod, longestPeriod, periodSamples);

    float out[longestPeriod];
    float power = 0.0f, sum = 0.0f;

    for (int round = 0; round < 3; ++round)
    {
        for (int m = 0; m < period; ++m)
        {
            const float probe = probeLevel * std::sin (juce::MathConstants<float>::twoPi * (float) m / (float) period);
            const float driven = probe * gain;
            const float residual = modernCurve (driven, negativeWeight) - driven;
            const float low = lowpass.processSample (0, residual);

            // The first two periods only settle the low-pass.
            if (round == 2)
            {
                out[m] = driven + residual * (1.0f - blend) + low * blend;
                power += probe * probe;
                sum += out[m];
            }
        }
    }

    const float mean = sum / (float) period;
    float variance = 0.0f;

    for (int m = 0; m < period; ++m)
        variance += (out[m] - mean) * (out[m] - mean);

    // Written so that a NaN (from an absurd drive) also answers 1.
    if (! (variance >= silentVariance))
        return 1.0f;

    return juce::jlimit (lowestMakeup, highestMakeup, std::sqrt (power / variance));
}

} // namespace tape
