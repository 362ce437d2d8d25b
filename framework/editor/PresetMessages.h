#pragma once

#include "framework/processor/PresetManager.h"

namespace vorn
{

/** What the editor tells the user when a preset action did not happen: one plain sentence, the action
    first, then the reason ("The preset could not be saved: the disk is full."). */
juce::String presetSaveFailedMessage (PresetManager::Problem problem);
juce::String presetRenameFailedMessage (PresetManager::Problem problem);
juce::String defaultSaveFailedMessage (PresetManager::Problem problem);

/** A preset chosen in the browser or by previous / next whose file could not be read. */
juce::String presetReadFailedMessage (const juce::String& presetName);

/** The reason alone, as it follows the colon. */
juce::String presetProblemReason (PresetManager::Problem problem);

} // namespace vorn
