#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vorn
{

/** The parameter the ID names, as the type the caller knows it to be. Every ID a product asks for is one it
    declared itself, so a missing parameter or one of another type is a programming error. */
template <typename ParameterType = juce::RangedAudioParameter>
ParameterType& findParameter (juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    auto* parameter = dynamic_cast<ParameterType*> (state.getParameter (id));
    jassert (parameter != nullptr);
    return *parameter;
}

} // namespace vorn
