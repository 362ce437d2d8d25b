/*
 * Gives every caller one shared clock that forwards to JUCE's wrapping millisecond counter.
 */
#include "framework/platform/Clock.h"

namespace vorn
{

namespace
{
class SystemClock final : public Clock
{
public:
    juce::uint32 getMillisecondCounter() const noexcept override { return juce::Time::getMillisecondCounter(); }
};
} // namespace

Clock& Clock::system() noexcept
{
    // Built on first call.
    static SystemClock clock;
    return clock;
}

} // namespace vorn
