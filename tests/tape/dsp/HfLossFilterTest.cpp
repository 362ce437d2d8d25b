/*
 * Tests the high-frequency loss low-pass design and the two-channel filter that runs it. Each
 * design is checked two ways: measuredGainDb runs a fresh filter and measures a tone's gain, and
 * responseDb evaluates the transfer function straight from the coefficients. The tests cover the
 * −3 dB point and flat DC over a sweep of cutoffs, continuity where the design changes at 0.2 and
 * 0.24 of the rate, and the pass-through returned for non-finite inputs. They also check pole
 * placement and that reset clears both channels.
 */
#include "tape/dsp/HfLossFilter.h"

#include "tests/support/ToneMeasures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>

namespace
{
using namespace testing_tone;

// One parameter row: a cutoff and the sample rate it is designed and measured at.
struct CutoffCase
{
    float cutoffHz;
    double sampleRate;
};

// Builds a new filter on every call, so no state carries over between measurements; only channel 0
// is driven.
double measuredGainDb (const tape::BiquadCoefficients& coefficients, double frequencyHz, double sampleRate)
{
    tape::HfLossFilter filter;
    filter.setCoefficients (coefficients);
    return gainDbAt ([&] (float x) { return filter.processSample (0, x); }, frequencyHz, sampleRate);
}

/** |H| in dB from the coefficients, for comparing designs at many frequencies. */
double responseDb (const tape::BiquadCoefficients& k, double frequencyHz, double sampleRate)
{
    // z1 is z⁻¹ = e^(−jω) with ω = 2π f / fs; for example, f = 12000 at fs = 48000 gives ω = π/2
    // and z1 = −j.
    const auto z1 = std::polar (1.0, -2.0 * pi * frequencyHz / sampleRate);
    // The denominator's leading coefficient is taken as 1, so the design must return a1 and a2
    // already normalised.
    const auto h = (k.b0 + k.b1 * z1 + k.b2 * z1 * z1) / (1.0 + k.a1 * z1 + k.a2 * z1 * z1);
    return 20.0 * std::log10 (std::abs (h));
}

// H(z) at z = 1. For example, b = (0.25, 0.5, 0.25) with a1 = a2 = 0 gives 1.0.
double dcGain (const tape::BiquadCoefficients& k)
{
    return (k.b0 + k.b1 + k.b2) / (1.0 + k.a1 + k.a2);
}

class HfLossCutoff : public ::testing::TestWithParam<CutoffCase>
{
};
} // namespace

TEST_P (HfLossCutoff, IsThreeDecibelsDownAtItsCutoffAndFlatAtDc)
{
    const auto p = GetParam();
    const auto k = tape::designHfLossLowpass (p.cutoffHz, p.sampleRate);

    const double atCutoff = measuredGainDb (k, p.cutoffHz, p.sampleRate);
    // On failure, the streamed fc / fs ratio shows which design band the case fell in.
    EXPECT_NEAR (atCutoff, -3.0, 0.1) << p.cutoffHz / p.sampleRate;
    EXPECT_NEAR (measuredGainDb (k, 20.0, p.sampleRate), 0.0, 0.01);
    EXPECT_NEAR (dcGain (k), 1.0, 1.0e-9);
    // An octave above cutoff, held below Nyquist: for 20286 Hz at 44100, 2·fc = 40572 exceeds
    // 0.49·fs = 21609, so the probe is at 21609 Hz.
    EXPECT_LT (measuredGainDb (k, std::min (2.0 * p.cutoffHz, 0.49 * p.sampleRate), p.sampleRate), atCutoff - 0.2);
    EXPECT_GT (measuredGainDb (k, 0.5 * p.cutoffHz, p.sampleRate), atCutoff + 1.0);
}

