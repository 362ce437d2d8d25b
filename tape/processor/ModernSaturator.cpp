#include "tape/processor/ModernSaturator.h"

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
/** F of both lanes: sqrt (1 + x^2) from 0 upwards; sqrt (1 + w x^2) x (1/w) + (1 - 1/w) below (and for
    NaN, which fails x >= 0 as in the scalar curve). */
struct PairAntiderivative
{
    explicit PairAntiderivative (double wd) noexcept
        : w (_mm_set1_pd (wd))
        , reciprocal (_mm_set1_pd (1.0 / wd))
        , negativeOffset (_mm_set1_pd (1.0 - 1.0 / wd))
    {
    }

    __m128d operator() (__m128d x) const noexcept
    {
        const __m128d negative = _mm_cmpnge_pd (x, _mm_setzero_pd());
        const __m128d square = _mm_mul_pd (x, x);
        const __m128d weighted = _mm_mul_pd (_mm_mul_pd (w, x), x);
        const __m128d root = _mm_sqrt_pd (
            _mm_add_pd (one, _mm_or_pd (_mm_and_pd (negative, weighted), _mm_andnot_pd (negative, square))));
        const __m128d below = _mm_add_pd (_mm_mul_pd (root, reciprocal), negativeOffset);
        return _mm_or_pd (_mm_and_pd (negative, below), _mm_andnot_pd (negative, root));
    }

    const __m128d one = _mm_set1_pd (1.0);
    const __m128d w;
    const __m128d reciprocal;
    const __m128d negativeOffset;
};

/** Nearly equal neighbours take the curve at their midpoint instead of the difference quotient y (rare:
    only where the signal stands almost still). */
inline __m128 withMidpointsWhereNearlyEqual (__m128 y, __m128 midpoint, __m128d difference, float wf) noexcept
{
    const __m128d signMask = _mm_set1_pd (-0.0);
    const __m128d nearlyEqual = _mm_set1_pd (1.0e-6);
    const int mid = _mm_movemask_pd (_mm_cmpngt_pd (_mm_andnot_pd (signMask, difference), nearlyEqual));

    if (mid == 0)
        return y;

    float lanes[4], midpoints[4];
    _mm_storeu_ps (lanes, y);
    _mm_storeu_ps (midpoints, midpoint);
    for (int c = 0; c < 2; ++c)
        if ((mid & (1 << c)) != 0)
            lanes[c] = modernCurve (midpoints[c], wf);
    return _mm_loadu_ps (lanes);
}
} // namespace

/** The two channels side by side, lane by lane the same operations as the loop in process, with the
    sign of each sample selected rather than branched on. */
void ModernSaturator::processPair (float* left, float* right, int numSamples, double wd, float wf, float blend) noexcept
{
    const float brightShare = 1.0f - blend;
    const PairAntiderivative antiderivative (wd);

    float previous[2] = { previousInput[0], previousInput[1] };
    __m128d x1 = _mm_cvtps_pd (_mm_set_ps (0.0f, 0.0f, previous[1], previous[0]));
    __m128d f1 = antiderivative (x1);
    __m128 xPrevious = _mm_set_ps (0.0f, 0.0f, previous[1], previous[0]);
    __m128 state = _mm_set_ps (0.0f, 0.0f, lowpass.getState (1), lowpass.getState (0));
    const __m128 g = _mm_set1_ps (lowpass.getGain());
    const __m128 half = _mm_set1_ps (0.5f);

    for (int i = 0; i < numSamples; ++i)
    {
        const __m128 xf = _mm_set_ps (0.0f, 0.0f, right[i], left[i]);
        const __m128d x = _mm_cvtps_pd (xf);
        const __m128d f = antiderivative (x);
        const __m128d d = _mm_sub_pd (x, x1);
        const __m128 midpoint = _mm_mul_ps (_mm_add_ps (xf, xPrevious), half);
        const __m128 y =
            withMidpointsWhereNearlyEqual (_mm_cvtpd_ps (_mm_div_pd (_mm_sub_pd (f, f1), d)), midpoint, d, wf);

        f1 = f;
        x1 = x;
        xPrevious = xf;

        const __m128 r = _mm_sub_ps (y, midpoint);
        const __m128 v = _mm_mul_ps (_mm_sub_ps (r, state), g);
        const __m128 lp = _mm_add_ps (v, state);
        state = _mm_add_ps (lp, v);

        float out[4];
        _mm_storeu_ps (out, _mm_add_ps (_mm_add_ps (xf, _mm_mul_ps (r, _mm_set1_ps (brightShare))),
                                        _mm_mul_ps (lp, _mm_set1_ps (blend))));
        left[i] = out[0];
        right[i] = out[1];
    }

    float last[4], states[4];
    _mm_storeu_ps (last, xPrevious);
    _mm_storeu_ps (states, state);
    for (int c = 0; c < 2; ++c)
    {
        previousInput[c] = last[c];
        lowpass.setState (c, states[c]);
    }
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
