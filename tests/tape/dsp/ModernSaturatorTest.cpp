#include "tape/dsp/ModernSaturator.h"

#include "tests/support/ToneMeasures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

namespace
{
using namespace testing_tone;

/** Runs one channel through a saturator at the given rate, in chunks like the engine's oversampled ones. */
std::vector<float> saturate (tape::ModernSaturator& saturator, std::vector<float> x, float asymmetry, float blend)
{
    const float a = 1.2f * asymmetry + 1.0f;

    for (size_t start = 0; start < x.size(); start += 256)
    {
        float* channels[] = { x.data() + start };
        const auto n = std::min<size_t> (256, x.size() - start);
        saturator.process (juce::dsp::AudioBlock<float> (channels, 1, n), 1, a, blend);
    }

    return x;
}

tape::ModernSaturator makeSaturator (double rate, float cutoffHz)
{
    tape::ModernSaturator saturator;
    saturator.prepare (rate);
    saturator.setCutoff (cutoffHz);
    return saturator;
}

/** Equal as bits (so +0 and -0 differ), or both NaN: which NaN an operation passes on is the compiler's
    choice of operand order. */
bool sameBits (float a, float b)
{
    return (std::isnan (a) && std::isnan (b)) || std::memcmp (&a, &b, sizeof (float)) == 0;
}

/** The index of the first sample at which a and b differ (by sameBits), or their length. */
int firstDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    for (size_t i = 0; i < a.size(); ++i)
        if (! sameBits (a[i], b[i]))
            return (int) i;
    return (int) a.size();
}

/** x moved ulps steps away from zero. */
float ulpsAway (float x, int ulps)
{
    for (int i = 0; i < ulps; ++i)
        x = std::nextafter (x, x > 0.0f ? 2.0f : -2.0f);
    return x;
}
} // namespace

TEST (ModernSaturator, NearlyEqualSamplesTakeTheMidpoint)
{
    struct Case
    {
        double difference;
        bool midpoint;
    };

    // The comparison is strictly greater: a difference of exactly 1e-6 is still near-equal.
    const Case cases[] = { { 0.0, true },
                           { 1.0e-7, true },
                           { 1.0e-6, true },
                           { -1.0e-6, true },
                           { std::nextafter (1.0e-6, 1.0), false },
                           { -std::nextafter (1.0e-6, 1.0), false },
                           { 1.0e-3, false },
                           { std::numeric_limits<double>::quiet_NaN(), true } };

    for (const auto& c : cases)
        EXPECT_EQ (tape::takesMidpoint (c.difference), c.midpoint) << c.difference;
}

TEST (ModernSaturator, BranchesMeetAtTheNearEqualThreshold)
{
    // One ulp of 0.5f (away from zero) is 5.96e-8: 16 ulps lie below 1e-6, 17 above.
    for (const float x1 : { 0.5f, -0.5f })
        for (const float asymmetry : { 0.0f, 0.4f })
        {
            SCOPED_TRACE (::testing::Message() << "x1 " << x1 << ", asymmetry " << asymmetry);
            const float a = 1.2f * asymmetry + 1.0f;
            const double wd = (double) a * a;
            const float wf = a * a;

            const float near = ulpsAway (x1, 16);
            const float far = ulpsAway (x1, 17);
            ASSERT_LE (std::abs ((double) near - x1), 1.0e-6);
            ASSERT_GT (std::abs ((double) far - x1), 1.0e-6);

            EXPECT_EQ (tape::antiAliasedCurve (near, x1, wd, wf), tape::modernCurve ((near + x1) * 0.5f, wf));
            const double expected =
                (tape::modernCurveAntiderivative (far, wd) - tape::modernCurveAntiderivative (x1, wd))
                / ((double) far - x1);
            EXPECT_EQ (tape::antiAliasedCurve (far, x1, wd, wf), (float) expected);

            // Both are the curve's mean between the two samples, so they agree closely.
            EXPECT_NEAR (tape::antiAliasedCurve (far, x1, wd, wf), tape::antiAliasedCurve (near, x1, wd, wf), 1.0e-5f);
        }
}

TEST (ModernSaturator, AntiderivativeIsContinuousAtZero)
{
    for (const double w : { 1.0, 1.5 * 1.5, 2.92 * 2.92 })
    {
        EXPECT_EQ (tape::modernCurveAntiderivative (0.0, w), 1.0);
        EXPECT_NEAR (tape::modernCurveAntiderivative (-1.0e-9, w), 1.0, 1.0e-15);
    }
}

