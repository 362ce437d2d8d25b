// The two-channel forms of the per-sample stages against their scalar channels, bit for bit.

#include "tape/dsp/AutoGainDetector.h"
#include "tape/dsp/DcBlocker.h"
#include "tape/dsp/HfLossFilter.h"
#include "tape/dsp/SamplePair.h"
#include "tape/dsp/Svf.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
using tape::DoublePair;
using tape::FloatPair;

// Compares through the raw bit pattern so that -0 and +0, which compare equal as floats, count as
// different, making every check below bit for bit.
std::uint32_t bitsOf (float x)
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}

/** Noise from a fixed LCG with a loud stretch, signed zeros and a denormal among it, different per channel. */
float signalAt (int i, int channel)
{
    // Each sample is computed from its index and channel alone, with no carried state. Calling
    // signalAt twice for the same index and channel therefore gives the same value, which the pair
    // and scalar paths rely on.
    std::uint32_t state = 2654435761u * (std::uint32_t) (i + 1) + 40503u * (std::uint32_t) channel;
    state = state * 1664525u + 1013904223u;
    // The top 24 bits of the state, times 2^-24, give a value in [0, 1); subtracting 0.5 centres
    // the noise in [-0.5, 0.5).
    const float noise = (float) (state >> 8) * (1.0f / 16777216.0f) - 0.5f;

    // Every 97th sample from index 5 on is a zero, negative on channel 0 and positive on channel
    // 1.
    if (i % 97 == 5)
        return channel == 0 ? -0.0f : 0.0f;
    // 1.0e-40 lies below the smallest normal float, near 1.18e-38, so it is a denormal.
    if (i % 131 == 7)
        return 1.0e-40f;
    // Samples 300 to 339 are scaled by 30, reaching up to 15 in magnitude.
    return i >= 300 && i < 340 ? 30.0f * noise : noise;
}

constexpr int numSamples = 1000;

TEST (SamplePair, ClampKeepsNaNAndSignedZero)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN passes through clampToRange as NaN and -0 keeps its sign bit; values past ±4 are
    // limited to the bound.
    const auto clamped = tape::clampToRange (FloatPair::of (nan, -0.0f), 4.0f);
    EXPECT_TRUE (std::isnan (clamped.left()));
    EXPECT_EQ (bitsOf (clamped.right()), bitsOf (-0.0f));

    const auto limited = tape::clampToRange (FloatPair::of (-9.0f, 4.5f), 4.0f);
    EXPECT_EQ (limited.left(), -4.0f);
    EXPECT_EQ (limited.right(), 4.0f);
}

TEST (SamplePair, ReachesCountsMagnitudesAndNeverNaN)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A magnitude equal to the limit counts, on either lane and with either sign; NaN never
    // reaches.
    EXPECT_TRUE (tape::eitherReaches (FloatPair::of (0.0f, -4.0f), 4.0f));
    EXPECT_TRUE (tape::eitherReaches (FloatPair::of (4.0f, 0.0f), 4.0f));
    EXPECT_FALSE (tape::eitherReaches (FloatPair::of (3.99f, -3.99f), 4.0f));
    EXPECT_FALSE (tape::eitherReaches (FloatPair::of (nan, nan), 4.0f));
}

TEST (SamplePair, WideningAndNarrowingRoundAsCastsDo)
{
    // 1 + 1e-12 is not a float, so narrowing must round exactly as a float cast does. Widening
    // -0.3f gives the float's value as a double, not -0.3.
    const double wide = 1.0 + 1.0e-12;
    const auto narrowed = DoublePair::of (wide, -wide).narrow();
    EXPECT_EQ (narrowed.left(), (float) wide);
    EXPECT_EQ (narrowed.right(), (float) -wide);
    EXPECT_EQ (DoublePair::widen (FloatPair::of (0.1f, -0.3f)).right(), (double) -0.3f);
}

/** Runs the signal through a stage's pair and through its scalar channels, and expects the same bits
    from both, then once more after the pair state was handed back. changeAt (i) may redesign both. */
