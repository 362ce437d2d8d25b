/*
 * Tests the two-channel state-variable filter with head-bump bell designs. It measures gain at and
 * around the centre across several rates, and checks exact identity when unbuilt, at 0 dB or with
 * non-finite design inputs. It also checks that reset clears state but keeps coefficients, and
 * that channels share coefficients but not state.
 */
#include "tape/dsp/Svf.h"

#include "tests/support/ToneMeasures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace
{
using namespace testing_tone;

struct BellCase
{
    float gainDb, frequencyHz;
    double sampleRate;
};

class SvfBell : public ::testing::TestWithParam<BellCase>
{
};

// A new filter is built for each measured frequency, so each tone starts from zero state; only
// channel 0 is measured.
double bellGainDb (const BellCase& p, double frequencyHz)
{
    tape::Svf filter;
    filter.prepare (p.sampleRate);
    filter.setCoefficients (tape::designHeadBumpBell (p.gainDb, p.frequencyHz, p.sampleRate));
    return gainDbAt ([&] (float x) { return filter.processSample (0, x); }, frequencyHz, p.sampleRate);
}
} // namespace

TEST_P (SvfBell, PeaksAtItsCentreWithItsGain)
{
    const auto p = GetParam();
    const double atCentre = bellGainDb (p, p.frequencyHz);

    // The gain must be within 0.02 dB of the design at the centre and lower at 0.8 and 1.25 times
    // the centre, the same ratio on either side. At 2000 Hz, far above every centre here, it must
    // be within 0.05 dB of flat.
    EXPECT_NEAR (atCentre, p.gainDb, 0.02);
    EXPECT_LT (bellGainDb (p, p.frequencyHz * 0.8), atCentre);
    EXPECT_LT (bellGainDb (p, p.frequencyHz * 1.25), atCentre);
    EXPECT_NEAR (bellGainDb (p, 2000.0), 0.0, 0.05);
}

// Names read as frequency then rate, for example 75HzAt48000; the five cases give five different
// names.
INSTANTIATE_TEST_SUITE_P (Speeds, SvfBell,
                          ::testing::Values (BellCase{ 6.0f, 75.0f, 48000.0 }, BellCase{ 1.8f, 75.0f, 44100.0 },
                                             BellCase{ 6.0f, 45.0f, 96000.0 }, BellCase{ 3.3000002f, 140.0f, 44100.0 },
                                             BellCase{ 4.0f, 140.0f, 192000.0 }),
                          [] (const auto& testInfo)
                          {
                              return std::to_string ((int) testInfo.param.frequencyHz) + "HzAt"
                                     + std::to_string ((int) testInfo.param.sampleRate);
                          });

TEST (Svf, IsTheIdentityWhenBuiltAndAtZeroDecibels)
{
    // A fixed seed keeps the input the same on every run.
    std::mt19937 random (7);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);

    tape::Svf built;
    tape::Svf flat;
    flat.prepare (48000.0);
    flat.setCoefficients (tape::designHeadBumpBell (0.0f, 75.0f, 48000.0));
    EXPECT_EQ (flat.getCoefficients().m1, 0.0f);

    for (int i = 0; i < 10000; ++i)
    {
        const float x = uniform (random);
        // An unbuilt filter and a 0 dB design must both return each input exactly, with the
        // channels alternating.
        ASSERT_EQ (built.processSample (i & 1, x), x);
        ASSERT_EQ (flat.processSample (i & 1, x), x);
    }
}

TEST (Svf, NonFiniteDesignInputsGiveTheIdentity)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    // A NaN or infinite gain or frequency yields m0 = 1 with m1 and m2 at 0.
    for (const auto& [gain, frequency] : { std::pair{ nan, 75.0f }, { 6.0f, nan }, { inf, 75.0f }, { 6.0f, -inf } })
    {
        const auto c = tape::designHeadBumpBell (gain, frequency, 48000.0);
        EXPECT_EQ (c.m0, 1.0f);
        EXPECT_EQ (c.m1, 0.0f);
        EXPECT_EQ (c.m2, 0.0f);
    }
}

TEST (Svf, ResetClearsBothChannelsAndKeepsTheCoefficients)
{
    tape::Svf filter;
    filter.setCoefficients (tape::designHeadBumpBell (6.0f, 75.0f, 48000.0));
    const auto designed = filter.getCoefficients();

    // Impulse responses of the untouched filter on both channels, kept as the reference for after
    // reset.
    float fresh[2][64];
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 64; ++i)
            fresh[c][i] = filter.processSample (c, i == 0 ? 1.0f : 0.0f);

    for (int i = 0; i < 500; ++i)
        for (int c = 0; c < 2; ++c)
            filter.processSample (c, std::sin (0.01f * (float) i));

    filter.reset();
    // reset keeps the designed coefficients, and the impulse responses after it must match the
    // fresh ones exactly.
    EXPECT_EQ (filter.getCoefficients().m1, designed.m1);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ (filter.processSample (c, i == 0 ? 1.0f : 0.0f), fresh[c][i]);
}

TEST (Svf, ChannelsAreIndependent)
{
    tape::Svf filter;
    filter.setCoefficients (tape::designHeadBumpBell (6.0f, 75.0f, 48000.0));

    // Channel 0 is driven with a constant for 1000 samples; channel 1 with zero input must still
    // give exactly zero.
    for (int i = 0; i < 1000; ++i)
        filter.processSample (0, 1.0f);

    EXPECT_EQ (filter.processSample (1, 0.0f), 0.0f);
}
