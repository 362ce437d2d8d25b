/*
 * Tests the tape hiss generator, both through its output and, via a probe that reads its internal
 * crackle, level, band and shelf state, through what it holds between samples. Each test prepares
 * a generator at a sample rate, runs it one sample at a time, and then checks either the added
 * output (as RMS in decibels) or the probed state after every sample. The cases cover
 * repeatability after reset, adding onto existing samples, calibrated level, level following the
 * programme, crackle timing, dropout depth and the filter limits at low rates.
 */
#include "tape/engine/HissGenerator.h"

#include "tests/support/ToneMeasures.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <vector>

namespace tape
{
/** Reads the generator's event and level state for tests. */
struct HissGeneratorProbe
{
    // Held by reference: the probe must not outlive the generator, and every read shows the state
    // as of the last process call.
    const HissGenerator& hiss;

    int crackleCountdown (int c) const { return hiss.crackles.countdown[c]; }
    int crackleLength (int c) const { return hiss.crackles.length[c]; }
    float dropoutDepth (int c) const { return hiss.level.dropoutDepth[c]; }
    float level (int c) const { return hiss.level.current[c]; }
    float levelStep (int c) const { return hiss.level.step[c]; }
    float bandStep (int c, int i) const { return hiss.bands.step[c][i]; }
    float bandG (int c, int i) const
    {
        const auto& k = hiss.bands.bands[c][i].getCoefficients();
        // The top-band test compares this ratio with tan(pi * fc / fs), so it is read here as the
        // band's frequency term.
        return k.a2 / k.a1;
    }
    float shelfA1() const { return hiss.shelfA1; }
};
} // namespace tape

