/*
 * Measures the emphasis shelf coefficients and the filter that uses them. At amount zero the shelf
 * must be flat. Both the corner and the raised corner are limited at low sample rates.
 * Out-of-range and NaN inputs must give finite values. Pre-emphasis followed by de-emphasis must
 * give back the input, even while a new record is set for each sample, and reset and the flushing
 * of small states are checked too. preGainDb feeds one sample at a time through a one-sample
 * buffer, so gainDbAt can treat the filter as a running process.
 */
#include "tape/dsp/Emphasis.h"

#include "tests/support/ToneMeasures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace
{
using namespace testing_tone;

// cornerAt7_5 is half of cornerAt15, and cornerAt30 is twice it.
constexpr float cornerAt15 = 4547.28f, cornerAt7_5 = 2273.64f, cornerAt30 = 9094.57f;

/** Runs one channel through the pre-emphasis with a fixed record, sample by sample. */
double preGainDb (const tape::EmphasisCoefficients& k, double frequencyHz, double sampleRate)
{
    tape::EmphasisFilter filter;
    // A single record is enough, because each call processes only one sample.
    filter.fillRecords (k, 1);
    juce::AudioBuffer<float> one (1, 1);

    return gainDbAt (
        [&] (float x)
        {
            one.setSample (0, 0, x);
            filter.processPre (one, 1, 1);
            return one.getSample (0, 0);
        },
        frequencyHz, sampleRate);
}
} // namespace

TEST (Emphasis, ShelfIsFlatAtAmountZero)
{
    for (const float corner : { cornerAt15, cornerAt7_5, cornerAt30 })
        for (const double fs : { 44100.0, 48000.0, 96000.0 })
        {
            const auto k = tape::computeEmphasisShelf (0.0f, corner, fs);
            EXPECT_EQ (k.gain, 1.0f);
            EXPECT_EQ (k.inverseGain, 1.0f);
            EXPECT_EQ (k.cornerCoef, k.raisedCornerCoef);
            // At amount zero both coefficients sit at the corner: exp(-2π·corner/fs).
            EXPECT_FLOAT_EQ (k.cornerCoef, (float) std::exp (-2.0 * pi * corner / fs));
        }
}

TEST (Emphasis, ShelfRisesFromItsCornerTo22kHzWithUnityAtDc)
{
    const double fs = 96000.0;
    const auto k = tape::computeEmphasisShelf (1.0f, cornerAt15, fs);
    // At full amount the raised corner is 22 kHz.
    EXPECT_FLOAT_EQ (k.raisedCornerCoef, (float) std::exp (-2.0 * pi * 22000.0 / fs));

    EXPECT_NEAR (preGainDb (k, 20.0, fs), 0.0, 0.01);
    EXPECT_GT (preGainDb (k, 10000.0, fs), 6.0);

    // Half the amount: half the rise in octaves, so less boost at every frequency above the corner.
    const auto half = tape::computeEmphasisShelf (0.5f, cornerAt15, fs);
    EXPECT_LT (preGainDb (half, 10000.0, fs), preGainDb (k, 10000.0, fs));
    EXPECT_GT (preGainDb (half, 10000.0, fs), 1.0);
}

TEST (Emphasis, CornersAreLimitedAtLowSampleRates)
{
    const double fs = 22050.0;
    const auto k = tape::computeEmphasisShelf (1.0f, cornerAt30, fs);
    // At 22050 Hz the raised corner comes out at 10804.5, which is 0.49 of the sample rate, and
    // the corner at half of that, 5402.25.
    EXPECT_FLOAT_EQ (k.cornerCoef, (float) std::exp (-2.0 * pi * 5402.25 / fs));
    EXPECT_FLOAT_EQ (k.raisedCornerCoef, (float) std::exp (-2.0 * pi * 10804.5 / fs));
}