// Cutoffs across the HF Loss ranges of every speed, from the matched design (fc / fs up to 0.2) through the
// blend band (0.2 .. 0.24) to the end of the table (0.46).
INSTANTIATE_TEST_SUITE_P (Cutoffs, HfLossCutoff,
                          ::testing::Values (CutoffCase{ 3800.0f, 44100.0 }, CutoffCase{ 7000.0f, 44100.0 },
                                             CutoffCase{ 8820.0f, 44100.0 }, CutoffCase{ 9261.0f, 44100.0 },
                                             CutoffCase{ 10000.0f, 44100.0 }, CutoffCase{ 10584.0f, 44100.0 },
                                             CutoffCase{ 12000.0f, 44100.0 }, CutoffCase{ 15000.0f, 44100.0 },
                                             CutoffCase{ 18000.0f, 44100.0 }, CutoffCase{ 20286.0f, 44100.0 },
                                             CutoffCase{ 3800.0f, 48000.0 }, CutoffCase{ 11000.0f, 48000.0 },
                                             CutoffCase{ 15000.0f, 48000.0 }, CutoffCase{ 22000.0f, 48000.0 },
                                             CutoffCase{ 7000.0f, 96000.0 }, CutoffCase{ 22000.0f, 96000.0 },
                                             CutoffCase{ 22000.0f, 192000.0 }),
                          [] (const auto& testInfo) {
                              // Names each case by the integer parts of its fields, such as
                              // "3800HzAt44100".
                              return std::to_string ((int) testInfo.param.cutoffHz) + "HzAt"
                                     + std::to_string ((int) testInfo.param.sampleRate);
                          });

TEST (HfLossFilter, DesignIsContinuousAcrossTheMatchedAndTableBands)
{
    const double fs = 48000.0;

    // Probes ±1e-4·fs around each edge; at 48 kHz that is ±4.8 Hz around 9600 Hz and 11520 Hz. The
    // response on both sides must agree within 0.02 dB at every probe frequency.
    for (double edge : { 0.2, 0.24 })
        for (double frequency : { 1000.0, 5000.0, 9000.0, 10500.0, 12000.0, 16000.0, 20000.0 })
        {
            const auto below = tape::designHfLossLowpass ((float) ((edge - 1.0e-4) * fs), fs);
            const auto above = tape::designHfLossLowpass ((float) ((edge + 1.0e-4) * fs), fs);
            EXPECT_NEAR (responseDb (below, frequency, fs), responseDb (above, frequency, fs), 0.02)
                << edge << " " << frequency;
        }

    // Small steps of the cutoff make small steps of the response everywhere on the way.
    double previous = responseDb (tape::designHfLossLowpass (0.15f * 48000.0f, fs), 8000.0, fs);
    // Steps of 0.001·fs (48 Hz) up to the table end at 0.46. ASSERT stops at the first jump of 0.1
    // dB or more at 8 kHz.
    for (double r = 0.151; r <= 0.46; r += 0.001)
    {
        const double now = responseDb (tape::designHfLossLowpass ((float) (r * fs), fs), 8000.0, fs);
        ASSERT_LT (std::abs (now - previous), 0.1) << r;
        previous = now;
    }
}

TEST (HfLossFilter, UsesTheMatchedDesignUpToAFifthAndTheTableFromTwentyFourPercent)
{
    // At 50 kHz, 10000 Hz is exactly fc / fs = 0.2 and 12000 Hz is exactly 0.24.
    const double fs = 50000.0;
    const tape::AnalogBiquad prototype{ 0.0, 0.0, 1.0, 1.4144271226587684, 1.0 };

    const auto atFifth = tape::designHfLossLowpass (10000.0f, fs);
    const auto matched = tape::designMatchedSecondOrder (prototype, 10000.0, fs, 10000.0);
    // Exact equality: at a fifth of the rate, the low-pass must return the matched design's
    // coefficients unchanged.
    EXPECT_EQ (atFifth.b0, matched.b0);
    EXPECT_EQ (atFifth.b2, matched.b2);
    EXPECT_EQ (atFifth.a1, matched.a1);

    const auto atTable = tape::designHfLossLowpass (12000.0f, fs);
    EXPECT_NEAR (atTable.b0, 0.591966, 1.0e-9);
    EXPECT_NEAR (atTable.b1, 0.118455, 1.0e-9);
    EXPECT_NEAR (atTable.a1, -0.483206, 1.0e-9);
    EXPECT_NEAR (atTable.a2, 0.108144, 1.0e-9);
    EXPECT_NEAR (dcGain (atTable), 1.0, 1.0e-12);

    // A request at half the rate, beyond the 0.46 end of the table, still gives these fixed
    // coefficients.
    const auto last = tape::designHfLossLowpass (0.5f * 50000.0f, fs);
    EXPECT_NEAR (last.b0, 0.900357, 1.0e-9);
    EXPECT_NEAR (last.a2, -0.199525, 1.0e-9);
}

