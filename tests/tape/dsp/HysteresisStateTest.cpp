/*
 * Tests the Langevin table and its lookups, the hysteresis state, and the vintage calibration and
 * block processing built on them. The table checks cover values and slopes against the closed
 * form, oddness, the asymptote from 20 and non-finite arguments. HysteresisState is stepped field
 * by field; the tests check loop shape, bounds, field sanitising, how sub-steps are counted, and
 * seeding onto the anhysteretic curve. The calibration tests derive a normalisation and makeup,
 * run processHysteresis over whole blocks with bias ramps, and require processHysteresisPair to
 * match two single-channel runs bit for bit.
 */
#include "tape/dsp/HysteresisState.h"

#include "tests/support/ToneMeasures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
using namespace testing_tone;

// Non-finite inputs shared by the field, bias and Langevin tests below.
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

double closedFormLangevin (double x)
{
    // L(x) = coth x − 1/x; it divides by zero at x = 0, so it is only called with non-zero x.
    return 1.0 / std::tanh (x) - 1.0 / x;
}

/** Steps a fresh state through a sine of the field and returns the magnetisation per sample. */
std::vector<double> driveWithSine (tape::HysteresisState& state, double amplitude, int period, int periods,
                                   double bias = 0.0)
{
    // Field at sample j is amplitude·sin(2πj/period) + bias, so j = 0 and j = period/2 are the
    // zero crossings of each cycle.
    std::vector<double> m;
    for (int j = 0; j < period * periods; ++j)
        m.push_back (state.step (amplitude * std::sin (2.0 * pi * j / period) + bias));
    return m;
}
} // namespace

TEST (LangevinTable, HoldsTheFunctionAndItsSlope)
{
    const auto& table = tape::getLangevinTable();
    // Entry i is at x = i/200, so 4002 entries reach x = 20.005.
    EXPECT_EQ (table.size(), 4002u);
    EXPECT_EQ (table[0].value, 0.0f);
    // At zero, the table holds value 0 and the limiting slope L′(0) = 1/3.
    EXPECT_EQ (table[0].slope, 1.0f / 3.0f);

    // Both sides of the switch from the series to the closed form, and far out.
    for (const int i : { 1, 20, 59, 60, 61, 200, 1000, 4000, 4001 })
    {
        const double x = i / 200.0;
        // The derivative of coth x − 1/x, written as 1/x² − coth²x + 1.
        const double expectedSlope = 1.0 / (x * x) - 1.0 / (std::tanh (x) * std::tanh (x)) + 1.0;
        EXPECT_NEAR (table[(size_t) i].value, closedFormLangevin (x), 2.0e-7) << i;
        EXPECT_NEAR (table[(size_t) i].slope, expectedSlope, 2.0e-6) << i;
    }

    // The same address on a second call: the table is one shared instance.
    EXPECT_EQ (&table, &tape::getLangevinTable());
}

TEST (LangevinTable, LookupIsOddAndFollowsTheAsymptoteFromTwenty)
{
    const auto& table = tape::getLangevinTable();

    for (const float u : { 0.001f, 0.25f, 0.3f, 1.0f, 7.77f, 19.0f, 19.999998f })
    {
        const auto up = tape::lookupLangevin (table, u);
        const auto down = tape::lookupLangevin (table, -u);
        EXPECT_NEAR (up.value, closedFormLangevin (u), 1.0e-5) << u;
        // Value is odd and slope is even in u; both must match exactly, not just closely.
        EXPECT_EQ (down.value, -up.value) << u;
        EXPECT_EQ (down.slope, up.slope) << u;
    }

    for (const float u : { 20.0f, 25.0f, 1.0e30f })
    {
        // From 20 upward, the lookup uses 1 − 1/u and slope 1/u², computed in float so exact
        // equality holds.
        EXPECT_EQ (tape::lookupLangevin (table, u).value, 1.0f - 1.0f / u);
        EXPECT_EQ (tape::lookupLangevin (table, -u).value, -1.0f + 1.0f / u);
        EXPECT_EQ (tape::lookupLangevin (table, u).slope, 1.0f / (u * u));
    }

    // The asymptote and the table meet at 20.
    EXPECT_NEAR (tape::lookupLangevin (table, 19.999998f).value, tape::lookupLangevin (table, 20.0f).value, 1.0e-6f);
}

