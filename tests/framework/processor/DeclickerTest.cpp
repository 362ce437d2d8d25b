/*
 * Tests vorn::Declicker. Its fade length scales with the sample rate and is at least one sample.
 * Once armed, the next block starts from the last output sample and eases into the new signal
 * across blocks without a large step, then disarms itself. An empty block keeps it armed, and only
 * the first two channels are touched.
 */
#include "framework/processor/Declicker.h"

#include <gtest/gtest.h>

namespace
{
juce::AudioBuffer<float> constantBlock (float value, int length, int channels = 2)
{
    juce::AudioBuffer<float> block (channels, length);

    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::fill (block.getWritePointer (c), value, length);

    return block;
}
} // namespace

TEST (Declicker, LengthFollowsTheRate)
{
    struct Case
    {
        double rate;
        int length;
    };

    // The lengths match a 7 ms fade: 0.007 × 44100 = 308.7 gives 309, 48 kHz gives 336 and 96 kHz
    // gives 672. A 10 Hz rate still gets one sample.
    for (const auto& c : { Case{ 44100.0, 309 }, Case{ 48000.0, 336 }, Case{ 96000.0, 672 }, Case{ 10.0, 1 } })
    {
        vorn::Declicker declicker;
        declicker.prepare (c.rate);
        EXPECT_EQ (declicker.getLength(), c.length) << c.rate;
    }
}

TEST (Declicker, ArmedRestartContinuesTheLastOutputAndDecaysAcrossBlocks)
{
    vorn::Declicker declicker;
    declicker.prepare (48000.0);
    auto before = constantBlock (0.5f, 64);
    // The unarmed pass leaves the block alone but sets the last output, 0.5, that the armed fade
    // starts from.
    declicker.process (before, 2, 64);
    EXPECT_EQ (before.getSample (0, 63), 0.5f); // nothing armed: untouched

    declicker.setArmed (true);
    float largestStep = 0.0f, previous = 0.5f;

    for (int block = 0; block < 8; ++block) // 512 samples, past the 336 of the fade
    {
        auto after = constantBlock (-0.25f, 64);
        declicker.process (after, 2, 64);

        for (int i = 0; i < 64; ++i)
        {
            // previous carries over between blocks, so steps at block edges count too. The jump
            // from 0.5 to -0.25 must spread into steps below 0.01.
            largestStep = juce::jmax (largestStep, std::abs (after.getSample (1, i) - previous));
            previous = after.getSample (1, i);
        }

        if (block == 0)
        {
            EXPECT_FLOAT_EQ (after.getSample (0, 0), 0.5f);
        }
    }

    // The fade ended within the eight blocks, so arming cleared itself.
    EXPECT_FALSE (declicker.isArmed());
    EXPECT_LT (largestStep, 0.01f);
    EXPECT_FLOAT_EQ (previous, -0.25f);
}

TEST (Declicker, AnEmptyBlockKeepsItArmed)
{
    vorn::Declicker declicker;
    declicker.prepare (48000.0);
    auto before = constantBlock (0.5f, 16);
    declicker.process (before, 2, 16);
    declicker.setArmed (true);

    juce::AudioBuffer<float> empty (2, 0);
    // Zero samples leave nothing to fade, so arming survives to the next real block, which then
    // starts from 0.5.
    declicker.process (empty, 2, 0);
    EXPECT_TRUE (declicker.isArmed());

    auto after = constantBlock (0.0f, 16);
    declicker.process (after, 2, 16);
    EXPECT_FLOAT_EQ (after.getSample (1, 0), 0.5f);
}

TEST (Declicker, OnlyTheFirstTwoChannels)
{
    vorn::Declicker declicker;
    declicker.prepare (48000.0);
    auto before = constantBlock (1.0f, 8, 3);
    declicker.process (before, 3, 8);
    declicker.setArmed (true);
    auto after = constantBlock (0.0f, 8, 3);
    declicker.process (after, 3, 8);
    EXPECT_FLOAT_EQ (after.getSample (1, 0), 1.0f);
    // The third channel keeps the new signal even though it held 1.0 before.
    EXPECT_EQ (after.getSample (2, 0), 0.0f);
}
