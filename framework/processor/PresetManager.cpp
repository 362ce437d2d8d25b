#include "framework/processor/PresetManager.h"

namespace vorn
{

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& state, const juce::String& word,
                              std::vector<FactoryPreset> presets)
    : valueTreeState (state)
    , productWord (word)
    , factoryPresets (std::move (presets))
{
    juce::ignoreUnused (valueTreeState);
}

} // namespace vorn
