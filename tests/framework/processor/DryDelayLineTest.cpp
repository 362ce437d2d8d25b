#include "framework/processor/DryDelayLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

/** Runs n samples of a ramp (its index, continuing from `start`) through one channel and returns the dry. */
std::vector<float> run (vorn::DryDelayLine& line, int n, int start = 0)
{
    juce::AudioBuffer<float> in (1, n), out (1, n);
    for (int i = 0; i < n; ++i)
        in.setSample (0, i, (float) (start + i));
    line.process (in, out, 1, n);
    return { out.getReadPointer (0), out.getReadPointer (0) + n };
}

TEST (DryDelayLine, WithNoDelayTheDryIsTheInput)
{
    vorn::DryDelayLine line;
    line.prepare (2);
    const auto out = run (line, 256);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (out[(size_t) i], (float) i);
}

TEST (DryDelayLine, DelaysWholeBlocksAcrossTheRingsEnd)
{
    // Odd block sizes carry the write and read positions across the end of the ring several times; the
    // longest delay leaves less room than a block, so those blocks go sample by sample.
    const int size = vorn::DryDelayLine::ringLength;

    for (const int delay : { 0, 1, 1000, size - 3000 })
    {
        vorn::DryDelayLine line;
        line.prepare (1);
        line.setDelayImmediately (delay);

        // The ramp is exact in float only up to 2^24, well above what runs through here.
        for (int start = 0; start < 3 * size;)
        {
            const int n = 4093 + start % 7;
            const auto out = run (line, n, start);
            for (int i = 0; i < n; ++i)
            {
                const int expected = start + i - delay;
                ASSERT_EQ (out[(size_t) i], expected < 0 ? 0.0f : (float) expected) << delay << " " << start + i;
            }
            start += n;
        }
    }
}

TEST (DryDelayLine, DelaysAreClampedToTheRing)
{
    struct Case
    {
        bool prepared;
        int requested, delay;
    };
    const Case cases[] = {
        { false, 500, 0 },
        { true, 500, 500 },
        { true, -5, 0 },
        { true, 200000, vorn::DryDelayLine::ringLength - 1 },
    };

    for (const auto& c : cases)
    {
        vorn::DryDelayLine line;
        if (c.prepared)
            line.prepare (1);
        line.setDelayImmediately (c.requested);
        EXPECT_EQ (line.getDelay(), c.delay) << c.requested;
        line.setDelay (c.requested + 1, 0);
        EXPECT_EQ (line.getDelay(), juce::jlimit (0, line.getSize() - 1, c.requested + 1));
    }
}

TEST (DryDelayLine, AFadeRunsAlongARaisedCosineFromTheOldDelayToTheNew)
{
    vorn::DryDelayLine line;
    line.prepare (1);
    line.setDelayImmediately (100);
    run (line, 1000);

    line.setDelay (300, 480);
    EXPECT_EQ (line.getPreviousDelay(), 100);
    const auto out = run (line, 600, 1000);

    for (int i = 0; i < 600; ++i)
    {
        const int remaining = 480 - i;
        const double w =
            i < 480 ? 0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * (1.0 - remaining / 480.0)) : 1.0;
        const double oldDry = 1000 + i - 100, newDry = 1000 + i - 300;
        ASSERT_NEAR (out[(size_t) i], oldDry + w * (newDry - oldDry), 1.0e-2) << i;
    }

    EXPECT_EQ (out[0], 900.0f) << "the fade starts on the old delay's sample";
    EXPECT_EQ (line.getFadeRemaining(), 0);
}

TEST (DryDelayLine, ChangesDuringAFadeAreQueued)
{
    struct Case
    {
        const char* label;
        std::vector<int> changes; // the first starts the fade, the rest arrive while it runs
        int pendingAfter;
        std::vector<int> delays; // the delay after each run of 100 samples, the fades' length
    };
    const Case cases[] = {
        { "second is queued", { 300, 500 }, 500, { 500, 500 } },
        { "third replaces the queued one", { 300, 500, 700 }, 700, { 700, 700 } },
        { "back to the fade's target drops the queue", { 300, 500, 300 }, -1, { 300, 300 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        vorn::DryDelayLine line;
        line.prepare (1);
        line.setDelayImmediately (100);
        run (line, 2000);

        for (const int d : c.changes)
            line.setDelay (d, 100);

        EXPECT_EQ (line.getPendingDelay(), c.pendingAfter);
        EXPECT_EQ (line.getDelay(), c.changes.front());

        int start = 2000;
        for (size_t k = 0; k < c.delays.size(); ++k)
        {
            run (line, 100, start);
            start += 100;
            EXPECT_EQ (line.getDelay(), c.delays[k]) << k;

            // The queued change starts as the first fade ends, with the same length.
            if (k == 0)
            {
                EXPECT_EQ (line.getFadeRemaining(), c.pendingAfter >= 0 ? 100 : 0);
            }
        }

        // Nothing is left behind.
        EXPECT_EQ (line.getPendingDelay(), -1);
        EXPECT_EQ (line.getFadeRemaining(), 0);
        EXPECT_EQ (run (line, 1, start).front(), (float) (start - c.delays.back()));
    }
}

TEST (DryDelayLine, ClearEmptiesTheRingButKeepsTheDelay)
{
    vorn::DryDelayLine line;
    line.prepare (1);
    line.setDelayImmediately (50);
    run (line, 200, 1);
    line.setDelay (80, 100);
    line.clear();

    EXPECT_EQ (line.getDelay(), 80);
    EXPECT_EQ (line.getFadeRemaining(), 0);
    EXPECT_EQ (line.getPendingDelay(), -1);
    const auto out = run (line, 81, 1);
    for (int i = 0; i < 80; ++i)
        ASSERT_EQ (out[(size_t) i], 0.0f) << i;
    EXPECT_EQ (out[80], 1.0f);
}

} // namespace
