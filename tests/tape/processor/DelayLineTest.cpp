/*
 * Tests DelayLine's ring sizing, its exact and interpolated reads of a written ramp, and how
 * delays outside the readable range are clamped.
 */
#include "tape/processor/DelayLine.h"

#include <gtest/gtest.h>

namespace
{

TEST (DelayLine, SizeIsTheNextPowerOfTwoAboveTheLength)
{
    // The size is the smallest power of two strictly above the length, with a minimum of 2: 255
    // gives 256, 256 gives 512, and 0 gives 2.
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
    tape::DelayLine line;
    line.prepare (64);

    for (int i = 1; i <= 40; ++i)
        line.write ((float) i);

    // Delay 1 is the newest sample's predecessor... the read is "k samples behind the newest".
    EXPECT_FLOAT_EQ (line.read (1.0f), 39.0f);
    // After writing 1 to 40, the newest sample is 40, so a delay of k reads 40 - k.
    EXPECT_FLOAT_EQ (line.read (10.0f), 30.0f);
}

TEST (DelayLine, FractionalReadsInterpolateARampExactly)
{
    tape::DelayLine line;
    line.prepare (64);

    for (int i = 1; i <= 40; ++i)
        line.write ((float) i);

    // Catmull-Rom reproduces a straight line.
    EXPECT_NEAR (line.read (10.25f), 29.75f, 1.0e-5f);
    // A delay of 3.5 lands halfway between 37 and 36.
    EXPECT_NEAR (line.read (3.5f), 36.5f, 1.0e-5f);
}

TEST (DelayLine, DelaysOutsideTheRingAreClamped)
{
    tape::DelayLine line;
    line.prepare (20); // 32 samples

    for (int i = 1; i <= 100; ++i)
        line.write ((float) i);

    // Delays below 1, negative delays and NaN all read as a delay of 1.
    EXPECT_FLOAT_EQ (line.read (0.0f), line.read (1.0f));
    EXPECT_FLOAT_EQ (line.read (-5.0f), line.read (1.0f));
    // For a 32-sample ring, the longest readable delay is 28, so larger delays read there.
    EXPECT_FLOAT_EQ (line.read (1000.0f), line.read (28.0f));
    EXPECT_FLOAT_EQ (line.read (std::numeric_limits<float>::quiet_NaN()), line.read (1.0f));
}

} // namespace
