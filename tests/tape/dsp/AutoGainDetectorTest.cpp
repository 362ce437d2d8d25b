#include "tape/dsp/AutoGainDetector.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <limits>

namespace
{
using tape::AutoGainDetector;

constexpr double fs = 48000.0;
constexpr double pi = juce::MathConstants<double>::pi;

/** Drives a detector the way the engine does: a stereo 1 kHz tone as the dry, the wet at wetGain times
    the dry, and an update every 64 samples. */
struct Feed
{
    AutoGainDetector detector;
    float correction = 1.0f;
    long position = 0;

    Feed() { detector.prepare (fs); }

    float dryAt (long i, float amplitude) const
    {
        return amplitude * (float) std::sin (2.0 * pi * 1000.0 * (double) i / fs);
    }

    void window (float amplitude, float wetGain)
    {
        for (int i = 0; i < 64; ++i, ++position)
        {
            const float dry = dryAt (position, amplitude);
            detector.detect (0, dry, dry * wetGain);
            detector.detect (1, -dry, -dry * wetGain);
        }

        correction = detector.update (64, correction);
    }

    void run (double seconds, float amplitude, float wetGain)
    {
        for (int w = 0; w < (int) (seconds * fs / 64.0); ++w)
            window (amplitude, wetGain);
    }
};

TEST (AutoGainDetector, CorrectionIsTheLevelRatioWithinItsLimits)
{
    struct Case
    {
        float wetGain, expected;
    };

    const Case cases[] = { { 1.0f, 1.0f },        { 0.5f, 2.0f }, { 2.0f, 0.5f },   { 0.3f, 1.0f / 0.3f },
                           { 3.5f, 1.0f / 3.5f }, { 0.1f, 4.0f }, { 10.0f, 0.25f }, { 100.0f, 0.25f } };

    for (const auto& c : cases)
    {
        Feed feed;
        feed.run (4.0, 0.25f, c.wetGain);
        EXPECT_NEAR (feed.correction, c.expected, c.expected * 1.0e-3f) << c.wetGain;
        EXPECT_GE (feed.correction, AutoGainDetector::minimumCorrection);
        EXPECT_LE (feed.correction, AutoGainDetector::maximumCorrection);
    }
}

TEST (AutoGainDetector, AWindowWithAnOutOfRangeSampleIsDiscarded)
{
    struct Case
    {
        float dry, wet;
        bool discarded;
    };

    const Case cases[] = {
        { 4.0f, 1.0f, true },    { -4.0f, 1.0f, true },  { 3.99f, 1.0f, false },
        { -3.99f, 1.0f, false }, { 1.0f, 256.0f, true }, { 1.0f, -256.0f, true },
        { 1.0f, 255.9f, false }, { 100.0f, 1.0f, true }, { 1.0f, std::numeric_limits<float>::infinity(), true }
    };

    for (const auto& c : cases)
    {
        Feed feed;
        feed.run (1.0, 0.25f, 0.5f);
        const float avgIn = feed.detector.getAverageIn();
        const float avgOut = feed.detector.getAverageOut();
        const float correction = feed.correction;

        // A window of a much louder tone with the one odd sample in its middle.
        for (int i = 0; i < 64; ++i, ++feed.position)
        {
            const float dry = i == 32 ? c.dry : feed.dryAt (feed.position, 2.0f);
            const float wet = i == 32 ? c.wet : dry;
            feed.detector.detect (0, dry, wet);
            feed.detector.detect (1, dry, wet);
        }
        feed.correction = feed.detector.update (64, feed.correction);

        if (c.discarded)
        {
            EXPECT_EQ (feed.detector.getAverageIn(), avgIn) << c.dry << " " << c.wet;
            EXPECT_EQ (feed.detector.getAverageOut(), avgOut) << c.dry << " " << c.wet;
            EXPECT_EQ (feed.correction, correction) << c.dry << " " << c.wet;
        }
        else
        {
            EXPECT_GT (feed.detector.getAverageIn(), avgIn) << c.dry << " " << c.wet;
            EXPECT_NE (feed.correction, correction) << c.dry << " " << c.wet;
        }

        // Only that window: the next one counts again.
        feed.window (0.25f, 0.5f);
        EXPECT_NE (feed.detector.getAverageIn(), avgIn);
    }
}

TEST (AutoGainDetector, NonFiniteValuesResetTheMeasurement)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();