namespace
{
using tape::HissGenerator;
using tape::HissGeneratorProbe;
using namespace testing_tone;

/** Runs the generator on a constant programme and returns both channels' added output. */
void run (HissGenerator& hiss, int numSamples, float gain, float programme, std::vector<float>& left,
          std::vector<float>& right)
{
    // Zeroing first means the buffers end up holding only what process added, since process adds
    // onto its destinations.
    left.assign ((size_t) numSamples, 0.0f);
    right.assign ((size_t) numSamples, 0.0f);

    // Both channels get the same programme value on every sample.
    for (size_t i = 0; i < left.size(); ++i)
        hiss.process (gain, programme, programme, &left[i], &right[i]);
}

// There is no guard here: a zero RMS gives negative infinity.
double decibels (double x)
{
    return 20.0 * std::log10 (x);
}

TEST (HissGenerator, IsDeterministicAfterReset)
{
    HissGenerator hiss;
    hiss.prepare (48000.0);

    std::vector<float> l1, r1, l2, r2;
    run (hiss, 48000, 1.0f, 0.0f, l1, r1);
    hiss.reset();
    run (hiss, 48000, 1.0f, 0.0f, l2, r2);

    // Equal runs show that reset puts the random state back where prepare left it.
    EXPECT_EQ (l1, l2);
    EXPECT_EQ (r1, r2);
    // The channels must differ, so each channel has noise of its own.
    EXPECT_NE (l1, r1);
}

TEST (HissGenerator, AddsToWhatIsThere)
{
    HissGenerator reference, hiss;
    reference.prepare (48000.0);
    hiss.prepare (48000.0);

    for (int i = 0; i < 1000; ++i)
    {
        float l = 0.0f, r = 0.0f;
        reference.process (0.5f, 0.25f, -0.25f, &l, &r);

        float inPlaceL = 0.25f, inPlaceR = -0.25f;
        // Here the programme buffers are also the destinations, so process must read its input
        // before it writes. Two generators prepared alike produce the same noise, so the result
        // must equal the programme plus the reference's addition.
        hiss.process (0.5f, inPlaceL, inPlaceR, &inPlaceL, &inPlaceR);

        ASSERT_FLOAT_EQ (inPlaceL, 0.25f + l) << i;
        ASSERT_FLOAT_EQ (inPlaceR, -0.25f + r) << i;
    }
}

TEST (HissGenerator, UnitGainGivesCalibratedLevelOnSilence)
{
    // Long enough for the slow level drift to average out.
    for (const double fs : { 44100.0, 48000.0 })
    {
        HissGenerator hiss;
        hiss.prepare (fs);

        std::vector<float> left, right;
        // 120 s of samples per channel, for example 5,760,000 at 48 kHz.
        run (hiss, (int) (fs * 120.0), 1.0f, 0.0f, left, right);

        EXPECT_NEAR (decibels (rms (left)), 0.0, 2.0) << fs;
        EXPECT_NEAR (decibels (rms (right)), 0.0, 2.0) << fs;
    }
}

TEST (HissGenerator, BreathesWithTheProgramme)
{
    HissGenerator quiet, loud;
    quiet.prepare (48000.0);
    loud.prepare (48000.0);

    std::vector<float> quietL, quietR, loudL, loudR;
    run (quiet, 48000 * 5, 1.0f, 0.0f, quietL, quietR);
    run (loud, 48000 * 5, 1.0f, 1.0f, loudL, loudR);

    // The envelope doubles the hiss at full scale; the modulation noise adds to that.
    const double rise = decibels (rms (loudL, 4800) / rms (quietL, 4800));
    // A doubling is about 6.02 dB, so the rise must exceed the envelope's share, and 10 dB bounds
    // what the modulation noise may add.
    EXPECT_GT (rise, 6.0);
    EXPECT_LT (rise, 10.0);
}

TEST (HissGenerator, FirstControlUpdateAppliesLevelsWithoutARamp)
{
    HissGenerator hiss;
    hiss.prepare (48000.0);
    HissGeneratorProbe probe{ hiss };

    for (int c = 0; c < 2; ++c)
    {
        // prepare alone has already run the first update: the levels are set and every step is
        // zero.
        EXPECT_GT (probe.level (c), 0.0f);
        EXPECT_EQ (probe.levelStep (c), 0.0f);
        for (int i = 0; i < HissGenerator::numBands; ++i)
            EXPECT_EQ (probe.bandStep (c, i), 0.0f);
    }
}

TEST (HissGenerator, CracklesLastAtLeastEightSamplesAndNeverOverlap)
{
    for (const double fs : { 22050.0, 48000.0 })
    {
        HissGenerator hiss;
        hiss.prepare (fs);
        HissGeneratorProbe probe{ hiss };

        int starts[2]{};
        int running[2]{};

        for (int i = 0; i < (int) (fs * 30.0); ++i)
        {
            const int before[2] = { probe.crackleCountdown (0), probe.crackleCountdown (1) };
            float l = 0.0f, r = 0.0f;
            hiss.process (1.0f, 0.0f, 0.0f, &l, &r);

            for (int c = 0; c < 2; ++c)
            {
                const int now = probe.crackleCountdown (c);

                // A countdown that does not fall while it is positive marks a new crackle. For
                // example, a crackle of length 8 starts at 7 and reaches 0 seven samples later,
                // with running counted to 8.
                if (now >= before[c] && now > 0)
                {
                    // A start: the previous crackle on this channel must have ended.
                    ASSERT_EQ (before[c], 0) << fs << " channel " << c << " sample " << i;
                    ASSERT_GE (probe.crackleLength (c), 8);
                    ASSERT_EQ (now, probe.crackleLength (c) - 1);
                    ++starts[c];
                    running[c] = 1;
                }
                else if (before[c] > 0)
                {
                    ASSERT_EQ (now, before[c] - 1);
                    ++running[c];
                }

                if (before[c] > 0 && now == 0)
                {
                    ASSERT_EQ (running[c], probe.crackleLength (c));
                }
            }
        }

        // About 2.5 crackles a second on each channel.
        for (int c = 0; c < 2; ++c)
        {
            // 30 s at about 2.5 crackles per second is about 75 starts, so the bounds allow wide
            // random spread.
            EXPECT_GT (starts[c], 40) << fs;
            EXPECT_LT (starts[c], 110) << fs;
        }
    }
}

TEST (HissGenerator, DropoutDepthStaysWithinTenDecibels)
{
    HissGenerator hiss;
    hiss.prepare (48000.0);
    HissGeneratorProbe probe{ hiss };

    // 1 - 10^(-0.5) is about 0.684, the depth that lowers the level by 10 dB.
    const float bound = 1.0f - std::pow (10.0f, -10.0f / 20.0f);
    float deepest = 0.0f;
    float lowestLevel = 1.0e9f;

    for (int i = 0; i < 48000 * 120; ++i)
    {
        float l = 0.0f, r = 0.0f;
        hiss.process (1.0f, 0.0f, 0.0f, &l, &r);

        for (int c = 0; c < 2; ++c)
        {
            deepest = std::max (deepest, probe.dropoutDepth (c));
            lowestLevel = std::min (lowestLevel, probe.level (c));
        }
    }

    EXPECT_GT (deepest, 0.2f); // dropouts happen
    EXPECT_LE (deepest, bound + 1.0e-6f);
    EXPECT_GT (lowestLevel, 0.0f);
}

TEST (HissGenerator, AtLowRatesTheShelfAndTopBandStayBelowNyquist)
{
    const double fs = 22050.0;
    HissGenerator hiss;
    hiss.prepare (fs);
    HissGeneratorProbe probe{ hiss };

    constexpr double pi = juce::MathConstants<double>::pi;
    // 9922.5 Hz is 0.9 of Nyquist at 22050 Hz. The expected value is the first-order bilinear
    // coefficient for that corner.
    const double o = 1.0 / std::tan (pi * 9922.5 / fs);
    EXPECT_NEAR (probe.shelfA1(), (1.0 - o) / (1.0 + o), 1.0e-5);

    const float capG = std::tan (3.14159265f * 9922.5f / (float) fs);
    float highest = 0.0f;

    for (int i = 0; i < (int) fs * 20; ++i)
    {
        float l = 0.0f, r = 0.0f;
        hiss.process (1.0f, 0.0f, 0.0f, &l, &r);
        highest = std::max ({ highest, probe.bandG (0, 3), probe.bandG (1, 3) });
    }

    // The ratio may pass the cap only by float rounding, and it must come within 0.1% of it.
    EXPECT_LE (highest, capG * 1.0001f);
    EXPECT_GT (highest, capG * 0.999f); // the drifting centre reaches the cap
}

} // namespace