TEST (ModernSaturator, ConstantInputGivesTheCurveWithoutNaN)
{
    struct Case
    {
        float level, asymmetry, blend;
    };

    const Case cases[] = { { 0.0f, 0.15f, 0.6f }, { 0.7f, 0.15f, 0.6f },  { -0.7f, 0.15f, 0.6f },
                           { 3.0f, 1.6f, 0.75f }, { -3.0f, 1.6f, 0.75f }, { 1.0e-30f, 0.0f, 0.45f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << "level " << c.level << ", asymmetry " << c.asymmetry);
        auto saturator = makeSaturator (192000.0, 3500.0f);
        const auto out = saturate (saturator, std::vector<float> (19200, c.level), c.asymmetry, c.blend);

        for (const float y : out)
            ASSERT_TRUE (std::isfinite (y));

        // Once the residual low-pass has settled on the constant residual, the output is the curve itself.
        const float a = 1.2f * c.asymmetry + 1.0f;
        EXPECT_NEAR (out.back(), tape::modernCurve (c.level, a * a), 1.0e-5f);
    }
}

TEST (ModernSaturator, FirstSampleAfterResetStartsFromZero)
{
    auto saturator = makeSaturator (192000.0, 3500.0f);
    saturate (saturator, std::vector<float> (64, 0.9f), 0.15f, 0.6f);
    EXPECT_EQ (saturator.getPreviousInput (0), 0.9f);

    saturator.reset();
    EXPECT_EQ (saturator.getPreviousInput (0), 0.0f);

    auto fresh = makeSaturator (192000.0, 3500.0f);
    EXPECT_EQ (saturate (saturator, { 0.4f, 0.5f }, 0.15f, 0.6f), saturate (fresh, { 0.4f, 0.5f }, 0.15f, 0.6f));
}

TEST (ModernSaturator, ZeroAsymmetryIsSymmetric)
{
    // Negative branch of the antiderivative with w = 1 is the positive branch.
    for (const double x : { 0.1, 0.5, 2.0, 30.0 })
        EXPECT_EQ (tape::modernCurveAntiderivative (-x, 1.0), tape::modernCurveAntiderivative (x, 1.0)) << x;
    for (const float x : { 0.1f, 0.5f, 2.0f, 30.0f })
        EXPECT_EQ (tape::modernCurve (-x, 1.0f), -tape::modernCurve (x, 1.0f)) << x;

    const double fs = 192000.0;
    const auto in = sine (1000.0, fs, 19200, 1.5);
    std::vector<float> negated (in.size());
    for (size_t i = 0; i < in.size(); ++i)
        negated[i] = -in[i];

    auto up = makeSaturator (fs, 3500.0f), down = makeSaturator (fs, 3500.0f);
    const auto out = saturate (up, in, 0.0f, 0.6f);
    const auto outNegated = saturate (down, negated, 0.0f, 0.6f);

    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ (outNegated[i], -out[i]) << i;

    // A symmetric curve makes no even harmonics; an asymmetric one does.
    auto asymmetric = makeSaturator (fs, 3500.0f);
    const auto skewed = saturate (asymmetric, in, 1.0f, 0.6f);
    const int start = 9600, length = 9600;
    const double fundamental = std::abs (toneAt (out, 1000.0, fs, start, length));
    EXPECT_LT (std::abs (toneAt (out, 2000.0, fs, start, length)), 1.0e-5 * fundamental);
    EXPECT_GT (std::abs (toneAt (skewed, 2000.0, fs, start, length)), 1.0e-2 * fundamental);
}

TEST (ModernSaturator, ResidualLowpassDarkensOnlyTheBlendedShare)
{
    // With blend 0 the residual passes untouched; with blend 1 its upper harmonics are darkened.
    const double fs = 192000.0;
    const auto in = sine (1000.0, fs, 19200, 2.0);
    auto bright = makeSaturator (fs, 2200.0f), dark = makeSaturator (fs, 2200.0f);
    const auto brightOut = saturate (bright, in, 0.15f, 0.0f);
    const auto darkOut = saturate (dark, in, 0.15f, 1.0f);

    const double brightFifth = std::abs (toneAt (brightOut, 5000.0, fs, 9600, 9600));
    const double darkFifth = std::abs (toneAt (darkOut, 5000.0, fs, 9600, 9600));
    EXPECT_LT (darkFifth, 0.7 * brightFifth);
}

