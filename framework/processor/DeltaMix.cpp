/*
 * Subtracts a ramped share of the aligned dry from the output, one weight per sample for all
 * channels, skipping the loop while the weight rests at 0.
 */
#include "framework/processor/DeltaMix.h"

#include <cmath>

namespace vorn
{

void DeltaMix::prepare (double sampleRate, bool enabled) noexcept
{
    // The ramp lasts floor(0.02 × rate) samples, for example 882 at 44100 Hz.
    deltaRamp.reset ((int) std::floor (rampSeconds * sampleRate));
    deltaRamp.setCurrentAndTargetValue (enabled ? 1.0f : 0.0f);
}

void DeltaMix::process (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>& dry, int numChannels,
                        int numSamples, bool enabled) noexcept
{
    deltaRamp.setTargetValue (enabled ? 1.0f : 0.0f);

    if (! isActive())
        return;

    for (int i = 0; i < numSamples; ++i)
    {
        const float d = deltaRamp.getNextValue();

        for (int c = 0; c < numChannels; ++c)
            main.getWritePointer (c)[i] -= d * dry.getReadPointer (c)[i];
    }
}

} // namespace vorn
