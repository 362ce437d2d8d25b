#pragma once

#include "framework/processor/FactoryPreset.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace tape
{

/** The tape machine's parameter IDs: keys of the host parameters, the saved state and the preset files. */
namespace ParamIDs
{
extern const juce::String input;
extern const juce::String output;
extern const juce::String autoGain;
extern const juce::String asymmetry;
extern const juce::String speed;
extern const juce::String headBump;
extern const juce::String hfLoss;
extern const juce::String wow;
extern const juce::String flutter;
extern const juce::String drift;
extern const juce::String rate;
extern const juce::String spread;
extern const juce::String hiss;
extern const juce::String mix;
extern const juce::String oversampling;
extern const juce::String emphasis;
extern const juce::String mode;
extern const juce::String tapeType;
} // namespace ParamIDs

/** The eighteen tape parameters, in the order the host lists them. */
std::vector<std::unique_ptr<juce::RangedAudioParameter>> createParameterLayout();

/** The nine factory presets, in the order the browser lists them. */
std::vector<vorn::FactoryPreset> createFactoryPresets();

} // namespace tape
