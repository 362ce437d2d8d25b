/*
 * Lets a restarted block continue from the last output without a click. When armed, process
 * measures the step between the last saved output sample and the block's first sample on each of
 * the first two channels. It then adds that step back, fading along a half cosine over
 * declickLength samples, and carries the fade position across blocks. Each block's last samples
 * are saved for the next step.
 */
#include "framework/processor/Declicker.h"

#include <cmath>

namespace vorn
{

void Declicker::prepare (double sampleRate) noexcept
{
    declickArmed = false;
    lastOutput[0] = lastOutput[1] = 0.0f;
    // Example: 0.007 s at 44100 Hz rounds to 309 samples. Setting the position equal to the length
    // means no fade is pending.
    declickLength = declickPosition = juce::jmax (1, (int) std::lround (fadeSeconds * sampleRate));
}

void Declicker::process (juce::AudioBuffer<float>& main, int numChannels, int numSamples) noexcept
{
    numChannels = juce::jmin (numChannels, 2);

    if (declickArmed && numSamples >= 1)
    {
        for (int c = 0; c < numChannels; ++c)
            declickOffset[c] = lastOutput[c] - main.getSample (c, 0);

        declickPosition = 0;
        declickArmed = false;
    }

    if (declickPosition < declickLength)
    {
        const int end = (int) juce::jmin ((juce::int64) declickPosition + numSamples, (juce::int64) declickLength);

        for (int c = 0; c < numChannels; ++c)
        {
            auto* out = main.getWritePointer (c);

            // k is the fade position, not the block index. The weight is 1 at k = 0, so the first
            // sample equals the last output, and it falls towards 0 as k nears declickLength.
            for (int k = declickPosition; k < end; ++k)
                out[k - declickPosition] +=
                    0.5f * (1.0f + std::cos (juce::MathConstants<float>::pi * (float) k / (float) declickLength))
                    * declickOffset[c];
        }

        declickPosition = end;
    }

    if (numSamples >= 1)
        for (int c = 0; c < numChannels; ++c)
            lastOutput[c] = main.getSample (c, numSamples - 1);
}

} // namespace vorn
