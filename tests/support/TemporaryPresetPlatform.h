#pragma once

#include "framework/platform/PresetPlatform.h"

#include "FaultyFileWriter.h"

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

/** A fresh temporary folder standing in for the user's documents and trash, and a writer that can be made
    to fail. While it lives it is the platform that new preset managers (and so new processors) get; the
    one before comes back and the folder is removed when it goes. The product word names the product's folder under the
   maker's: the tape product's unless a test says otherwise. */
class TemporaryPresetPlatform
{
public:
    explicit TemporaryPresetPlatform (juce::String productWord = "Tape");
    ~TemporaryPresetPlatform();

    juce::File root;
    juce::File documents;
    juce::File trashFolder;
    std::shared_ptr<RecordingFolderOpener> opener;
    /** Writes every file the preset managers write; can be made to fail. */
    std::shared_ptr<FaultyFileWriter> writer;
    vorn::PresetPlatform platform;

    /** Documents / "Corvane Engineering" / the product word. */
    juce::File productFolder() const;
    juce::File presetsFolder() const;

private:
    juce::String productWord;
    vorn::PresetPlatform previous;
};

} // namespace testsupport
