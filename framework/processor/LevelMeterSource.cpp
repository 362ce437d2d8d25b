#include "framework/processor/LevelMeterSource.h"

#include <cmath>

namespace vorn
{

void LevelMeterSource::accumulate (const juce::AudioBuffer<float>& buffer) noexcept
{
    const int k = juce::jmin (buffer.getNumChannels(), maxChannels);
    const int n = buffer.getNumSamples();

    if (n <= 0)
        return;

    for (int c = 0; c < k; ++c)
    {
        const auto* x = buffer.getReadPointer (c);

        // Four running peaks and sums side by side (a meter does not care in which order its squares
        // add up), then the rest one by one.
        constexpr int lanes = 4;
        float peaks[lanes]{}, sums[lanes]{};
        int i = 0;

        for (; i + lanes <= n; i += lanes)
            for (int j = 0; j < lanes; ++j)
            {
                peaks[j] = juce::jmax (peaks[j], std::abs (x[i + j]));
                sums[j] += x[i + j] * x[i + j];
            }

        float p = juce::jmax (juce::jmax (peaks[0], peaks[1]), juce::jmax (peaks[2], peaks[3]));
        float s = (sums[0] + sums[1]) + (sums[2] + sums[3]);

        for (; i < n; ++i)
        {
            p = juce::jmax (p, std::abs (x[i]));
            s += x[i] * x[i];
        }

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
