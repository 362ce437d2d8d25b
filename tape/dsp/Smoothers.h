#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace tape
{

/** The two kinds of ramp the engine's controls glide with. */
using LinearSmoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;
using MultiplicativeSmoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative>;

/** A new target for a control: at once (after prepare, reset and on the first block after a reset), or
    ramping there over the smoother's own ramp time. */
template <typename Smoother>
void setSmoothed (Smoother& smoother, float value, bool immediate) noexcept
{
    if (immediate)
        smoother.setCurrentAndTargetValue (value);
    else
        smoother.setTargetValue (value);
}

} // namespace tape
