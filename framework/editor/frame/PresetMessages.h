#pragma once

#include "framework/processor/PresetManager.h"

namespace vorn
{

/** What the editor tells the user when a preset action did not happen: one plain sentence, what failed
    first, then the reason: presetFailureMessage ("The preset could not be saved", diskFull) gives "The preset
    could not be saved: the disk is full." */
juce::String presetFailureMessage (const juce::String& whatFailed, PresetManager::Problem problem);

/** The reason alone, as it follows the colon. */
juce::String presetProblemReason (PresetManager::Problem problem);

/** A preset chosen in the browser or by previous / next whose file could not be read. */
juce::String presetReadFailedMessage (const juce::String& presetName);

} // namespace vorn
