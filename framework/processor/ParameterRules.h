#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>
#include <vector>

namespace vorn
{

/** A product's rules for writing many of its parameters at once (preset loads, A/B switches, snapshots
    and saved states): the values a preset load keeps, and the automatic release that ties a release knob
    to its switch. The product states them once; the framework applies them wherever values move in bulk.
    Plain data and pure functions: safe on any thread. */
struct ParameterRules
{
    /** Parameter values that survive a preset load, as (parameter, normalised value) pairs. */
    using KeptValues = std::vector<std::pair<juce::RangedAudioParameter*, float>>;

    /** IDs of the parameters every load (a preset, Default or Init) leaves as they were. */
    juce::StringArray keptByEveryLoad;
    /** IDs kept as well when a preset of the list is loaded, but not by Default or Init. */
    juce::StringArray keptByPresetLoads;

    /** The automatic release: while its switch is on, the release knob rests at the start of its range,
        and the switch is stored as it follows from the knob. Empty IDs: the product has none. */
    juce::String releaseId, autoReleaseId;

    /** The kept parameters the tree has, with their current values, in the order of the lists. */
    KeptValues collectKeptValues (juce::AudioProcessorValueTreeState& state, bool presetLoad) const;

    /** The release knob, when the product has an automatic release and the tree both parameters. */
    juce::RangedAudioParameter* findRelease (juce::AudioProcessorValueTreeState& state) const;
    juce::RangedAudioParameter* findAutoRelease (juce::AudioProcessorValueTreeState& state) const;

    /** The switch's stored value (1 on, 0 off) for a release knob at this normalised value. */
    static double autoReleaseFor (float releaseNormalised) noexcept;
    /** True when, with the switch at this value, a knob at this normalised value must go to the start. */
    static bool releaseMustRest (double autoReleaseValue, float releaseNormalised) noexcept;
};

} // namespace vorn
