/*
 * Defines the framework's tree keys once as shared Identifier objects, and names the three root
 * properties that a restore keeps on the live tree.
 */
#include "framework/processor/StateIDs.h"

namespace vorn
{

namespace StateIDs
{
const juce::Identifier abCompare{ "AB_COMPARE" };
const juce::Identifier active{ "active" };
const juce::Identifier bypass{ "bypass" };
const juce::Identifier id{ "id" };
const juce::Identifier param{ "PARAM" };
const juce::Identifier presetName{ "presetName" };
const juce::Identifier savedBy{ "savedBy" };
const juce::Identifier snapshot{ "SNAPSHOT" };
const juce::Identifier stateVersion{ "stateVersion" };
const juce::Identifier teskaFinish{ "teskaFinish" };
const juce::Identifier uiScale{ "uiScale" };
const juce::Identifier value{ "value" };

// Identifiers compare exactly, so the match is case-sensitive.
bool isLiveRootProperty (const juce::Identifier& name) noexcept
{
    return name == presetName || name == uiScale || name == teskaFinish;
}
} // namespace StateIDs

} // namespace vorn
