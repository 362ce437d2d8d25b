/*
 * Moves parameter values between the processor and "SNAPSHOT" trees. captureSnapshot reads every
 * ranged parameter but bypass as a real value. applySnapshot turns each child back into a
 * normalised value and writes it through a filter that drops moves below writeThreshold;
 * resetToDefaults uses the same gesture writer with defaults. The release rules run after the
 * plain values: on capture they overwrite the stored auto-release switch, and on apply they read
 * the switch just written and may park the release knob.
 */
#include "framework/processor/Snapshot.h"

#include "framework/processor/StateIDs.h"

#include <cmath>
#include <functional>
#include <limits>

namespace vorn
{

namespace
{
// In normalised units (0 to 1): a move smaller than this counts as no change and opens no gesture.
constexpr float writeThreshold = 1.0e-7f;

bool isBypass (const juce::RangedAudioParameter& parameter)
{
    // Matched by ID text, so the host bypass is recognised whichever parameter object holds it.
    return parameter.getParameterID() == StateIDs::bypass.toString();
}

/** The normalised value a real value lands on: a stepped parameter snaps to a legal step. */
float legalNormalised (const juce::RangedAudioParameter& parameter, float realValue)
{
    return parameter.convertTo0to1 (realValue);
}

float defaultNormalised (const juce::RangedAudioParameter& parameter)
{
    // The normalised default goes out to real units and back, so it passes through the same
    // conversion as any written value.
    return legalNormalised (parameter, parameter.convertFrom0to1 (parameter.getDefaultValue()));
}

/** A snapshot's "value" as the normalised value to write; a missing value reads as 0. */
float normalisedFromChild (const juce::RangedAudioParameter& parameter, const juce::ValueTree& child)
{
    // Read as a double: an absent "value" gives 0.0, which then converts like any other real
    // value.
    const auto realValue = static_cast<double> (child.getProperty (StateIDs::value, 0.0));

    if (! std::isfinite (realValue))
        return defaultNormalised (parameter);

    // Casting a finite double beyond float's range to float is undefined, so it is clamped first;
    // e.g. 1e300 becomes the float maximum and lands on the top of the parameter's range.
    constexpr auto largest = static_cast<double> (std::numeric_limits<float>::max());
    return legalNormalised (parameter, static_cast<float> (juce::jlimit (-largest, largest, realValue)));
}
} // namespace

void writeWithGesture (juce::RangedAudioParameter& parameter, float normalised)
{
    // Compared with the current normalised value, so writing what a parameter already holds sends
    // no gesture and no notification.
    if (std::abs (normalised - parameter.getValue()) < writeThreshold)
        return;

    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalised);
    parameter.endChangeGesture();
}

//==============================================================================
juce::ValueTree captureSnapshot (juce::AudioProcessorValueTreeState& state, const ParameterRules& rules)
{
    juce::ValueTree snapshot (StateIDs::snapshot);

    for (auto* each : state.processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (each);

        if (parameter == nullptr || isBypass (*parameter))
            continue;

        juce::ValueTree child (StateIDs::param);
        child.setProperty (StateIDs::id, parameter->getParameterID(), nullptr);
        // Stored as a double in real units; normalisedFromChild converts it back with the same
        // parameter's range.
        child.setProperty (StateIDs::value, static_cast<double> (parameter->convertFrom0to1 (parameter->getValue())),
                           nullptr);
        snapshot.appendChild (child, nullptr);
    }

    // Products with an automatic release store the switch as it follows from the release knob.
    if (auto* release = rules.findRelease (state))
    {
        // The result replaces whatever value the switch's child got from the loop above.
        const double autoRelease = ParameterRules::autoReleaseFor (release->getValue());

        for (auto child : snapshot)
            if (child.getProperty (StateIDs::id).toString() == rules.autoReleaseId)
                child.setProperty (StateIDs::value, autoRelease, nullptr);
    }

    return snapshot;
}

void applySnapshot (juce::AudioProcessorValueTreeState& state, const juce::ValueTree& snapshot,
                    const ParameterRules& rules)
{
    // An empty function compares equal to nullptr, so this overload lets every write through and
    // discards the result.
    applySnapshot (state, snapshot, rules, {});
}

bool applySnapshot (juce::AudioProcessorValueTreeState& state, const juce::ValueTree& snapshot,
                    const ParameterRules& rules, const std::function<bool (juce::RangedAudioParameter&)>& mayWrite)
{
    auto write = [&mayWrite] (juce::RangedAudioParameter& parameter, float normalised)
    {
        // The threshold is checked before mayWrite, so mayWrite is asked only about parameters
        // that would really move.
        if (std::abs (normalised - parameter.getValue()) < writeThreshold)
            return true;

        if (mayWrite != nullptr && ! mayWrite (parameter))
            return false;

        writeWithGesture (parameter, normalised);
        return true;
    };

    for (const auto& child : snapshot)
    {
        auto* parameter = state.getParameter (child.getProperty (StateIDs::id).toString());

        if (parameter == nullptr || isBypass (*parameter))
            continue;

        // Stops at the first refused write; the parameters written before it keep their new
        // values.
        if (! write (*parameter, normalisedFromChild (*parameter, child)))
            return false;
    }

    // With the automatic release engaged, the release knob rests at the start of its range.
    if (auto* release = rules.findRelease (state);
        release != nullptr
        && ParameterRules::releaseMustRest (rules.findAutoRelease (state)->getValue(), release->getValue()))
        return write (*release, legalNormalised (*release, release->convertFrom0to1 (0.0f)));

    return true;
}

// Unlike applySnapshot, this asks no mayWrite and applies no release rule; each parameter that
// moves gets its own gesture.
void resetToDefaults (juce::AudioProcessorValueTreeState& state)
{
    for (auto* each : state.processor.getParameters())
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (each);
            parameter != nullptr && ! isBypass (*parameter))
            writeWithGesture (*parameter, defaultNormalised (*parameter));
}

} // namespace vorn
