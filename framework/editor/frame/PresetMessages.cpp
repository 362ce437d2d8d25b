/*
 * Turns a PresetManager::Problem into the sentence the user reads. A fixed table pairs each known
 * problem with its reason, presetFailureMessage joins what failed and that reason with a colon,
 * and a separate message covers a preset file that cannot be opened as a preset.
 */
#include "framework/editor/frame/PresetMessages.h"

namespace vorn
{

namespace
{
using Problem = PresetManager::Problem;

struct Reason
{
    Problem problem;
    const char* text;
};

constexpr Reason reasons[] = {
    { Problem::unusableName, "the name has no character a file name can hold." },
    { Problem::nameTooLong, "the name is too long for a preset file." },
    { Problem::nameTaken, "a preset of that name already exists." },
    { Problem::notAUserPreset, "only your own presets can be changed." },
    { Problem::presetGone, "its file is no longer there." },
    { Problem::diskFull, "the disk is full." },
    { Problem::folderNotWritable, "the folder cannot be written." },
};
} // namespace

// A linear scan of the table; a problem with no row in it falls through to the generic write
// failure.
juce::String presetProblemReason (Problem problem)
{
    for (const auto& reason : reasons)
        if (reason.problem == problem)
            return reason.text;

    return "the file could not be written.";
}

juce::String presetFailureMessage (const juce::String& whatFailed, Problem problem)
{
    return whatFailed + ": " + presetProblemReason (problem);
}

juce::String presetReadFailedMessage (const juce::String& presetName)
{
    return "The preset \"" + presetName + "\" could not be read: its file cannot be opened as a preset.";
}

} // namespace vorn
