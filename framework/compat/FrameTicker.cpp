#include "framework/compat/FrameTicker.h"

namespace vorn
{

FrameTicker::FrameTicker (juce::Component& component, std::function<void (double)> onFrame)
    : attachment (&component, [onFrame = std::move (onFrame)] { onFrame (now()); })
{
}

double FrameTicker::now() noexcept
{
    return juce::Time::getMillisecondCounterHiRes() * 0.001;
}

} // namespace vorn
