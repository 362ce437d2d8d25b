/*
 * Holds a product's bulk-write rules. It snapshots the values that loads keep, finds the release
 * knob and its switch, and converts between them with two threshold tests.
 */
#include "framework/processor/ParameterRules.h"

namespace vorn
{

namespace
{
/** A release knob this close to the start of its range counts as resting there. */
constexpr float releaseAtStart = 1.0e-4f;
/** A switch at this normalised value or above is on. */
constexpr double autoReleaseOn = 0.5;
} // namespace

ParameterRules::KeptValues ParameterRules::collectKeptValues (juce::AudioProcessorValueTreeState& state,
                                                              bool presetLoad) const
{
    KeptValues kept;

    auto keep = [&state, &kept] (const juce::StringArray& ids)
    {
        // IDs the tree lacks are skipped; entries from keptByEveryLoad come first.
        for (const auto& id : ids)
            if (auto* parameter = state.getParameter (id))
                kept.emplace_back (parameter, parameter->getValue());
    };

    keep (keptByEveryLoad);

    if (presetLoad)
        keep (keptByPresetLoads);

    return kept;
}

juce::RangedAudioParameter* ParameterRules::findRelease (juce::AudioProcessorValueTreeState& state) const
{
    // Either ID empty or the switch missing means no automatic release, so both finders return
    // null together.
    if (releaseId.isEmpty() || autoReleaseId.isEmpty() || state.getParameter (autoReleaseId) == nullptr)
        return nullptr;

    return state.getParameter (releaseId);
}

juce::RangedAudioParameter* ParameterRules::findAutoRelease (juce::AudioProcessorValueTreeState& state) const
{
    return findRelease (state) != nullptr ? state.getParameter (autoReleaseId) : nullptr;
}

double ParameterRules::autoReleaseFor (float releaseNormalised) noexcept
{
    // For example, a knob at 0.00005 gives 1.0 (on) and a knob at 0.3 gives 0.0.
    return releaseNormalised <= releaseAtStart ? 1.0 : 0.0;
}

bool ParameterRules::releaseMustRest (double autoReleaseValue, float releaseNormalised) noexcept
{
    // This stays consistent with autoReleaseFor: a knob that would turn the switch on never has to
    // move.
    return autoReleaseValue >= autoReleaseOn && releaseNormalised > releaseAtStart;
}

} // namespace vorn
