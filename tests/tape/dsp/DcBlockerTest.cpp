/*
 * Checks the DC blocker's pole and its -3 dB point at three sample rates. It checks that a
 * constant on each channel decays to almost nothing, and that reset clears the per-channel states
 * but keeps the pole.
 */
#include "tape/dsp/DcBlocker.h"

#include "tests/support/ToneMeasures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace testing_tone;
}

TEST (DcBlocker, HasItsCornerAtThreeHertz)
{
    for (const double fs : { 44100.0, 48000.0, 96000.0 })
    {
        tape::DcBlocker blocker;
        blocker.prepare (fs);
        // 18.849556 is 2π·3, so at 48 kHz the pole is about 0.9996073.
        EXPECT_FLOAT_EQ (blocker.getPole(), 1.0f - 18.849556f / (float) fs);

        const auto process = [&] (float x)
        {
            return blocker.processSample (0, x);
        };
        EXPECT_NEAR (gainDbAt (process, 3.0, fs), -3.0, 0.1) << fs;
        EXPECT_NEAR (gainDbAt (process, 1000.0, fs), 0.0, 0.01) << fs;
    }
}

TEST (DcBlocker, RemovesAConstant)
{
    tape::DcBlocker blocker;
    blocker.prepare (48000.0);

    float y[2]{};
    // That is two seconds, with a different constant on each channel to show that their states are
    // kept apart.
    for (int i = 0; i < 48000 * 2; ++i)
        for (int c = 0; c < 2; ++c)
            y[c] = blocker.processSample (c, c == 0 ? 0.5f : -0.25f);

    EXPECT_LT (std::abs (y[0]), 1.0e-5f);
    EXPECT_LT (std::abs (y[1]), 1.0e-5f);
}

TEST (DcBlocker, ResetClearsTheStatesAndKeepsThePole)
{
    tape::DcBlocker blocker;
    // Before prepare the pole is 0.999.
    EXPECT_EQ (blocker.getPole(), 0.999f);
    blocker.prepare (48000.0);
    const float pole = blocker.getPole();

    for (int i = 0; i < 100; ++i)
        blocker.processSample (1, 1.0f);

    blocker.reset();
    EXPECT_EQ (blocker.getPole(), pole);
    EXPECT_EQ (blocker.processSample (1, 0.0f), 0.0f);
    // With the states cleared, the first sample passes through unchanged on either channel.
    EXPECT_EQ (blocker.processSample (0, 1.0f), 1.0f);
}
