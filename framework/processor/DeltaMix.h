#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace vorn
{

/** "Delta": subtracts the aligned dry from the output, so only what the product adds is heard. The
    weight of the dry ramps over rampSeconds when the switch moves; while it rests at 0 nothing is done.

    Audio thread only; allocates nothing and takes no lock. */
class DeltaMix
{
public:
    /** The ramp's length for the rate, resting where the switch stands. */
    void prepare (double sampleRate, bool enabled) noexcept;

    /** output -= weight x dry on the first numChannels channels, the weight moving towards the switch. */
    void process (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>& dry, int numChannels, int numSamples,
                  bool enabled) noexcept;

    /** True while some of the dry is subtracted or the weight is moving. */
    bool isActive() const noexcept { return deltaRamp.isSmoothing() || deltaRamp.getTargetValue() > 0.0f; }

    static constexpr double rampSeconds = 0.02;

private:
    /** Weight of the aligned dry subtracted from the output. */
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> deltaRamp{ 0.0f };
};

} // namespace vorn
