#pragma once

#include "framework/platform/FileWriter.h"

#include <algorithm>

namespace testsupport
{

/** The system's writer until told to fail: then every file it writes gets only the first bytes, and the
    write either reports the failure or, like a buffered stream that lost the error, reports success. */
class FaultyFileWriter : public vorn::FileWriter
{
public:
    /** From now on each write stores at most `bytesKept` bytes and returns `reported`. */
    void breakDown (vorn::WriteOutcome reported, size_t bytesKept = 0)
    {
        broken = true;
        outcome = reported;
        keep = bytesKept;
    }

    void repair() { broken = false; }

    vorn::WriteOutcome writeNewFile (const juce::File& file, const void* data, size_t numBytes) override
    {
        if (! broken)
            return system.writeNewFile (file, data, numBytes);

        ++faultyWrites;
        const auto stored = system.writeNewFile (file, data, std::min (numBytes, keep));
        return stored == vorn::WriteOutcome::written ? outcome : stored;
    }

    int faultyWrites = 0;

private:
    vorn::SystemFileWriter system;
    bool broken = false;
    vorn::WriteOutcome outcome = vorn::WriteOutcome::written;
    size_t keep = 0;
};

} // namespace testsupport
