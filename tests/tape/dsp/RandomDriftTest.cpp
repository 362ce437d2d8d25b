/*
 * Tests the random drift source and its helpers. It covers the xorshift step and the maps from raw
 * 32-bit values to uniform, unit-variance and probability values. It also checks the filtered
 * output's variance and bound over long runs, how start seeds the states, and how a whole array of
 * sources returns to its defaults.
 */
#include "tape/dsp/RandomDrift.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace
{
using tape::RandomDrift;

TEST (RandomDrift, XorshiftFollowsItsShifts)
{
    std::uint32_t x = 1;
    // A fixed value for seed 1: any change to the shifts or their order changes it. The step also
    // writes the new state back through its reference.
    EXPECT_EQ (tape::nextXorshift (x), 270369u);
    EXPECT_EQ (x, 270369u);
}

TEST (RandomDrift, MappingsCoverTheirRanges)
{
    EXPECT_FLOAT_EQ (tape::unitUniform (0u), -1.0f);
    EXPECT_NEAR (tape::unitUniform (0xffffffffu), 1.0f, 1.0e-6f);
    // 1.7320508 is sqrt(3), which scales a uniform value in [-1, 1] to unit variance;
    // probabilityFrom maps those two extremes back to 0 and 1.
    EXPECT_FLOAT_EQ (tape::whiteNoise (0u), -1.7320508f);
    EXPECT_NEAR (tape::whiteNoise (0xffffffffu), 1.7320508f, 1.0e-5f);
    EXPECT_NEAR (tape::probabilityFrom (tape::whiteNoise (0u)), 0.0f, 1.0e-6f);
    EXPECT_NEAR (tape::probabilityFrom (tape::whiteNoise (0xffffffffu)), 1.0f, 1.0e-6f);
}

TEST (RandomDrift, HasUnitVarianceAndStaysClamped)
{
    struct Case
    {
        float cornerHz;
        double controlRate;
    };

    for (const auto& c : { Case{ 0.07f, 750.0 }, Case{ 0.35f, 750.0 }, Case{ 1.2f, 689.0625 }, Case{ 0.48f, 1500.0 } })
    {
        RandomDrift drift;
        drift.design (c.cornerHz, c.controlRate);
        drift.start (12345u);

        // Long enough for a few thousand correlation times.
        const int n = (int) (c.controlRate / c.cornerHz * 4000.0);
        double sum = 0.0, sumSquares = 0.0, largest = 0.0;

        for (int i = 0; i < n; ++i)
        {
            const double y = drift.next();
            sum += y;
            sumSquares += y * y;
            largest = std::max (largest, std::abs (y));
        }

        const double mean = sum / n;
        // The population variance, sum of squares over n less the squared mean, must lie within
        // 0.12 of 1, and no output may exceed 2.5 in magnitude.
        EXPECT_NEAR (sumSquares / n - mean * mean, 1.0, 0.12) << c.cornerHz;
        EXPECT_LE (largest, 2.5) << c.cornerHz;
    }
}

TEST (RandomDrift, StartsAtSixTenthsOfItsSeedsUniformValue)
{
    RandomDrift drift;
    drift.design (0.5f, 750.0);
    drift.start (0x9e3779b9u);

    // start advances the seed once before drawing and stores the first value, divided by scale, in
    // both states. So state1 times scale is 0.6 of the advanced seed's uniform value.
    std::uint32_t advanced = 0x9e3779b9u;
    tape::nextXorshift (advanced);
    EXPECT_EQ (drift.seed, advanced);
    EXPECT_FLOAT_EQ (drift.state1 * drift.scale, 0.6f * tape::unitUniform (advanced));
    EXPECT_EQ (drift.state1, drift.state2);

    RandomDrift zero;
    zero.start (0u); // a zero seed would stay zero for ever
    EXPECT_NE (zero.seed, 0u);
}

TEST (RandomDrift, GroupInitialisationRestoresDefaults)
{
    RandomDrift group[4][3];
    group[2][1].design (1.0f, 750.0);
    group[2][1].start (7u);
    // Even a source that was designed and started goes back to coefficient 0, scale 1, zero states
    // and seed 1, across every band and source of the array.
    tape::initDriftSources (group);

    for (const auto& band : group)
        for (const auto& source : band)
        {
            EXPECT_EQ (source.coef, 0.0f);
            EXPECT_EQ (source.scale, 1.0f);
            EXPECT_EQ (source.state1, 0.0f);
            EXPECT_EQ (source.state2, 0.0f);
            EXPECT_EQ (source.seed, 1u);
        }
}

} // namespace
