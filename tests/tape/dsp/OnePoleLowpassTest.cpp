/*
 * Checks the one-pole lowpass by measuring its gain on tones and by reading its designed gain
 * directly. The filter must sit at half power at its corner, stay flat far below it and fall off
 * above it. It must also hold its corner below half the sample rate, keep its cutoff when the rate
 * changes and clear both channels on reset.
 */
#include "tape/dsp/OnePoleLowpass.h"

#include "tests/support/ToneMeasures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace testing_tone;

struct CornerCase
{
    float cutoffHz;
    double sampleRate;
};

// Builds a fresh filter for each measurement, preparing the rate before setting the cutoff, and
// measures only channel 0 through the shared tone helper.
double gainDb (float cutoffHz, double sampleRate, double frequencyHz)
{
    tape::OnePoleLowpass filter;
    filter.prepare (sampleRate);
    filter.setCutoff (cutoffHz);
    return gainDbAt ([&] (float x) { return filter.processSample (0, x); }, frequencyHz, sampleRate);
}
} // namespace

TEST (OnePoleLowpass, IsThreeDecibelsDownAtItsCorner)
{
    // The saturator's corners at the oversampled rates it runs at.
    const CornerCase cases[] = {
        { 3500.0f, 48000.0 }, { 2200.0f, 96000.0 }, { 5600.0f, 192000.0 }, { 3500.0f, 768000.0 }, { 1000.0f, 44100.0 }
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << c.cutoffHz << " Hz at " << c.sampleRate);
        // -3.0103 dB is 10·log10(0.5), the half-power point, and it is held to 0.02 dB at every
        // rate in the table.
        EXPECT_NEAR (gainDb (c.cutoffHz, c.sampleRate, c.cutoffHz), -3.0103, 0.02);
        EXPECT_NEAR (gainDb (c.cutoffHz, c.sampleRate, 20.0), 0.0, 0.01);
        // A one-pole falls to about 1/sqrt(17) of its level at four times its corner, near -12.3
        // dB, so the -10 dB check leaves margin.
        EXPECT_LT (gainDb (c.cutoffHz, c.sampleRate, 4.0 * c.cutoffHz), -10.0);
    }
}

TEST (OnePoleLowpass, CornerIsHeldBelowHalfTheRate)
{
    // Cutoffs above 0.49 of the rate (23520 Hz at 48 kHz) design the same gain as that limit, and
    // so does a NaN cutoff; that gain stays below 1.
    EXPECT_EQ (tape::OnePoleLowpass::designGain (30000.0f, 48000.0),
               tape::OnePoleLowpass::designGain (0.49f * 48000.0f, 48000.0));
    EXPECT_EQ (tape::OnePoleLowpass::designGain (std::nanf (""), 48000.0),
               tape::OnePoleLowpass::designGain (0.49f * 48000.0f, 48000.0));
    EXPECT_LT (tape::OnePoleLowpass::designGain (30000.0f, 48000.0), 1.0f);
}

TEST (OnePoleLowpass, StartsAt1000HzAnd44100AndKeepsItsCutoffAcrossRateChanges)
{
    tape::OnePoleLowpass filter;
    // A filter never prepared runs at 44100 Hz with a 1000 Hz cutoff. Calling setCutoff before
    // prepare keeps 3500 Hz, and prepare then redesigns the gain from it at the new rate.
    EXPECT_EQ (filter.getSampleRate(), 44100.0);
    EXPECT_EQ (filter.getCutoff(), 1000.0f);
    EXPECT_EQ (filter.getGain(), tape::OnePoleLowpass::designGain (1000.0f, 44100.0));

    filter.setCutoff (3500.0f);
    filter.prepare (192000.0);
    EXPECT_EQ (filter.getCutoff(), 3500.0f);
    EXPECT_EQ (filter.getGain(), tape::OnePoleLowpass::designGain (3500.0f, 192000.0));
}

TEST (OnePoleLowpass, ResetClearsBothChannels)
{
    tape::OnePoleLowpass filter;

    // Opposite constant inputs charge the two channels' states apart; after reset, a zero input
    // must give exactly zero on each channel.
    for (int i = 0; i < 100; ++i)
    {
        filter.processSample (0, 1.0f);
        filter.processSample (1, -1.0f);
    }

    filter.reset();
    EXPECT_EQ (filter.processSample (0, 0.0f), 0.0f);
    EXPECT_EQ (filter.processSample (1, 0.0f), 0.0f);
}
