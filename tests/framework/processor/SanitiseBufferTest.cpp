/*
 * Checks that sanitising turns each NaN or infinity into 0, clips any magnitude above 1e6 to 1e6
 * with its sign, and leaves every other sample, denormals included, as it was, on each of three
 * channels.
 */
#include "framework/processor/SanitiseBuffer.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

TEST (SanitiseBuffer, ReplacesNonFiniteAndClipsHugeSamples)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const std::pair<float, float> cases[] = {
        { nan, 0.0f },
        { -nan, 0.0f },
        { inf, 0.0f },
        { -inf, 0.0f },
        { 1.0e6f, 1.0e6f },
        { -1.0e6f, -1.0e6f },
        { 1.5e6f, 1.0e6f },
        { -2.0e30f, -1.0e6f },
        { std::numeric_limits<float>::max(), 1.0e6f },
        { 0.5f, 0.5f },
        { -0.0f, -0.0f },
        { std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::denorm_min() },
    };
    const int n = (int) std::size (cases);

    juce::AudioBuffer<float> buffer (3, n);
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < n; ++i)
            buffer.setSample (c, i, cases[i].first);

    vorn::sanitiseBuffer (buffer);

    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < n; ++i)
            EXPECT_EQ (buffer.getSample (c, i), cases[i].second) << "channel " << c << ", case " << i;
}

TEST (SanitiseBuffer, EmptyBuffersAreFine)
{
    // Zero channels and zero samples: the test passes by returning without a crash.
    juce::AudioBuffer<float> none (0, 0), noSamples (2, 0);
    vorn::sanitiseBuffer (none);
    vorn::sanitiseBuffer (noSamples);
    SUCCEED();
}

} // namespace
