#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace vorn
{

/** One parameter value of a factory preset, in the parameter's real units (dB, percent, choice index). */
struct PresetValue
{
    juce::String parameterId;
    float value = 0.0f;
};

/** A preset built into the product. It may name any subset of the parameters; loading it first returns
    every other parameter but "bypass" to its default. */
struct FactoryPreset
{
    juce::String name;
    juce::String category;
    std::vector<PresetValue> values;
    juce::String description;
};

} // namespace vorn