TEST (LangevinTable, NonFiniteArgumentsNeverIndexTheTable)
{
    const auto& table = tape::getLangevinTable();
    const float floatInf = std::numeric_limits<float>::infinity();

    // NaN maps to 0 with the slope at zero. Infinities map to ±1 with slope 0, so none of them is
    // used to index the table.
    const auto atNaN = tape::lookupLangevin (table, std::nanf (""));
    EXPECT_EQ (atNaN.value, 0.0f);
    EXPECT_EQ (atNaN.slope, table[0].slope);
    EXPECT_EQ (tape::lookupLangevin (table, floatInf).value, 1.0f);
    EXPECT_EQ (tape::lookupLangevin (table, -floatInf).value, -1.0f);
    EXPECT_EQ (tape::lookupLangevin (table, floatInf).slope, 0.0f);

    EXPECT_EQ (tape::langevin (notANumber), 0.0);
    EXPECT_EQ (tape::langevin (inf), 1.0);
    EXPECT_EQ (tape::langevin (-inf), -1.0);
}

TEST (LangevinTable, AnhystereticCurveIsOddAndZeroAtZero)
{
    EXPECT_EQ (tape::langevin (0.0), 0.0);

    for (const double x : { 0.01, 0.1, 0.4, 1.0, 3.0, 8.0, 30.0 })
    {
        EXPECT_EQ (tape::langevin (-x), -tape::langevin (x)) << x;
        // langevin(x) follows the closed form at 2.5·x, so it scales its argument by 2.5 before
        // the curve.
        EXPECT_NEAR (tape::langevin (x), closedFormLangevin (2.5 * x), 1.0e-5) << x;
    }
}

//==============================================================================
TEST (HysteresisState, LoopHasArea)
{
    // Over a settled cycle the magnetisation lags the field: at the same field it is lower on the way up
    // than on the way down, and the loop encloses a positive area.
    const int period = 400;
    tape::HysteresisState state;
    // Five cycles: the fourth, the settled one, closes on the first sample of the fifth.
    const auto m = driveWithSine (state, 2.0, period, 5);

    // The fourth cycle starts at sample 1200, with a rising zero crossing there and a falling one
    // at 1400.
    const int cycle = 3 * period;
    const int rising = cycle;               // field 0, rising
    const int falling = cycle + period / 2; // field 0, falling
    EXPECT_LT (m[(size_t) rising], m[(size_t) falling] - 0.05);

    // Trapezoidal ∮ M dH over samples 1201 to 1600. m holds 2000 samples, so m.at(1600) is in
    // range.
    double area = 0.0;
    for (int j = cycle + 1; j <= cycle + period; ++j)
    {
        const double h0 = 2.0 * std::sin (2.0 * pi * (j - 1) / period);
        const double h1 = 2.0 * std::sin (2.0 * pi * j / period);
        area += 0.5 * (m.at ((size_t) j) + m.at ((size_t) j - 1)) * (h1 - h0);
    }
    EXPECT_LT (area, -0.05); // clockwise in (H, M): the loop is traversed with M lagging H

    // The settled loop repeats itself cycle after cycle.
    for (int j = 0; j < period; ++j)
        EXPECT_NEAR (m[(size_t) (2 * period + j)], m[(size_t) (3 * period + j)], 1.0e-3) << j;
}

TEST (HysteresisState, MagnetisationStaysWithinSaturation)
{
    struct Case
    {
        const char* name;
        std::vector<double> fields;
    };

    // Fixed seed 11, so the noise run repeats exactly.
    std::mt19937 random (11);
    std::uniform_real_distribution<double> wide (-1.0e6, 1.0e6);
    std::vector<double> noise;
    for (int i = 0; i < 20000; ++i)
        noise.push_back (wide (random));

    const Case cases[] = {
        { "limits", { 30.0, -30.0, 30.0, 29.9, -30.0, 30.0 } },
        { "beyond the limits", { 1.0e9, -1.0e9, 1.0e300, -1.0e300 } },
        { "non-finite", { inf, -inf, notANumber, inf, notANumber, -inf } },
        { "wild noise", noise },
    };

    for (const auto& c : cases)
    {
        tape::HysteresisState state;
        for (const double field : c.fields)
        {
            const double m = state.step (field);
            // Checked on every step: M is finite with |M| ≤ 1, and the stored field lies within
            // ±30.
            ASSERT_TRUE (std::isfinite (m)) << c.name;
            ASSERT_LE (std::abs (m), 1.0) << c.name;
            ASSERT_LE (std::abs (state.getField()), 30.0) << c.name;
        }
    }
}