template <typename Stage, typename Change>
void expectPairRunsAsItsChannels (Stage& scalar, Stage& paired, Change&& changeAt)
{
    auto pair = paired.getPair();

    for (int i = 0; i < numSamples; ++i)
    {
        // The hook runs before sample i is processed, so a redesign at i already applies to that
        // sample on both paths.
        changeAt (i, pair);
        const auto y = pair.processSample (FloatPair::of (signalAt (i, 0), signalAt (i, 1)));
        // The scalar path processes channel 0 then channel 1 for each sample. ASSERT stops at the
        // first differing sample, which the streamed index names.
        ASSERT_EQ (bitsOf (y.left()), bitsOf (scalar.processSample (0, signalAt (i, 0)))) << i;
        ASSERT_EQ (bitsOf (y.right()), bitsOf (scalar.processSample (1, signalAt (i, 1)))) << i;
    }

    paired.setPair (pair);
    // One more sample after setPair checks that paired now holds the state the pair reached, since
    // scalar has seen the same history.
    for (const int c : { 0, 1 })
        EXPECT_EQ (bitsOf (paired.processSample (c, 0.25f)), bitsOf (scalar.processSample (c, 0.25f))) << c;
}

TEST (SamplePair, DcBlockerPairRunsAsItsTwoChannels)
{
    tape::DcBlocker scalar, paired;
    scalar.prepare (44100.0);
    paired.prepare (44100.0);
    expectPairRunsAsItsChannels (scalar, paired, [] (int, auto&) {});
}

TEST (SamplePair, SvfPairRunsAsItsTwoChannels)
{
    tape::Svf scalar, paired;
    for (auto* filter : { &scalar, &paired })
    {
        filter->prepare (48000.0);
        filter->setCoefficients (tape::designHeadBumpBell (5.4f, 75.0f, 48000.0));
    }

    // A redesign mid-run, as a glide does.
    expectPairRunsAsItsChannels (scalar, paired,
                                 [&] (int i, tape::Svf::Pair& pair)
                                 {
                                     // Only sample 500 changes the design. scalar, paired and the
                                     // pair all take the new bell, so both paths use the same
                                     // coefficients from there on.
                                     if (i != 500)
                                         return;
                                     const auto bell = tape::designHeadBumpBell (2.0f, 140.0f, 48000.0);
                                     scalar.setCoefficients (bell);
                                     paired.setCoefficients (bell);
                                     pair.setCoefficients (bell);
                                 });
}

TEST (SamplePair, HfLossPairRunsAsItsTwoChannels)
{
    tape::HfLossFilter scalar, paired;
    scalar.setCoefficients (tape::designHfLossLowpass (7000.0f, 44100.0));
    // paired copies scalar's designed coefficients so that both start from one design.
    paired.setCoefficients (scalar.getCoefficients());
    expectPairRunsAsItsChannels (scalar, paired, [] (int, auto&) {});
}

TEST (SamplePair, DetectorPairMeasuresAsItsChannels)
{
    // Stereo, and mono with silence in the right lane; the loud stretch clips some windows.
    for (const int numChannels : { 2, 1 })
    {
        tape::AutoGainDetector scalar, paired;
        scalar.prepare (48000.0);
        paired.prepare (48000.0);
        // Each update is given the previous correction back, starting from 1.
        float scalarCorrection = 1.0f, pairedCorrection = 1.0f;

        // 1000 / 64 gives 15 whole windows, so the last 40 samples are never used.
        for (int window = 0; window < numSamples / 64; ++window)
        {
            // A fresh pair is taken for each window and handed back before update, so update sees
            // what the pair accumulated.
            auto pair = paired.getPair();

            for (int i = window * 64; i < (window + 1) * 64; ++i)
            {
                const float right = numChannels > 1 ? signalAt (i, 1) : 0.0f;
                // The second argument carries twice channel 1 on the left lane, matching the
                // scalar calls below lane by lane. In mono, numChannels is 1 and the scalar side
                // detects only channel 0.
                pair.detect (FloatPair::of (signalAt (i, 0), right),
                             FloatPair::of (2.0f * signalAt (i, 1), 2.0f * right), numChannels);
                scalar.detect (0, signalAt (i, 0), 2.0f * signalAt (i, 1));
                if (numChannels > 1)
                    scalar.detect (1, right, 2.0f * right);
            }

            paired.setPair (pair);
            scalarCorrection = scalar.update (64, scalarCorrection);
            pairedCorrection = paired.update (64, pairedCorrection);
            // The correction and both averages must match bit for bit after every window.
            ASSERT_EQ (bitsOf (pairedCorrection), bitsOf (scalarCorrection)) << numChannels << " " << window;
            ASSERT_EQ (bitsOf (paired.getAverageIn()), bitsOf (scalar.getAverageIn()));
            ASSERT_EQ (bitsOf (paired.getAverageOut()), bitsOf (scalar.getAverageOut()));
        }
    }
}

} // namespace
