#include "framework/processor/LevelMeterSource.h"

#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VORN_METER_SSE2 1
#else
#define VORN_METER_SSE2 0
#endif

namespace vorn
{

namespace
{
/** The peak magnitude and the sum of squares of n samples: four running peaks and sums side by side (a
    meter does not care in which order its squares add up), then the rest one by one. A NaN sample is no
    peak. */
void peakAndSumOfSquares (const float* x, int n, float& peak, float& sumOfSquares) noexcept
{
    constexpr int lanes = 4;
    float peaks[lanes]{}, sums[lanes]{};
    int i = 0;

#if VORN_METER_SSE2
    // The same lanes in one register each; max (|x|, peak) keeps the peak where |x| is NaN, as
    // jmax (peak, |x|) does.
    __m128 peakLanes = _mm_setzero_ps(), sumLanes = _mm_setzero_ps();
    const __m128 signBit = _mm_set1_ps (-0.0f);
    for (; i + lanes <= n; i += lanes)
    {
        const __m128 v = _mm_loadu_ps (x + i);
        peakLanes = _mm_max_ps (_mm_andnot_ps (signBit, v), peakLanes);
        sumLanes = _mm_add_ps (sumLanes, _mm_mul_ps (v, v));
    }
    _mm_storeu_ps (peaks, peakLanes);
    _mm_storeu_ps (sums, sumLanes);
#else
    for (; i + lanes <= n; i += lanes)
        for (int j = 0; j < lanes; ++j)
        {
            peaks[j] = juce::jmax (peaks[j], std::abs (x[i + j]));
            sums[j] += x[i + j] * x[i + j];
        }
#endif

    float p = juce::jmax (juce::jmax (peaks[0], peaks[1]), juce::jmax (peaks[2], peaks[3]));
    float s = (sums[0] + sums[1]) + (sums[2] + sums[3]);

    for (; i < n; ++i)
    {
        p = juce::jmax (p, std::abs (x[i]));
        s += x[i] * x[i];
    }

    peak = p;
    sumOfSquares = s;
}
} // namespace

void LevelMeterSource::accumulate (const juce::AudioBuffer<float>& buffer) noexcept
{
    const int k = juce::jmin (buffer.getNumChannels(), maxChannels);
    const int n = buffer.getNumSamples();

    if (n <= 0)
        return;

    for (int c = 0; c < k; ++c)
    {
        const auto* x = buffer.getReadPointer (c);

        float p = 0.0f, s = 0.0f;
        peakAndSumOfSquares (x, n, p, s);

        auto stored = peak[c].load();
        while (stored < p && ! peak[c].compare_exchange_weak (stored, p))
        {
        }

        auto sum = sumOfSquares[c].load();
        while (! sumOfSquares[c].compare_exchange_weak (sum, sum + s))
        {
        }

        sampleCount[c].fetch_add (n);
    }

    numChannels.store (k);
}

LevelMeterSource::Reading LevelMeterSource::drain (int channel) noexcept
{
    Reading r;

    if (channel < 0 || channel >= maxChannels)
        return r;

    r.sampleCount = sampleCount[channel].exchange (0);
    r.peak = peak[channel].exchange (0.0f);
    r.sumOfSquares = sumOfSquares[channel].exchange (0.0f);
    return r;
}

} // namespace vorn
