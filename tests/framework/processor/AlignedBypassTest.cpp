#include "framework/processor/AlignedBypass.h"

#include <gtest/gtest.h>

namespace
{
constexpr double rate = 48000.0;
constexpr int rampSteps = 1440; // floor (0.03 x 48000)
constexpr int block = 64;

/** One channel: the input is a constant 1 (so the aligned dry is 1 once the delay has filled), the
    processed signal a constant 0, so the output is the weight of the dry. */
struct AlignedBypassTest : ::testing::Test
{
    vorn::AlignedBypass bypass;
    juce::AudioBuffer<float> main{ 1, block }, dry{ 1, block };

    void prepare (bool bypassed, int latency = 0)
    {
        bypass.prepare (rate, 1, bypassed);
        bypass.setDelayImmediately (latency);
        bypass.jumpNextBlock (true);
    }

    /** One block through the bypass; returns the output's first sample. */
    float run (bool bypassed, bool fresh = false, int latency = 0)
    {
        juce::FloatVectorOperations::fill (main.getWritePointer (0), 1.0f, block);
        bypass.alignDry (main, dry, 1, block, -1);
        bypass.updateTarget (bypassed);

        if (! bypass.isProcessing())
        {
            bypass.passThrough (main, dry, 1, block, latency);
            return main.getSample (0, 0);
        }

        bypass.beginProcessedBlock (fresh, latency);
        main.clear();
        bypass.crossfade (main, dry, 1, block, bypassed);
        return main.getSample (0, 0);
    }
};
} // namespace

TEST_F (AlignedBypassTest, ZeroLatencyDryIsTheInput)
{
    prepare (false);
    juce::AudioBuffer<float> input (1, block);

    for (int i = 0; i < block; ++i)
        input.setSample (0, i, (float) i);

    bypass.alignDry (input, dry, 1, block, -1);
    EXPECT_EQ (dry.getSample (0, 17), 17.0f);
}

TEST_F (AlignedBypassTest, BypassFadesOverThirtyMillisecondsThenPassesThrough)
{
    prepare (false);
    EXPECT_EQ (run (false), 0.0f); // fully processed, no fade

    int blocks = 0;

    while (bypass.isProcessing() || blocks == 0)
    {
        run (true);
        ++blocks;
        ASSERT_LT (blocks, 100);
    }

    EXPECT_EQ (blocks, (rampSteps + block - 1) / block);
    EXPECT_EQ (run (true), 1.0f);
    EXPECT_FLOAT_EQ (bypass.getBypassWeight(), 0.0f);
}

TEST_F (AlignedBypassTest, LeavingBypassMutesForTheLatencyThenFadesIn)
{
    prepare (true, 100);
    run (true, true, 100); // the dry delay fills
    run (true, true, 100);
    ASSERT_FALSE (bypass.isProcessing());

    juce::FloatVectorOperations::fill (main.getWritePointer (0), 1.0f, block);
    bypass.alignDry (main, dry, 1, block, -1);
    bypass.updateTarget (false);
    ASSERT_TRUE (bypass.beginProcessedBlock (true, 100));
    EXPECT_EQ (bypass.getWetMuteSamples(), 100);
    EXPECT_TRUE (bypass.isLatencyWindowOpen());
    main.clear();
    bypass.crossfade (main, dry, 1, block, false);
    EXPECT_EQ (main.getSample (0, block - 1), 1.0f); // still the dry
    EXPECT_EQ (bypass.getWetMuteSamples(), 100 - block);
}

TEST_F (AlignedBypassTest, LatencyChangeInTheWindowDipsToTheDry)
{
    prepare (true);
    run (true);
    run (false, true, 0); // leaves bypass: the ramp moves, the window opens

    bypass.latencyChanged (false, 500);
    ASSERT_GT (bypass.getDipRemaining(), 0);
    EXPECT_LE (bypass.getDipRemaining(), 120); // the dip base at 48 kHz

    while (bypass.getDipRemaining() > 0)
        run (false);

    EXPECT_GT (bypass.getWetMuteSamples(), 0); // the rest of the new latency stays muted
}

TEST_F (AlignedBypassTest, PassThroughFollowsTheImpliedLatencyWithACrossfade)
{
    prepare (true);
    run (true);
    run (true, false, 300);
    EXPECT_EQ (bypass.getDryDelay().getDelay(), 300);
    EXPECT_GT (bypass.getDryDelay().getFadeRemaining(), 0);
    EXPECT_EQ (bypass.getDryDelay().getFadeLength(), bypass.getLatencyFadeLength());
    run (true, false, 100000);
    EXPECT_EQ (bypass.getDryDelay().getPendingDelay(), vorn::AlignedBypass::maxDelay);
}

TEST_F (AlignedBypassTest, DryIsAudibleUnlessSettledOnTheProcessedSignal)
{
    prepare (false);
    run (false);
    EXPECT_FALSE (bypass.isDryAudible (200));

    prepare (true);
    run (true);
    EXPECT_TRUE (bypass.isDryAudible (200));

    bypass.moveDelay (-5, false);
    EXPECT_EQ (bypass.getDryDelay().getDelay(), 0);
    bypass.moveDelay (100000, false);
    EXPECT_EQ (bypass.getDryDelay().getDelay(), vorn::AlignedBypass::maxDelay);
}
