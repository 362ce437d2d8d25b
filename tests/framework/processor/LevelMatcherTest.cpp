/*
 * Drives the level matcher with steady 1 kHz sines for dry and wet, in 480-sample host blocks at
 * 48 kHz. It checks the K-weighting coefficients, the measuring block length and smoothing, and
 * the target gain set from the loudness difference. It also covers the gating of quiet signals,
 * the glide back to unity when disabled, the cleared history when re-enabled and the limit to two
 * channels.
 */
#include "framework/processor/LevelMatcher.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

constexpr double fs = 48000.0;

/** Runs dry and wet sines (amplitudes in dB re 0.5) through the matcher for the given seconds, in blocks
    of 480, and returns the matcher for inspection. */
void feed (vorn::LevelMatcher& matcher, double dryDb, double wetDb, double seconds, bool enabled = true,
           int channels = 2)
{
    const int block = 480;
    juce::AudioBuffer<float> dry (channels, block), wet (channels, block);
    // Levels at or below -200 dB become true silence; otherwise 0 dB is amplitude 0.5, so +6 dB is
    // about 0.998.
    const double dryAmp = dryDb <= -200.0 ? 0.0 : 0.5 * std::pow (10.0, dryDb / 20.0);
    const double wetAmp = wetDb <= -200.0 ? 0.0 : 0.5 * std::pow (10.0, wetDb / 20.0);
    // For example 0.4 s gives 40 host blocks of 480, which is four of the matcher's 4800-sample
    // measuring blocks.
    const int blocks = (int) std::lround (seconds * fs / block);

    for (int b = 0; b < blocks; ++b)
    {
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < block; ++i)
            {
                // Phase runs on from the absolute sample index so blocks join without a seam; the
                // wet's 0.3 rad offset leaves a steady sine's loudness unchanged.
                const double phase = 2.0 * juce::MathConstants<double>::pi * 1000.0 * (b * block + i) / fs;
                dry.setSample (c, i, (float) (dryAmp * std::sin (phase)));
                wet.setSample (c, i, (float) (wetAmp * std::sin (phase + 0.3)));
            }

        matcher.process (dry, wet, channels, block, enabled);
    }
}

double db (double gain)
{
    return 20.0 * std::log10 (gain);
}

TEST (LevelMatcher, KWeightingAt48kHzHasTheMeasuresCoefficients)
{
    vorn::KWeightingFilter filter;
    filter.prepare (48000.0);
    const auto& shelf = filter.getShelf();
    const auto& highPass = filter.getHighPass();

    const std::pair<double, double> values[] = {
        { shelf.b0, 1.53512485958697 },
        { shelf.b1, -2.69169618940638 },
        { shelf.b2, 1.19839281085285 },
        { shelf.a1, -1.69065929318241 },
        { shelf.a2, 0.73248077421585 },
        { highPass.b0, 1.0 },
        { highPass.b1, -2.0 },
        { highPass.b2, 1.0 },
        { highPass.a1, -1.99004745483398 },
        { highPass.a2, 0.99007225036621 },
    };

    for (const auto& [actual, expected] : values)
        EXPECT_NEAR (actual, expected, 1.0e-8);
}

TEST (LevelMatcher, KWeightingIsAnIdentityUntilDesigned)
{
    vorn::KWeightingFilter filter;
    // Before prepare, each sample passes through exactly.
    for (const double x : { 0.5, -0.25, 1.0 })
        EXPECT_EQ (filter.processSample (0, x), x);
}

TEST (LevelMatcher, PreparedLengthsFollowTheRate)
{
    vorn::LevelMatcher matcher;
    // The length is a tenth of the rate: 22055 gives 2205.5, stored as 2206, and a rate of 1 still
    // gives one sample. The smoothing is the per-sample coefficient of a one-pole with a 1.5 s
    // time constant.
    const std::pair<double, int> cases[] = { { 44100.0, 4410 }, { 48000.0, 4800 }, { 22055.0, 2206 }, { 1.0, 1 } };

    for (const auto& [rate, length] : cases)
    {
        matcher.prepare (rate);
        EXPECT_EQ (matcher.getBlockLength(), length) << rate;
        EXPECT_DOUBLE_EQ (matcher.getSmoothing(), 1.0 - std::exp (-1.0 / (1.5 * rate)));
    }
}

