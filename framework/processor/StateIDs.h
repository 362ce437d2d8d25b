#pragma once

#include <juce_core/juce_core.h>

namespace vorn
{

/** The keys of the framework's value trees: the saved state, the snapshots and the A/B slots. */
namespace StateIDs
{
extern const juce::Identifier abCompare;    // "AB_COMPARE"
extern const juce::Identifier active;       // "active"
extern const juce::Identifier bypass;       // "bypass", the host bypass parameter's ID
extern const juce::Identifier id;           // "id"
extern const juce::Identifier param;        // "PARAM"
extern const juce::Identifier presetName;   // "presetName"
extern const juce::Identifier savedBy;      // "savedBy"
extern const juce::Identifier snapshot;     // "SNAPSHOT"
extern const juce::Identifier stateVersion; // "stateVersion"
extern const juce::Identifier teskaFinish;  // "teskaFinish"
extern const juce::Identifier uiScale;      // "uiScale"
extern const juce::Identifier value;        // "value"

/** Whether a property of the state's root is one the live tree carries: "presetName", "uiScale" or
    "teskaFinish". A restored state's other root attributes are dropped. */
bool isLiveRootProperty (const juce::Identifier& name) noexcept;
} // namespace StateIDs

} // namespace vorn