TEST (HysteresisState, FieldsAreSanitisedBeforeTheStep)
{
    struct Case
    {
        double field, stored;
    };

    // NaN and ±infinity are stored as 0, out-of-range fields are clamped to ±30, and 12.5 is kept
    // as is.
    const Case cases[] = { { notANumber, 0.0 }, { inf, 0.0 },       { -inf, 0.0 },
                           { 31.0, 30.0 },      { -1.0e12, -30.0 }, { 12.5, 12.5 } };

    for (const auto& c : cases)
    {
        tape::HysteresisState state;
        // A prior step to 3.0 makes sure a stored 0 comes from sanitising, not from the initial
        // state.
        state.step (3.0);
        state.step (c.field);
        EXPECT_EQ (state.getField(), c.stored) << c.field;
    }
}

TEST (HysteresisState, RepeatedFieldChangesNothing)
{
    for (const double field : { 0.0, 0.3, -2.0, 30.0, 45.0 })
    {
        tape::HysteresisState state;
        // Two sine cycles move the state off rest before the repeated field is applied.
        driveWithSine (state, 1.5, 100, 2);
        const double m = state.step (field);
        const double h = state.getField();
        const auto subSteps = state.getSubStepCount();

        for (int i = 0; i < 10; ++i)
            EXPECT_EQ (state.step (field), m) << field;

        EXPECT_EQ (state.getMagnetisation(), m);
        EXPECT_EQ (state.getField(), h);
        // Repeating the same field must return the same M and consume no sub-steps.
        EXPECT_EQ (state.getSubStepCount(), subSteps);
    }

    // A fresh state at field 0 stays at rest.
    tape::HysteresisState fresh;
    EXPECT_EQ (fresh.step (0.0), 0.0);
    EXPECT_EQ (fresh.getSubStepCount(), 0u);
}

TEST (HysteresisState, SubStepsFollowTheSizeOfTheFieldChange)
{
    struct Case
    {
        double from, to;
        std::uint64_t subSteps;
    };

    // The cases fit floor(|Δh| / 0.25) + 1, capped at 64. For example, 1 → −1 gives 2/0.25 + 1 =
    // 9; 0 → 1e9 is clamped to 30 and then capped at 64.
    const Case cases[] = {
        { 0.0, 0.1, 1 },    { 0.0, 0.2499, 1 },  { 0.0, 0.25, 2 },    { 0.0, -0.4999, 2 },
        { 0.0, 0.5, 3 },    { 1.0, -1.0, 9 },    { 0.0, 15.5, 63 },   { 0.0, 15.74, 63 },
        { 0.0, 15.75, 64 }, { 0.0, -15.75, 64 }, { -30.0, 30.0, 64 }, { 0.0, 1.0e9, 64 },
    };

    for (const auto& c : cases)
    {
        tape::HysteresisState state;
        state.step (c.from);
        const auto before = state.getSubStepCount();
        const auto stepsBefore = state.getStepCount();
        state.step (c.to);
        EXPECT_EQ (state.getSubStepCount() - before, c.subSteps) << c.from << " -> " << c.to;
        // The counters are cumulative, hence the differences; each step call counts as exactly one
        // step, whatever its sub-steps.
        EXPECT_EQ (state.getStepCount() - stepsBefore, 1u);
    }
}

TEST (HysteresisState, SeedsOnTheAnhystereticCurve)
{
    struct Case
    {
        float bias;
        double field, magnetisation;
    };

    // A finite bias is seeded as the field (clamped to ±30) with M = langevin(field); NaN and
    // infinity seed 0, as the field sanitiser does.
    const Case cases[] = {
        { 0.0f, 0.0, 0.0 },
        { 0.0225f, (double) 0.0225f, tape::langevin ((double) 0.0225f) },
        { -0.24f, (double) -0.24f, tape::langevin ((double) -0.24f) },
        { 100.0f, 30.0, tape::langevin (30.0) },
        { std::nanf (""), 0.0, 0.0 },
        { std::numeric_limits<float>::infinity(), 0.0, 0.0 },
    };

    for (const auto& c : cases)
    {
        tape::HysteresisState state;
        // Stepping to 5.0 first makes seed overwrite an existing state.
        state.step (5.0);
        state.seed (c.bias);
        EXPECT_EQ (state.getField(), c.field) << c.bias;
        EXPECT_EQ (state.getMagnetisation(), c.magnetisation) << c.bias;
    }

    tape::HysteresisState state;
    state.step (5.0);
    const auto subSteps = state.getSubStepCount();
    // reset zeroes the field and M but leaves the cumulative sub-step counter alone.
    state.reset();
    EXPECT_EQ (state.getField(), 0.0);
    EXPECT_EQ (state.getMagnetisation(), 0.0);
    EXPECT_EQ (state.getSubStepCount(), subSteps);
}

