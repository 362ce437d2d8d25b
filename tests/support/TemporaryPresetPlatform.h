#pragma once

#include "framework/platform/PresetPlatform.h"

#include <vector>

namespace testsupport
{

/** Remembers the folders it was asked to show instead of starting a file browser. */
class RecordingFolderOpener : public vorn::FolderOpener
{
public:
    bool openFolder (const juce::File& folder) override
    {
        opened.push_back (folder);
        return true;
    }

    std::vector<juce::File> opened;
};

/** A fresh temporary folder standing in for the user's documents and trash. While it lives it is the
    platform that new preset managers (and so new processors) get; the one before comes back and the
    folder is removed when it goes. */
class TemporaryPresetPlatform
{
public:
    TemporaryPresetPlatform();
    ~TemporaryPresetPlatform();

    juce::File root;
    juce::File documents;
    juce::File trashFolder;
    std::shared_ptr<RecordingFolderOpener> opener;
    vorn::PresetPlatform platform;

    /** Documents / "Corvane Engineering" / "Tape". */
    juce::File productFolder() const;
    juce::File presetsFolder() const;

private:
    vorn::PresetPlatform previous;
};

} // namespace testsupport