    struct Case
    {
        float dry, wet;
    };

    for (const auto& c : { Case{ nan, 0.1f }, Case{ 0.1f, nan } })
    {
        Feed feed;
        feed.run (2.0, 0.25f, 0.5f);
        ASSERT_NEAR (feed.correction, 2.0f, 0.01f);

        feed.detector.detect (0, c.dry, c.wet);
        feed.window (0.25f, 0.5f);

        EXPECT_EQ (feed.correction, 1.0f);
        EXPECT_EQ (feed.detector.getAverageIn(), 0.0f);
        EXPECT_EQ (feed.detector.getAverageOut(), 0.0f);

        // The measurement starts again from clean state.
        feed.run (2.0, 0.25f, 0.5f);
        EXPECT_NEAR (feed.correction, 2.0f, 0.01f);
    }
}

TEST (AutoGainDetector, SilenceFreezesTheCorrection)
{
    Feed feed;
    feed.run (3.0, 0.25f, 0.5f);
    const float before = feed.correction;
    ASSERT_NEAR (before, 2.0f, 0.01f);

    feed.run (10.0, 0.0f, 0.5f);
    const float frozen = feed.correction;
    EXPECT_NEAR (frozen, before, 1.0e-3f);

    feed.run (10.0, 0.0f, 0.5f);
    EXPECT_EQ (feed.correction, frozen);
}

TEST (AutoGainDetector, SustainedLevelJumpsSwitchToTheFastAverages)
{
    struct Case
    {
        float from, to;
        double earliest, latest; // seconds after the jump at which the fast averages engage
    };

    // A rise must last 0.05 s and a drop 0.3 s, counted in 64-sample updates from when the followers
    // first stand four times apart (at once for a rise, after about 0.08 s for a drop).
    for (const auto& c : { Case{ 0.02f, 1.0f, 0.05, 0.08 }, Case{ 1.0f, 0.02f, 0.3, 0.4 } })
    {
        Feed feed;
        feed.run (3.0, c.from, 1.0f);
        ASSERT_FALSE (feed.detector.usesFastAverages());

        double engaged = -1.0;
        for (int w = 0; w < (int) (fs / 64.0); ++w)
        {
            feed.window (c.to, 1.0f);
            if (engaged < 0.0 && feed.detector.usesFastAverages())
                engaged = (w + 1) * 64.0 / fs;
        }

        EXPECT_GE (engaged, c.earliest) << c.from << " to " << c.to;
        EXPECT_LE (engaged, c.latest) << c.from << " to " << c.to;

        // A second later the averages sit near the new level; the slow time constant alone would leave
        // a rise 8 % short.
        const double expected = 0.5 * c.to * c.to;
        EXPECT_NEAR (feed.detector.getAverageIn() / expected, 1.0, 0.045) << c.from << " to " << c.to;
    }
}

TEST (AutoGainDetector, ResetClearsTheMeasurement)
{
    Feed feed;
    feed.run (1.0, 0.25f, 0.5f);
    feed.detector.reset();
    EXPECT_EQ (feed.detector.getAverageIn(), 0.0f);
    EXPECT_EQ (feed.detector.getAverageOut(), 0.0f);
    EXPECT_FALSE (feed.detector.usesFastAverages());

    // Nothing summed since: the correction is left as it is.
    EXPECT_EQ (feed.detector.update (64, 1.7f), 1.7f);
}

} // namespace