//==============================================================================
TEST (VintageCalibration, NormalisedGainIsOneAtUnitDriveAndNoBias)
{
    const float norm = tape::getVintageNormalisation();
    EXPECT_TRUE (std::isfinite (norm));
    EXPECT_GT (norm, 0.0f);
    EXPECT_EQ (norm, tape::getVintageNormalisation());
    // The normalisation must scale the gain at unit drive and no bias to 1 within 1e-6.
    EXPECT_NEAR (tape::measureVintageGain (1.0, 0.0) * norm, 1.0, 1.0e-6);
}

TEST (VintageCalibration, GainFallsAsTheTapeSaturates)
{
    // The gain is relative to the undriven sine, so it grows with the drive, but ever more slowly.
    double previous = tape::measureVintageGain (0.25, 0.0) / 0.25;
    for (const double drive : { 1.0, 4.0, 16.0, 64.0 })
    {
        const double g = tape::measureVintageGain (drive, 0.0225);
        EXPECT_TRUE (std::isfinite (g));
        EXPECT_LT (g / drive, previous) << drive;
        previous = g / drive;
    }

    // Zero drive gives exactly zero; NaN or infinite inputs still give a finite gain.
    EXPECT_EQ (tape::measureVintageGain (0.0, 0.0), 0.0);
    EXPECT_TRUE (std::isfinite (tape::measureVintageGain (notANumber, notANumber)));
    EXPECT_TRUE (std::isfinite (tape::measureVintageGain (inf, 0.0)));
}

TEST (VintageCalibration, MakeupBringsTheOversampledPathBackToTheProbeLevel)
{
    // The default voicing: Input 4 dB on Warm tape at 15 ips, Asymmetry 15 %. A 1 kHz sine at 16 x 48 kHz
    // through the path, with the makeup the calibration derives, comes back at the level it went in.
    const auto drive = (double) std::pow (10.0f, 4.0f / 20.0f);
    const float bias = 0.15f * 0.15f;
    const float norm = tape::getVintageNormalisation();
    const double p = tape::measureVintageGain (drive, bias) * norm;
    // The makeup undoes the normalised gain and must lie between 0.05 and 16.
    const double makeup = 1.0 / p;
    EXPECT_GT (makeup, 0.05);
    EXPECT_LT (makeup, 16.0);

    const double fs = 768000.0;
    // 76800 samples at 768 kHz is 0.1 s, or 100 cycles at 1 kHz; 1024-sample blocks divide it
    // evenly 75 times.
    auto x = sine (1000.0, fs, 76800, 0.25 * drive);
    tape::HysteresisState state;
    state.seed (bias);

    for (size_t start = 0; start < x.size(); start += 1024)
        tape::processHysteresis (state, x.data() + start, 1024, bias, bias, norm);

    // Keeps the last 50 cycles after settling and removes their mean, the DC the bias adds.
    std::vector<float> settled (x.begin() + 38400, x.end());
    double mean = 0.0;
    for (const float v : settled)
        mean += v;
    mean /= (double) settled.size();
    for (auto& v : settled)
        v = (float) (v - mean);

    const double level = rms (settled) * makeup;
    // 0.25/√2 is the RMS of the 0.25-amplitude input sine; the level must come back within 0.1 dB.
    EXPECT_NEAR (20.0 * std::log10 (level / (0.25 / std::sqrt (2.0))), 0.0, 0.1);
}

