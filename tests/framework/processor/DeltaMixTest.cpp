/*
 * Tests vorn::DeltaMix, which turns the processed signal into processed minus dry: 0.75 processed
 * and 0.5 dry give 0.25. Off leaves the output alone, and on from prepare subtracts in full at
 * once. Switching on ramps the dry's weight linearly over 960 samples at 48 kHz.
 */
#include "framework/processor/DeltaMix.h"

#include <gtest/gtest.h>

namespace
{
constexpr double rate = 48000.0;
constexpr int rampSteps = 960; // floor (0.02 x 48000)

struct DeltaMixTest : ::testing::Test
{
    juce::AudioBuffer<float> main{ 2, 1024 }, dry{ 2, 1024 };
    vorn::DeltaMix delta;

    void SetUp() override
    {
        for (int c = 0; c < 2; ++c)
        {
            juce::FloatVectorOperations::fill (main.getWritePointer (c), 0.75f, 1024);
            juce::FloatVectorOperations::fill (dry.getWritePointer (c), 0.5f, 1024);
        }
    }
};
} // namespace

TEST_F (DeltaMixTest, OffLeavesTheOutputAlone)
{
    delta.prepare (rate, false);
    delta.process (main, dry, 2, 1024, false);
    EXPECT_FALSE (delta.isActive());
    EXPECT_EQ (main.getSample (1, 1023), 0.75f);
}

TEST_F (DeltaMixTest, OnFromThePreparePlaysProcessedMinusDry)
{
    delta.prepare (rate, true);
    delta.process (main, dry, 2, 1024, true);
    EXPECT_TRUE (delta.isActive());
    EXPECT_FLOAT_EQ (main.getSample (0, 0), 0.25f);
    EXPECT_FLOAT_EQ (main.getSample (1, 1023), 0.25f);
}

TEST_F (DeltaMixTest, SwitchingOnRampsTheDryIn)
{
    delta.prepare (rate, false);
    delta.process (main, dry, 1, 1024, true);

    for (const int i : { 0, rampSteps / 2 - 1, rampSteps - 1, 1023 })
    {
        // The weight after sample i is (i+1)/960, capped at 1. At i = 479 it is 0.5, giving 0.75 −
        // 0.25 = 0.5, and from i = 959 on the output is the full 0.25.
        const float weight = juce::jmin (1.0f, (float) (i + 1) / (float) rampSteps);
        EXPECT_NEAR (main.getSample (0, i), 0.75f - 0.5f * weight, 1.0e-5f) << i;
    }

    // Only one channel was passed, so the second stays processed.
    EXPECT_EQ (main.getSample (1, 1023), 0.75f); // only the channels asked for
}