TEST (Emphasis, AmountIsClampedAndNaNStaysFinite)
{
    const double fs = 48000.0;
    const auto full = tape::computeEmphasisShelf (1.0f, cornerAt15, fs);
    const auto none = tape::computeEmphasisShelf (0.0f, cornerAt15, fs);

    // An amount of 7 gives the same gain as 1, and -3 gives the same as 0.
    EXPECT_EQ (tape::computeEmphasisShelf (7.0f, cornerAt15, fs).gain, full.gain);
    EXPECT_EQ (tape::computeEmphasisShelf (-3.0f, cornerAt15, fs).gain, none.gain);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Both a NaN amount and a NaN corner must still give finite coefficients.
    for (const auto& k :
         { tape::computeEmphasisShelf (nan, cornerAt15, fs), tape::computeEmphasisShelf (0.5f, nan, fs) })
    {
        EXPECT_TRUE (std::isfinite (k.gain));
        EXPECT_TRUE (std::isfinite (k.inverseGain));
        EXPECT_TRUE (std::isfinite (k.cornerCoef));
        EXPECT_TRUE (std::isfinite (k.raisedCornerCoef));
    }
}

TEST (Emphasis, PreThenDeReturnsTheInputWhileTheRecordsGlide)
{
    const double fs = 48000.0;
    std::mt19937 random (3);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);

    tape::EmphasisFilter filter;
    juce::AudioBuffer<float> buffer (2, 64);
    double largestError = 0.0;

    for (int chunk = 0; chunk < 200; ++chunk)
    {
        // Chunks of 1 to 64 samples test every block length, not just full buffers.
        const int n = 1 + chunk % 64;

        // A ramp of amount and corner, one record per sample, as while the smoothers move.
        for (int i = 0; i < n; ++i)
        {
            // t rises from 0 to 1 over 3000 samples and then starts again, so both the amount and
            // the corner keep moving.
            const float t = (float) ((chunk * 64 + i) % 3000) / 3000.0f;
            filter.setRecord (i, tape::computeEmphasisShelf (t, cornerAt15 * (1.0f + t), fs));
        }

        float input[2][64];
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                buffer.setSample (c, i, input[c][i] = uniform (random));

        // Pre and de use the same records in place, so de-emphasis has to undo the pre-emphasis
        // sample by sample, to within 1e-5.
        filter.processPre (buffer, 2, n);
        filter.processDe (buffer, 2, n);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                largestError = std::max (largestError, (double) std::abs (buffer.getSample (c, i) - input[c][i]));
    }

    EXPECT_LT (largestError, 1.0e-5);
}

TEST (Emphasis, ResetClearsTheStatesAndTinyStatesAreFlushed)
{
    tape::EmphasisFilter filter;
    filter.fillRecords (tape::computeEmphasisShelf (1.0f, cornerAt15, 48000.0), 64);
    juce::AudioBuffer<float> buffer (2, 64);

    juce::AudioBuffer<float> fresh (2, 64);
    fresh.clear();
    fresh.setSample (0, 0, 1.0f);
    fresh.setSample (1, 0, 1.0f);
    // The impulse response of an unused filter is kept as the reference.
    filter.processPre (fresh, 2, 64);

    buffer.clear();
    buffer.setSample (0, 0, 0.7f);
    // This leaves non-zero state on the left channel only, for reset to clear.
    filter.processPre (buffer, 2, 64);
    filter.reset();

    buffer.clear();
    buffer.setSample (0, 0, 1.0f);
    buffer.setSample (1, 0, 1.0f);
    filter.processPre (buffer, 2, 64);

    // Exact equality shows that reset leaves no trace of the earlier 0.7 impulse.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ (buffer.getSample (c, i), fresh.getSample (c, i));

    // A decaying tail through both filters ends in exact zeros, not in denormals.
    for (int chunk = 0; chunk < 20; ++chunk)
    {
        // The input is silent from here on, so only the decaying states feed the output, for 1280
        // samples in all.
        buffer.clear();
        filter.processPre (buffer, 2, 64);
        filter.processDe (buffer, 2, 64);
    }

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ (buffer.getSample (c, i), 0.0f);
}
