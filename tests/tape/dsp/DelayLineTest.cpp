#include "tape/dsp/DelayLine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

namespace
{

/** A line of 32 samples holding 1..100 on the left and their negatives on the right. */
tape::DelayLine makeRamp (int length)
{
    tape::DelayLine line;
    line.prepare (length);

    for (int i = 1; i <= 100; ++i)
        line.write (tape::FloatPair::of ((float) i, (float) -i));

    return line;
}

std::uint32_t bitsOf (float x)
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}

TEST (DelayLine, SizeIsTheNextPowerOfTwoAboveTheLength)
{
    const std::pair<int, int> cases[] = { { 239, 256 }, { 256, 512 }, { 255, 256 },  { 735, 1024 },
                                          { 1, 2 },     { 0, 2 },     { 1979, 2048 } };

    for (const auto& [length, size] : cases)
    {
        tape::DelayLine line;
        line.prepare (length);
        EXPECT_EQ (line.getSize(), size) << length;
    }
}

TEST (DelayLine, IntegerDelaysReadExactSamples)
{
    const auto line = makeRamp (64);

    // The read is "k samples behind the newest": delay 1 is the newest sample's predecessor.
    const auto same = line.read (1.0f, 1.0f);
    EXPECT_EQ (same.left(), 99.0f);
    EXPECT_EQ (same.right(), -99.0f);

    const auto apart = line.read (10.0f, 3.0f);
    EXPECT_EQ (apart.left(), 90.0f);
    EXPECT_EQ (apart.right(), -97.0f);
}

TEST (DelayLine, FractionalReadsInterpolateARampExactly)
{
    const auto line = makeRamp (64);

    // Catmull-Rom reproduces a straight line, on each channel at its own delay; a whole delay beside a
    // fractional one is still the sample itself.
    const struct
    {
        float leftDelay, rightDelay, left, right;
    } cases[] = { { 10.25f, 10.25f, 89.75f, -89.75f },
                  { 3.5f, 10.25f, 96.5f, -89.75f },
                  { 7.0f, 7.75f, 93.0f, -92.25f },
                  { 20.5f, 4.0f, 79.5f, -96.0f } };

    for (const auto& c : cases)
    {
        const auto read = line.read (c.leftDelay, c.rightDelay);
        EXPECT_NEAR (read.left(), c.left, 1.0e-5f) << c.leftDelay;
        EXPECT_NEAR (read.right(), c.right, 1.0e-5f) << c.rightDelay;
    }

    EXPECT_EQ (line.read (7.0f, 7.75f).left(), 93.0f);
}

TEST (DelayLine, ChannelsReadAloneOrTogetherAgreeBitForBit)
{
    tape::DelayLine line;
    line.prepare (64);
    float x = 0.3f;

    for (int i = 0; i < 80; ++i)
    {
        x = x * 3.7f * (1.0f - x);
        line.write (tape::FloatPair::of (x, 1.0f - x));
    }

    // The shared read (both channels at one delay) and the separate one give the same bits.
    for (const float delay : { 1.0f, 2.3f, 17.61f, 40.999f })
    {
        const auto together = line.read (delay, delay);
        const auto apartLeft = line.read (delay, delay + 1.0f);
        const auto apartRight = line.read (delay + 1.0f, delay);
        EXPECT_EQ (bitsOf (together.left()), bitsOf (apartLeft.left())) << delay;
        EXPECT_EQ (bitsOf (together.right()), bitsOf (apartRight.right())) << delay;
    }
}

TEST (DelayLine, WholeStretchesGiveWhatSampleBySampleReadsGive)
{
    // Stretches of 37 carry the positions across the ring's end; the stretch is read in place.
    for (const int k : { 1, 20, 27 })
    {
        tape::DelayLine stepped, stretched;
        stepped.prepare (60); // 64 samples
        stretched.prepare (60);
        ASSERT_TRUE (stretched.canDelayWhole (37, k)) << k;

        for (int start = 0; start < 400; start += 37)
        {
            float stretch[2 * 37];
            for (int i = 0; i < 37; ++i)
            {
                stretch[2 * i] = (float) (start + i);
                stretch[2 * i + 1] = (float) -(start + i);
            }

            stretched.delayWhole (stretch, stretch, 37, k);

            for (int i = 0; i < 37; ++i)
            {
                stepped.write (tape::FloatPair::of ((float) (start + i), (float) -(start + i)));
                const auto read = stepped.readWhole (k);
                ASSERT_EQ (stretch[2 * i], read.left()) << k << " " << start + i;
                ASSERT_EQ (stretch[2 * i + 1], read.right()) << k << " " << start + i;
                ASSERT_EQ (read.left(), start + i - k < 0 ? 0.0f : (float) (start + i - k));
            }
        }
    }

    // A stretch longer than the room behind the delay would overwrite what it still reads.
    tape::DelayLine line;
    line.prepare (60);
    EXPECT_FALSE (line.canDelayWhole (40, 27));
    EXPECT_FALSE (line.canDelayWhole (1, 61));
    EXPECT_FALSE (line.canDelayWhole (1, 0));
}

TEST (DelayLine, DelaysOutsideTheRingAreClamped)
{
    const auto line = makeRamp (20); // 32 samples
    const float nan = std::numeric_limits<float>::quiet_NaN();

    EXPECT_EQ (line.read (0.0f, -5.0f).left(), line.read (1.0f, 1.0f).left());
    EXPECT_EQ (line.read (0.0f, -5.0f).right(), line.read (1.0f, 1.0f).right());
    EXPECT_EQ (line.read (1000.0f, nan).left(), line.read (28.0f, 1.0f).left());
    EXPECT_EQ (line.read (1000.0f, nan).right(), line.read (28.0f, 1.0f).right());
}

} // namespace
