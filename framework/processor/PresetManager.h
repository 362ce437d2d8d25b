#pragma once

#include "framework/processor/FactoryPreset.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vorn
{

/** The presets an instance can load: the product's factory presets and the user's preset files. */
class PresetManager : public juce::ChangeBroadcaster
{
public:
    PresetManager (juce::AudioProcessorValueTreeState& state, const juce::String& productWord,
                   std::vector<FactoryPreset> factoryPresets);

    const std::vector<FactoryPreset>& getFactoryPresets() const noexcept { return factoryPresets; }
    const juce::String& getProductWord() const noexcept { return productWord; }

private:
    juce::AudioProcessorValueTreeState& valueTreeState;
    juce::String productWord;
    std::vector<FactoryPreset> factoryPresets;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};

} // namespace vorn
