#pragma once

#include <juce_core/juce_core.h>

namespace vorn
{

/** The wall clock the processing frame reads once per block to notice pauses in the audio stream.

    The count is in milliseconds, unsigned 32-bit, and wraps: compare two readings only through their
    unsigned difference. Implementations are called on the audio thread and must neither allocate nor lock.
*/
class Clock
{
public:
    virtual ~Clock() = default;

    virtual juce::uint32 getMillisecondCounter() const noexcept = 0;

    /** The system's millisecond counter (juce::Time::getMillisecondCounter), shared by every instance. */
    static Clock& system() noexcept;
};

} // namespace vorn
