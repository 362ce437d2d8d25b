#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace vorn
{

/** Reads a file that others may have put there: only a regular file (a symbolic link to one counts) of at
    most maxBytes. A folder, pipe, device or socket, a larger file, or a read error gives nothing, so
    nothing at that path can make the caller wait or fill its memory. */
std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, juce::int64 maxBytes);

/** The same, decoded as text (UTF-8, or UTF-16 with a byte-order mark; a UTF-8 byte-order mark is
    dropped). */
std::optional<juce::String> readRegularFileAsText (const juce::File& file, juce::int64 maxBytes);

} // namespace vorn