TEST (LevelMatcher, TargetsTheDrysLoudnessWithinTwentyFourDecibels)
{
    struct Case
    {
        const char* label;
        double dryDb, wetDb;
        int channels;
        double targetDb;
    };
    const Case cases[] = {
        { "wet 6 dB louder", 0.0, 6.0, 2, -6.0 },
        { "wet 10 dB quieter", 0.0, -10.0, 2, 10.0 },
        { "wet 30 dB quieter: clamped", 0.0, -30.0, 2, 24.0 },
        { "wet 30 dB louder: clamped", -30.0, 0.0, 2, -24.0 },
        { "mono", 0.0, 6.0, 1, -6.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        vorn::LevelMatcher matcher;
        matcher.prepare (fs);

        // Four blocks are not enough to set a target; the fifth is.
        feed (matcher, c.dryDb, c.wetDb, 0.4, true, c.channels);
        EXPECT_EQ (matcher.getTargetGain(), 1.0);
        feed (matcher, c.dryDb, c.wetDb, 0.1, true, c.channels);
        // The target is the dry-minus-wet loudness: wet +6 dB gives -6 dB, and a 30 dB gap either
        // way clamps to 24 dB.
        EXPECT_NEAR (db (matcher.getTargetGain()), c.targetDb, 0.05);

        // The gain follows with a 1.5 s time constant: 63 % of the way after 1.5 s.
        feed (matcher, c.dryDb, c.wetDb, 1.5, true, c.channels);
        // Measured in linear gain, the fraction covered after one time constant is 1 - e^-1, about
        // 0.632.
        EXPECT_NEAR ((matcher.getGain() - 1.0) / (matcher.getTargetGain() - 1.0), 1.0 - std::exp (-1.0), 0.01);
        // The published figure tracks the current gain, not the target.
        EXPECT_NEAR (matcher.levelMatchGainDb.load(), db (matcher.getGain()), 1.0e-4);
    }
}

TEST (LevelMatcher, QuietSignalsLeaveTheGainAlone)
{
    struct Case
    {
        const char* label;
        double dryDb, wetDb;
    };
    // 0.5 amplitude at 1 kHz is about -9.6 LUFS on two channels; -65 dB below that is under the gate.
    const Case cases[] = {
        { "both silent", -300.0, -300.0 },
        { "dry below the gate", -65.0, 0.0 },
        { "wet below the gate", 0.0, -65.0 },
        { "both below the gate", -70.0, -75.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        vorn::LevelMatcher matcher;
        matcher.prepare (fs);
        // Three seconds is 30 measuring blocks, yet gating holds the target and gain at exactly 1
        // and the figure at exactly 0 dB.
        feed (matcher, c.dryDb, c.wetDb, 3.0);
        EXPECT_EQ (matcher.getTargetGain(), 1.0);
        EXPECT_EQ (matcher.getGain(), 1.0);
        EXPECT_EQ (matcher.levelMatchGainDb.load(), 0.0f);
    }
}

TEST (LevelMatcher, SwitchedOffItGlidesBackToUnityAndThenLeavesTheWetAlone)
{
    vorn::LevelMatcher matcher;
    matcher.prepare (fs);
    feed (matcher, 0.0, 6.0, 3.0);
    ASSERT_LT (matcher.levelMatchGainDb.load(), -3.0f);

    // One second off moves the gain only part of the way from below -3 dB back toward 0 dB.
    feed (matcher, 0.0, 6.0, 1.0, false);
    const float gliding = matcher.levelMatchGainDb.load();
    EXPECT_LT (gliding, 0.0f);
    EXPECT_GT (gliding, -3.0f);

    // After 40 s more it reaches exactly 0 dB and unity, not merely close to them.
    feed (matcher, 0.0, 6.0, 40.0, false);
    EXPECT_EQ (matcher.levelMatchGainDb.load(), 0.0f);
    EXPECT_EQ (matcher.getGain(), 1.0);

    juce::AudioBuffer<float> dry (2, 64), wet (2, 64);
    dry.clear();
    for (int i = 0; i < 64; ++i)
        wet.setSample (0, i, 0.1f * (float) i);
    juce::AudioBuffer<float> original (wet);
    // Disabled at unity, the wet must come back bit for bit.
    matcher.process (dry, wet, 2, 64, false);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ (wet.getSample (0, i), original.getSample (0, i));
}

TEST (LevelMatcher, SwitchedOnAgainItForgetsTheOldMaterial)
{
    vorn::LevelMatcher matcher;
    matcher.prepare (fs);
    feed (matcher, 0.0, 12.0, 3.0);
    // A short disabled stretch is enough to clear the measured history.
    feed (matcher, 0.0, 0.0, 0.1, false);

    // Fresh history: five blocks of the new material alone set the target, with no trace of +12 dB.
    feed (matcher, 0.0, -6.0, 0.5);
    // The target equals the new 6 dB gap exactly, with no blend from the earlier 12 dB.
    EXPECT_NEAR (db (matcher.getTargetGain()), 6.0, 0.05);
}

TEST (LevelMatcher, OnlyTheFirstTwoChannelsAreMeasuredAndScaled)
{
    vorn::LevelMatcher matcher;
    matcher.prepare (fs);
    feed (matcher, 0.0, 6.0, 3.0);

    juce::AudioBuffer<float> dry (3, 16), wet (3, 16);
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 16; ++i)
        {
            dry.setSample (c, i, 0.25f);
            wet.setSample (c, i, 0.5f);
        }

    matcher.process (dry, wet, 3, 16, true);
    EXPECT_LT (wet.getSample (0, 15), 0.4f);
    EXPECT_LT (wet.getSample (1, 15), 0.4f);
    // The third channel is neither measured nor scaled and keeps 0.5 exactly, while the gain
    // learnt over 3 s pulls the first two below 0.4.
    EXPECT_EQ (wet.getSample (2, 15), 0.5f);
}

} // namespace