TEST (VintageCalibration, BiasChangeRampsOverOneBlock)
{
    const float norm = tape::getVintageNormalisation();
    const float from = 0.0f, to = 0.24f;

    tape::HysteresisState ramping;
    ramping.seed (from);
    std::vector<float> block (1024, 0.0f);
    // The whole 0 → 0.24 bias ramp happens inside this single 1024-sample block.
    tape::processHysteresis (ramping, block.data(), 1024, from, to, norm);

    // The ramp ends exactly at the new bias, and the output (the offset the bias adds, removed) moves
    // without a step.
    EXPECT_EQ (ramping.getField(), (double) to);
    // No two adjacent outputs differ by 1e-3 or more, so the ramp adds no click.
    for (size_t j = 1; j < block.size(); ++j)
        ASSERT_LT (std::abs (block[j] - block[j - 1]), 1.0e-3f) << j;

    // With the bias unchanged, a block of silence leaves a seeded state where it is.
    tape::HysteresisState resting;
    resting.seed (to);
    std::vector<float> silence (1024, 0.0f);
    tape::processHysteresis (resting, silence.data(), 1024, to, to, norm);
    EXPECT_EQ (resting.getField(), (double) to);
    for (const float y : silence)
        ASSERT_EQ (y, 0.0f);

    // A NaN bias counts as a change and never reaches the output.
    std::vector<float> sound (1024, 0.1f);
    tape::processHysteresis (resting, sound.data(), 1024, to, std::nanf (""), norm);
    for (const float y : sound)
        ASSERT_TRUE (std::isfinite (y));
}

TEST (VintageCalibration, PairedChannelsMatchSeparateChannelsBitForBit)
{
    // The paired run interleaves two channels whose samples need different numbers of sub-steps; each
    // channel must still come out exactly as it does on its own: every output bit and the state after it.
    struct Case
    {
        const char* name;
        int numSamples;
        float previousBias, bias;
        float level;
    };

    const Case cases[] = {
        { "hot noise, steady bias", 1024, 0.03f, 0.03f, 16.0f },
        { "hot noise, bias ramp", 1024, 0.0f, 0.12f, 16.0f },
        { "quiet, short block", 37, 0.0f, 0.0f, 0.05f },
        { "beyond the field limit, long block", 2500, 0.15f, 0.0f, 40.0f },
    };

    const float norm = tape::getVintageNormalisation();
    std::mt19937 random (7);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);

    for (const auto& c : cases)
    {
        std::array<std::vector<float>, 2> channels;
        for (auto& channel : channels)
            for (int j = 0; j < c.numSamples; ++j)
                channel.push_back (c.level * noise (random));

        // Repeated fields (no sub-steps at all), a NaN and an infinity in one channel only.
        for (int j = 10; j < 20 && j < c.numSamples; ++j)
            channels[0][(size_t) j] = channels[0][9];
        // A NaN and an infinity in channel 1 only, plus a run of equal samples in channel 0, give
        // the channels different sub-step counts.
        channels[1][3] = std::nanf ("");
        channels[1][5] = std::numeric_limits<float>::infinity();

        tape::HysteresisState paired[2], alone[2];
        for (int k = 0; k < 2; ++k)
        {
            // Both sets of states are seeded with the same bias, so any difference comes from
            // processing alone.
            paired[k].seed (c.previousBias);
            alone[k].seed (c.previousBias);
        }

        auto pairedOut = channels;
        float* const pointers[2] = { pairedOut[0].data(), pairedOut[1].data() };
        tape::processHysteresisPair (paired, pointers, c.numSamples, c.previousBias, c.bias, norm);

        for (int k = 0; k < 2; ++k)
        {
            auto aloneOut = channels[(size_t) k];
            tape::processHysteresis (alone[k], aloneOut.data(), c.numSamples, c.previousBias, c.bias, norm);

            for (size_t j = 0; j < aloneOut.size(); ++j)
                ASSERT_EQ (std::memcmp (&aloneOut[j], &pairedOut[(size_t) k][j], sizeof (float)), 0)
                    << c.name << ", channel " << k << ", sample " << j;

            // The state after the run must also match: magnetisation, field and both counters.
            EXPECT_EQ (paired[k].getMagnetisation(), alone[k].getMagnetisation()) << c.name;
            EXPECT_EQ (paired[k].getField(), alone[k].getField()) << c.name;
            EXPECT_EQ (paired[k].getStepCount(), alone[k].getStepCount()) << c.name;
            EXPECT_EQ (paired[k].getSubStepCount(), alone[k].getSubStepCount()) << c.name;
        }
    }
}
