/*
 * Checks that vorn::FrameTicker::now gives seconds on JUCE's high-resolution millisecond counter
 * scaled by 0.001, that two calls never go backwards, and that each stamp is above zero.
 */
#include "framework/compat/FrameTicker.h"

#include <gtest/gtest.h>

namespace
{

TEST (FrameTicker, StampsAreMonotonicSeconds)
{
    const double before = juce::Time::getMillisecondCounterHiRes() * 0.001;
    const double a = vorn::FrameTicker::now();
    const double b = vorn::FrameTicker::now();
    const double after = juce::Time::getMillisecondCounterHiRes() * 0.001;

    EXPECT_LE (before, a);
    EXPECT_LE (a, b);
    EXPECT_LE (b, after);
    EXPECT_GT (a, 0.0); // a frame-driven component reads 0 as "no frame yet"
}

} // namespace
