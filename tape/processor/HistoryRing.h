#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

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
        for (int i = 0; i < numSamples; ++i)
        {
            for (int c = 0; c < numChannels; ++c)
                samples[c][writeIndex] = source.getSample (c, i);

            writeIndex = (writeIndex + 1) & (length - 1);
        }

        fillCount = juce::jmin (fillCount + numSamples, length);
    }
};

} // namespace tape
