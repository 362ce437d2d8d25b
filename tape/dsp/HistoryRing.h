#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

namespace tape
{

/** The last 512 samples of two channels, replayed to bring a restarted saturation path up to date. */
struct HistoryRing
{
    static constexpr int length = 512;

    float samples[2][length]{};
    int writeIndex = 0;
    int fillCount = 0;

    void write (const juce::AudioBuffer<float>& source, int numChannels, int numSamples) noexcept
    {
        jassert (numSamples <= length);

        // At most two stretches: up to the end of the ring, then on from its start.
        const int first = juce::jmin (numSamples, length - writeIndex);

        for (int c = 0; c < numChannels; ++c)
        {
            const float* const from = source.getReadPointer (c);
            std::copy (from, from + first, samples[c] + writeIndex);
            std::copy (from + first, from + numSamples, samples[c]);
        }

        writeIndex = (writeIndex + numSamples) & (length - 1);
        fillCount = juce::jmin (fillCount + numSamples, length);
    }
};

} // namespace tape
