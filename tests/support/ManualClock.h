#pragma once

#include "framework/platform/Clock.h"

namespace testsupport
{

/** A clock that only moves when the test says so, so a test can say "150 ms passed". */
class ManualClock : public vorn::Clock
{
public:
    explicit ManualClock (juce::uint32 startMs = 1000) : nowMs (startMs) {}

    juce::uint32 getMillisecondCounter() const noexcept override { return nowMs; }

    void advance (juce::uint32 ms) noexcept { nowMs += ms; }

    juce::uint32 nowMs;
};

} // namespace testsupport
