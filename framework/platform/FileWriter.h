#pragma once

#include <juce_core/juce_core.h>

namespace vorn
{

/** How writing a file ended, in the terms a user can act on. */
enum class WriteOutcome
{
    written,
    diskFull,    // no space left on the disk, or the user's quota is used up
    notWritable, // the folder (or the file) may not be written, or is on a read-only disk
    failed       // anything else: an input/output error, a file that did not come out whole
};

/** Writes a new file in one go. Replaceable, so that tests can stand in for a disk that fails or that takes
    less than it was given. */
class FileWriter
{
public:
    virtual ~FileWriter() = default;

    /** Creates the file, which must not exist yet, writes every byte into it and makes sure they reached the
        disk. What is left of a file that failed is the caller's to remove. */
    virtual WriteOutcome writeNewFile (const juce::File& file, const void* data, size_t numBytes) = 0;
};

/** The system's own file calls, checked at every step: each write for the bytes it took, the flush to the
    disk and the close, whose failures are the ones a full disk reports. */
class SystemFileWriter : public FileWriter
{
public:
    WriteOutcome writeNewFile (const juce::File& file, const void* data, size_t numBytes) override;
};

} // namespace vorn
