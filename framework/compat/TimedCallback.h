#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace vorn::compat
{

/** Stands in for juce::TimedCallback, which JUCE 7 lacks: a message-thread timer that calls a function.
    It stops when destroyed. */
class TimedCallback final : private juce::Timer
{
public:
    TimedCallback() = default;
    explicit TimedCallback (std::function<void()> callbackToUse) : callback (std::move (callbackToUse)) {}
    ~TimedCallback() override;

    using juce::Timer::getTimerInterval;
    using juce::Timer::isTimerRunning;
    using juce::Timer::startTimer;
    using juce::Timer::startTimerHz;
    using juce::Timer::stopTimer;

    std::function<void()> callback;

private:
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE (TimedCallback)
};

} // namespace vorn::compat
