/*
 * Turns a preset manager's problem code into the sentence the editor shows: each message names the
 * failed action, then appends the reason shared through presetProblemReason.
 */
#include "framework/editor/PresetMessages.h"

namespace vorn
{

juce::String presetProblemReason (PresetManager::Problem problem)
{
    using Problem = PresetManager::Problem;

    switch (problem)
    {
    case Problem::unusableName:
        return "the name has no character a file name can hold.";
    case Problem::nameTooLong:
        return "the name is too long for a preset file.";
    case Problem::nameTaken:
        return "a preset of that name already exists.";
    case Problem::notAUserPreset:
        return "only your own presets can be changed.";
    case Problem::presetGone:
        return "its file is no longer there.";
    case Problem::diskFull:
        return "the disk is full.";
    case Problem::folderNotWritable:
        return "the folder cannot be written.";
    // none and writeFailed have no text of their own and reach the generic write failure after the
    // switch; that final return also catches any value the switch does not list.
    case Problem::none:
    case Problem::writeFailed:
        break;
    }

    return "the file could not be written.";
}

juce::String presetSaveFailedMessage (PresetManager::Problem problem)
{
    return "The preset could not be saved: " + presetProblemReason (problem);
}

juce::String presetRenameFailedMessage (PresetManager::Problem problem)
{
    return "The preset could not be renamed: " + presetProblemReason (problem);
}

juce::String defaultSaveFailedMessage (PresetManager::Problem problem)
{
    return "The Default preset could not be saved: " + presetProblemReason (problem);
}

// A read failure has no problem code, so this message names the preset instead and gives a fixed
// reason.
juce::String presetReadFailedMessage (const juce::String& presetName)
{
    return "The preset \"" + presetName + "\" could not be read: its file cannot be opened as a preset.";
}

} // namespace vorn
