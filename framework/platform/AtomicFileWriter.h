#pragma once

#include "framework/platform/FileWriter.h"

namespace vorn
{

/** Replaces a file's contents so that a reader, or a crash, only ever meets the old file or the new one.

    The data goes to a temporary file beside the target first, through the writer; once the writer reports
    it complete, the temporary file is read back, and only when it holds exactly the data does it take the
    target's place in a single rename. A write that failed, or came out short while reporting success,
    replaces nothing: the target stays as it was and the temporary file is removed.

    A target that is a symbolic link is written through: the link stays, and the file it leads to gets the
    data (its temporary file beside that file, so that the rename stays on one disk). */
WriteOutcome replaceFileAtomically (const juce::File& target, const void* data, size_t numBytes, FileWriter& writer);

/** The same for text, written as UTF-8 without a byte-order mark. */
WriteOutcome replaceFileAtomically (const juce::File& target, const juce::String& text, FileWriter& writer);

/** Makes the folder and its parents when missing; written when the folder is there now. */
WriteOutcome createFolder (const juce::File& folder);

/** Makes a folder, with its missing parents, for files about to be written into it. Unless kept, the folders
    it made go again when it goes (those still empty), so that a write that failed leaves the disk as it was. */
class FolderForWriting
{
public:
    explicit FolderForWriting (const juce::File& folder);
    ~FolderForWriting();

    WriteOutcome getOutcome() const noexcept { return outcome; }
    void keep() noexcept { kept = true; }

private:
    juce::File folder;
    juce::File outermostMade; // none when the folder was there
    WriteOutcome outcome = WriteOutcome::failed;
    bool kept = false;

    JUCE_DECLARE_NON_COPYABLE (FolderForWriting)
};

} // namespace vorn
