#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace tape
{

/** The two kinds of ramp the engine's controls glide with. */
using LinearSmoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;
using MultiplicativeSmoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative>;

} // namespace tape
