#pragma once

#include "framework/processor/ParameterRules.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace vorn
{

/** Bulk moves of parameter values through snapshots: a "SNAPSHOT" tree with one "PARAM" child ("id",
    "value" in real units) per ranged parameter but "bypass". The same format backs the preset files, the
    A/B slots and the inactive slot in the saved state.

    All of these run on the message thread. Writes are change gestures, one per parameter, and a parameter
    whose normalised value would move by less than 1e-7 is left alone, so the host sees no gesture for it.
*/

/** A new snapshot of every ranged parameter but "bypass", in the processor's parameter order; an automatic
    release switch is stored as it follows from its knob. */
juce::ValueTree captureSnapshot (juce::AudioProcessorValueTreeState& state, const ParameterRules& rules);

/** Writes a snapshot's values to the parameters. Children naming no parameter, or "bypass", are skipped;
    values outside a parameter's range land on the nearest end; a value that is not a finite number gives
    the parameter its default. With an automatic release engaged, its knob then goes to the start. */
void applySnapshot (juce::AudioProcessorValueTreeState& state, const juce::ValueTree& snapshot,
                    const ParameterRules& rules);

/** The same, asking mayWrite before each parameter it is about to write; when that returns false the
    apply stops there and returns false. */
bool applySnapshot (juce::AudioProcessorValueTreeState& state, const juce::ValueTree& snapshot,
                    const ParameterRules& rules, const std::function<bool (juce::RangedAudioParameter&)>& mayWrite);

/** Returns every ranged parameter but "bypass" to its default. */
void resetToDefaults (juce::AudioProcessorValueTreeState& state);

/** Writes one parameter's normalised value as a complete change gesture, unless it moves by less than
    1e-7 (so an unchanged value records nothing). */
void writeWithGesture (juce::RangedAudioParameter& parameter, float normalised);

} // namespace vorn
