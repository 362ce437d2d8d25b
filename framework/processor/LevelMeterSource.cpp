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
        float p = 0.0f, s = 0.0f;

        for (int i = 0; i < n; ++i)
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
