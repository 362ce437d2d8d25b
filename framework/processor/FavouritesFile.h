#pragma once

#include "framework/platform/FileWriter.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace vorn
{

/** The user's favourites on disk: one key a line, each line ended by CR LF, as UTF-8 without a byte-order
    mark. Reading is lenient, since an editor may have touched the file: lines end at LF, CR or CR LF, a
    leading byte-order mark goes, UTF-16 with its mark is read too, and a line that is not valid UTF-8 is read
    byte by byte. Blank lines go; every other line is kept exactly as written. */
class FavouritesFile
{
public:
    /** The file, and the folder made for it (with its parents) when it is first written. */
    FavouritesFile (juce::File file, juce::File folder);

    /** The keys as the file holds them now: nothing when it is missing or cannot be read. */
    std::optional<juce::StringArray> read() const;

    /** True when there is a file (or a link, even one that leads nowhere) in its place. */
    bool exists() const;

    /** True when the file is there but cannot be read: such a file may hold more than any list, and is
        never replaced. */
    bool isThereButUnreadable() const;

    /** Replaces the file with the keys; false when they could not be written (the file stays as it was). */
    bool write (const juce::StringArray& keys, FileWriter& writer) const;

    /** False for a key the file cannot hold as one line of its own. */
    static bool canHold (const juce::String& key);

    /** The keys in the file's bytes. A zero byte (or zero character) ends a line too: text never holds one,
        so whatever follows it is still read and survives the next rewrite of the file. */
    static juce::StringArray keysIn (const juce::MemoryBlock& data);

private:
    juce::File file;
    juce::File folder;
};

} // namespace vorn