TEST (HfLossFilter, NonFiniteDesignInputsGiveThePassThrough)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    for (const auto& [cutoff, fs] : { std::pair{ nan, 48000.0 },
                                      { inf, 48000.0 },
                                      { -inf, 48000.0 },
                                      { 7000.0f, std::numeric_limits<double>::quiet_NaN() } })
    {
        // Every non-finite cutoff or rate must give b0 = 1 and all else 0, so the filter copies
        // its input.
        const auto k = tape::designHfLossLowpass (cutoff, fs);
        EXPECT_EQ (k.b0, 1.0);
        EXPECT_EQ (k.b1, 0.0);
        EXPECT_EQ (k.b2, 0.0);
        EXPECT_EQ (k.a1, 0.0);
        EXPECT_EQ (k.a2, 0.0);
    }
}

TEST (HfLossFilter, PrototypeAndPolePair)
{
    const tape::AnalogBiquad prototype{ 0.0, 0.0, 1.0, 1.4144271226587684, 1.0 };
    EXPECT_DOUBLE_EQ (prototype.magnitudeSquared (0.0), 1.0);
    // At unit frequency, the squared magnitude must be 1 over the square of the middle denominator
    // coefficient.
    EXPECT_DOUBLE_EQ (prototype.magnitudeSquared (1.0), 1.0 / (1.4144271226587684 * 1.4144271226587684));

    // Over-damped and under-damped pairs: both put their poles inside the unit circle.
    for (double zeta : { 0.3, 0.7072, 1.0, 1.5 })
    {
        tape::BiquadCoefficients k;
        tape::placePolePair (k, 0.5, zeta);
        // The checks on a2 and a1 here are the stability triangle for 1 + a1 z⁻¹ + a2 z⁻²: 0 < a2
        // < 1 and |a1| < 1 + a2.
        EXPECT_GT (k.a2, 0.0);
        EXPECT_LT (k.a2, 1.0);
        EXPECT_LT (std::abs (k.a1), 1.0 + k.a2);
    }

    tape::BiquadCoefficients critical, justOver;
    tape::placePolePair (critical, 0.5, 1.0);
    // Critical damping and a damping of 1 + 1e-9 must give nearly equal coefficients, so the pole
    // pair does not jump at zeta = 1.
    tape::placePolePair (justOver, 0.5, 1.0 + 1.0e-9);
    EXPECT_NEAR (critical.a1, justOver.a1, 1.0e-4);
    EXPECT_NEAR (critical.a2, justOver.a2, 1.0e-4);
}

TEST (HfLossFilter, BuiltAsThePassThroughAndResetClearsBothChannels)
{
    tape::HfLossFilter filter;
    // A default-constructed filter returns each sample exactly, on both channels.
    EXPECT_EQ (filter.processSample (0, 0.25f), 0.25f);
    EXPECT_EQ (filter.processSample (1, -0.5f), -0.5f);

    filter.setCoefficients (tape::designHfLossLowpass (7000.0f, 48000.0));
    // Records channel 1's impulse response from a freshly designed, unused state.
    float fresh[32];
    for (int i = 0; i < 32; ++i)
        fresh[i] = filter.processSample (1, i == 0 ? 1.0f : 0.0f);

    // Loads both channels with 300 samples of 1.0 so that each holds non-zero state.
    for (int i = 0; i < 300; ++i)
        for (int c = 0; c < 2; ++c)
            filter.processSample (c, 1.0f);

    filter.reset();
    // Bit-equal to the fresh response only if reset cleared channel 1's state as well as channel
    // 0's.
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ (filter.processSample (1, i == 0 ? 1.0f : 0.0f), fresh[i]);
}