TEST (ModernSaturator, StereoBlocksMatchEachChannelRunAlone)
{
    // The two channels run side by side in one register, two samples at a time: each must come out bit for
    // bit as it does alone, through runs of equal samples (the midpoint), zeros of both signs, spikes that
    // square beyond single precision, and blocks of odd length (an odd block ends on a single sample). An
    // infinity and a NaN close the signal, since either leaves the low-pass state NaN from then on.
    constexpr int length = 4000;
    juce::Random random (7);
    std::vector<float> channels[2];
    for (auto& channel : channels)
        for (int i = 0; i < length; ++i)
            channel.push_back (3.0f * random.nextFloat() - 1.5f);

    const float specials[] = { 0.0f, -0.0f, 0.25f, 1.0e30f, -1.0e30f };
    for (int i = 0; i < 300; ++i)
        channels[i % 2][(size_t) random.nextInt (length - 20)] = specials[i % 5];
    for (int i = 1000; i < 1100; ++i)
        channels[0][(size_t) i] = channels[1][(size_t) i + 50] = -0.6f;
    channels[0][length - 9] = channels[1][length - 4] = std::numeric_limits<float>::quiet_NaN();
    channels[1][length - 8] = -std::numeric_limits<float>::infinity();

    const int blockLengths[] = { 256, 37, 1, 64, 255, 2 };

    for (const float asymmetry : { 0.0f, 0.15f, 1.6f })
    {
        SCOPED_TRACE (::testing::Message() << "asymmetry " << asymmetry);
        auto stereo = makeSaturator (192000.0, 3500.0f);
        tape::ModernSaturator mono[] = { makeSaturator (192000.0, 3500.0f), makeSaturator (192000.0, 3500.0f) };
        auto together = channels[0], apart = channels[1];
        std::vector<float> alone[] = { channels[0], channels[1] };
        const float a = 1.2f * asymmetry + 1.0f;

        for (size_t start = 0, block = 0; start < (size_t) length; start += (size_t) blockLengths[block++ % 6])
        {
            const auto n = std::min ((size_t) blockLengths[block % 6], (size_t) length - start);
            float* pair[] = { together.data() + start, apart.data() + start };
            stereo.process (juce::dsp::AudioBlock<float> (pair, 2, n), 2, a, 0.6f);

            for (int c = 0; c < 2; ++c)
            {
                float* one[] = { alone[c].data() + start };
                mono[c].process (juce::dsp::AudioBlock<float> (one, 1, n), 1, a, 0.6f);
            }
        }

        EXPECT_EQ (firstDifference (together, alone[0]), length);
        EXPECT_EQ (firstDifference (apart, alone[1]), length);
        for (int c = 0; c < 2; ++c)
        {
            EXPECT_TRUE (sameBits (stereo.getLowpass().getState (c), mono[c].getLowpass().getState (0)));
            EXPECT_EQ (stereo.getPreviousInput (c), mono[c].getPreviousInput (0));
        }
    }
}

//==============================================================================
TEST (ModernSaturator, MakeupEstimateClampsItsInputsAndItsResult)
{
    const float drive = 6.0f, asymmetry = 0.15f, blend = 0.6f;

    // Period lengths are held to 16..1920 samples, the corner to 0.49 of the reference rate.
    EXPECT_EQ (tape::estimateModernMakeup (drive, asymmetry, 3500.0f, blend, 5),
               tape::estimateModernMakeup (drive, asymmetry, 3500.0f, blend, 16));
    EXPECT_EQ (tape::estimateModernMakeup (drive, asymmetry, 3500.0f, blend, 5000),
               tape::estimateModernMakeup (drive, asymmetry, 3500.0f, blend, 1920));
    EXPECT_EQ (tape::estimateModernMakeup (drive, asymmetry, 200000.0f, blend, 192),
               tape::estimateModernMakeup (drive, asymmetry, 94080.0f, blend, 192));
    EXPECT_NE (tape::estimateModernMakeup (drive, asymmetry, 3500.0f, blend, 16),
               tape::estimateModernMakeup (drive, asymmetry, 3500.0f, blend, 1920));

    struct Case
    {
        float driveDb;
        float expected; // 0 means "any value inside the range"
    };

    const Case cases[] = {
        { -200.0f, 1.0f },                                 // no measurable output: exactly 1
        { -60.0f, 16.0f },                                 // a tiny but measurable level: the upper clamp
        { 200.0f, 0.05f },                                 // an absurd drive: the lower clamp
        { std::numeric_limits<float>::quiet_NaN(), 1.0f }, // nothing to measure
        { std::numeric_limits<float>::infinity(), 1.0f },  //
        { 0.0f, 0.0f },
        { 4.0f, 0.0f },
        { 12.0f, 0.0f },
        { 24.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        const float g = tape::estimateModernMakeup (c.driveDb, asymmetry, 3500.0f, blend, 192);

        if (c.expected != 0.0f)
            EXPECT_EQ (g, c.expected) << c.driveDb;
        else
        {
            EXPECT_GE (g, 0.05f) << c.driveDb;
            EXPECT_LE (g, 16.0f) << c.driveDb;
        }
    }
}

TEST (ModernSaturator, MakeupEstimateCompensatesDriveAndSaturation)
{
    // At 0 dB the probe barely saturates, so the makeup is close to 1; every further dB of drive is
    // (at least) partly undone, and the makeup falls with the drive.
    const float unity = tape::estimateModernMakeup (0.0f, 0.15f, 3500.0f, 0.6f, 192);
    EXPECT_NEAR (unity, 1.0f, 0.05f);

    float previous = unity;
    for (const float driveDb : { 6.0f, 12.0f, 18.0f, 24.0f })
    {
        const float g = tape::estimateModernMakeup (driveDb, 0.15f, 3500.0f, 0.6f, 192);
        EXPECT_LT (g, previous) << driveDb;
        previous = g;
    }

    // Small drives are undone exactly as a linear gain would be.
    EXPECT_NEAR (tape::estimateModernMakeup (-20.0f, 0.15f, 3500.0f, 0.6f, 192), 10.0f, 0.05f);
}
