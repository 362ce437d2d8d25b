#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace testing_tone
{

/** A two-channel buffer of a sine: channel 0 at level, channel 1 the same sine times secondChannelGain. */
inline juce::AudioBuffer<float> makeSineBuffer (int numSamples, double sampleRate, double frequency, float level,
                                                float secondChannelGain)
{
    juce::AudioBuffer<float> buffer (2, numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto v = level * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate);
        buffer.setSample (0, i, v);
        buffer.setSample (1, i, secondChannelGain * v);
    }

    return buffer;
}

/** Fills every channel of the buffer with the same sine, level * sin (radiansPerSample * i). */
inline void fillWithSine (juce::AudioBuffer<float>& buffer, float level, float radiansPerSample)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, level * std::sin (radiansPerSample * (float) i));
}

/** The largest change between neighbouring samples of one channel over [start, end). */
inline float largestStep (const juce::AudioBuffer<float>& buffer, int channel, int start, int end)
{
    float worst = 0.0f;
    for (int i = juce::jmax (1, start); i < end; ++i)
        worst = juce::jmax (worst, std::abs (buffer.getSample (channel, i) - buffer.getSample (channel, i - 1)));
    return worst;
}

} // namespace testing_tone
