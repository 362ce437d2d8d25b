/*
 * Builds the temporary preset platform: a uniquely named temp folder holding Documents and
 * share/Trash, installed as the process default for the object's lifetime. The constructor
 * captures the previous default in its initialiser list before the body installs the new one. The
 * destructor restores that previous default before deleting the folder tree.
 */
#include "TemporaryPresetPlatform.h"

#include <utility>

namespace testsupport
{

namespace
{
// A random 64-bit hex suffix, with no bracketed numbering, keeps the name unique.
juce::File makeUniqueFolder()
{
    auto folder =
        juce::File::getSpecialLocation (juce::File::tempDirectory)
            .getNonexistentChildFile (
                // Test processes run side by side: the name alone must keep them apart.
                "quarn-presets-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()), "", false);
    // Only the root is created here; Documents and share/Trash are just named beneath it.
    folder.createDirectory();
    return folder;
}
} // namespace

TemporaryPresetPlatform::TemporaryPresetPlatform (juce::String word)
    : root (makeUniqueFolder())
    , documents (root.getChildFile ("Documents"))
    , trashFolder (root.getChildFile ("share/Trash"))
    , opener (std::make_shared<RecordingFolderOpener>())
    , writer (std::make_shared<FaultyFileWriter>())
    , platform{ std::make_shared<vorn::FixedDocumentsFolder> (documents),
                std::make_shared<vorn::FreedesktopTrash> (trashFolder), opener, writer }
    , productWord (std::move (word))
    , previous (vorn::PresetPlatform::getDefault())
{
    vorn::PresetPlatform::setDefault (platform);
}

TemporaryPresetPlatform::~TemporaryPresetPlatform()
{
    // The old default comes back first, so no new preset manager picks up this folder while it is
    // being deleted.
    vorn::PresetPlatform::setDefault (previous);
    root.deleteRecursively();
}

juce::File TemporaryPresetPlatform::productFolder() const
{
    // With the word "Tape" this gives Documents/Corvane Engineering/Tape, and presetsFolder adds
    // Presets beneath it.
    return documents.getChildFile ("Corvane Engineering").getChildFile (productWord);
}

juce::File TemporaryPresetPlatform::presetsFolder() const
{
    return productFolder().getChildFile ("Presets");
}

} // namespace testsupport
