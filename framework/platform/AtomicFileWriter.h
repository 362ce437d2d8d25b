#pragma once

#include <juce_core/juce_core.h>

namespace vorn
{

/** Replaces a file's contents so that a reader, or a crash, only ever meets the old file or the new one.

    The data goes to a temporary file beside the target first; once it is complete it takes the target's
    place in a single rename. When anything fails the target stays as it was and the temporary file is
    removed. Returns whether the target now holds the data.
*/
bool replaceFileAtomically (const juce::File& target, const void* data, size_t numBytes);

/** The same for text, written as UTF-8 without a byte-order mark. */
bool replaceFileAtomically (const juce::File& target, const juce::String& text);

} // namespace vorn
