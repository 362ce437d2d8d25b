/*
 * Tests the meter source, which gathers per-channel peak, sum of squares and sample count from
 * audio blocks until drain reads and resets a channel. Accumulation meters at most two channels
 * and keeps the highest peak. A NaN is ignored for the peak but not for the sum, and the count
 * runs past the int range.
 */
#include "framework/processor/LevelMeterSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

juce::AudioBuffer<float> constantBlock (int channels, int samples, float value)
{
    juce::AudioBuffer<float> b (channels, samples);
    // Channel c holds value times c + 1, so the second channel is twice the first.
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::fill (b.getWritePointer (c), value * (float) (c + 1), samples);
    return b;
}

TEST (LevelMeterSource, BlocksAccumulateUntilTheDrain)
{
    vorn::LevelMeterSource meter;
    meter.accumulate (constantBlock (2, 100, 0.25f));
    meter.accumulate (constantBlock (2, 50, -0.125f));

    const auto left = meter.drain (0);
    EXPECT_FLOAT_EQ (left.peak, 0.25f);
    // The peak is the largest magnitude, 0.25 over 0.125; the squares sum to 6.25 + 0.78125 =
    // 7.03125 over 150 samples.
    EXPECT_FLOAT_EQ (left.sumOfSquares, 100 * 0.0625f + 50 * 0.015625f);
    EXPECT_EQ (left.sampleCount, 150);
    // Channel 1 still holds its data after channel 0 was drained; its peak is 0.25 doubled.
    EXPECT_FLOAT_EQ (meter.drain (1).peak, 0.5f);

    const auto again = meter.drain (0);
    EXPECT_EQ (again.sampleCount, 0) << "nothing arrived since the last drain";
    EXPECT_EQ (again.peak, 0.0f);
}

TEST (LevelMeterSource, ChannelCounts)
{
    struct Case
    {
        const char* label;
        int channels, samples, metered;
    };
    const Case cases[] = {
        { "mono", 1, 64, 1 },
        { "stereo", 2, 64, 2 },
        { "four channels: the first two", 4, 64, 2 },
        { "empty block: untouched", 1, 0, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        vorn::LevelMeterSource meter;
        meter.accumulate (constantBlock (c.channels, c.samples, 0.5f));
        // The channel count is capped at two, and a zero-sample block leaves it at 2 instead of
        // setting 1.
        EXPECT_EQ (meter.numChannels.load(), c.metered);
        EXPECT_EQ (meter.sampleCount[0].load(), c.samples);
        EXPECT_EQ (meter.sampleCount[1].load(), c.channels >= 2 ? c.samples : 0);
    }
}

TEST (LevelMeterSource, ANeverDrainedCountDoesNotWrap)
{
    vorn::LevelMeterSource meter;
    meter.sampleCount[0] = std::numeric_limits<int>::max();
    meter.accumulate (constantBlock (1, 512, 0.5f));
    // The count must be wider than int: INT_MAX plus 512 comes back whole.
    EXPECT_EQ (meter.drain (0).sampleCount, (std::int64_t) std::numeric_limits<int>::max() + 512);
}

TEST (LevelMeterSource, APeakIsNeverLowered)
{
    vorn::LevelMeterSource meter;
    meter.accumulate (constantBlock (1, 10, 0.5f));
    meter.accumulate (constantBlock (1, 10, 0.25f));
    EXPECT_EQ (meter.drain (0).peak, 0.5f);
}

TEST (LevelMeterSource, ThePeakIsFoundAnywhereInTheBlockAndANaNIsNoPeak)
{
    // Samples run four side by side and the last few one by one: a spike in any lane or in the tail is the
    // peak, a NaN beside it is not, and the squares add up as they would one by one.
    for (const int at : { 0, 1, 2, 3, 12, 21, 22 })
    {
        SCOPED_TRACE (at);
        juce::AudioBuffer<float> block (1, 23);
        for (int i = 0; i < 23; ++i)
            block.setSample (0, i, i % 2 == 0 ? 0.125f : -0.125f);
        block.setSample (0, at, -0.75f);
        block.setSample (0, 5, std::numeric_limits<float>::quiet_NaN());

        vorn::LevelMeterSource meter;
        meter.accumulate (block);
        const auto reading = meter.drain (0);
        EXPECT_EQ (reading.peak, 0.75f);
        EXPECT_TRUE (std::isnan (reading.sumOfSquares));

        block.setSample (0, 5, 0.125f);
        meter.accumulate (block);
        // With the NaN replaced, 22 samples at 0.015625 plus 0.5625 from the spike give 0.90625;
        // the earlier drain kept the NaN sum from carrying over.
        EXPECT_FLOAT_EQ (meter.drain (0).sumOfSquares, 22 * 0.015625f + 0.5625f);
    }
}

} // namespace
