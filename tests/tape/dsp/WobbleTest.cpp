/*
 * Tests the wobble generator, which returns a two-channel offset per sample from wow, flutter and
 * drift depths, a rate factor and a stereo spread. Outputs are in samples: the bounds below are
 * given in milliseconds and converted with the rate. Each run prepares and resets before its first
 * next call. The tests cover each depth's bound, exact zeros at zero depth, identical channels at
 * zero spread, and determinism after reset. They also cover rate scaling, oscillators that keep
 * turning at zero depth, and advance standing in for zero-depth next calls.
 */
#include "tape/dsp/Wobble.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
struct Depths
{
    float wow, flutter, drift, rate, spread;
};

struct Run
{
    std::vector<float> left, right;
};

// Prepares, resets and calls next numSamples times, collecting each channel into its own vector.
Run run (const Depths& d, double fs, int numSamples)
{
    tape::Wobble wobble;
    wobble.prepare (fs);
    wobble.reset();

    Run r;
    r.left.reserve ((size_t) numSamples);
    r.right.reserve ((size_t) numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        // The 99s show up in the results if next leaves a lane unwritten.
        float out[2] = { 99.0f, 99.0f };
        wobble.next (out, d.wow, d.flutter, d.drift, d.rate, d.spread);
        r.left.push_back (out[0]);
        r.right.push_back (out[1]);
    }

    return r;
}

float largestMagnitude (const std::vector<float>& x)
{
    float m = 0.0f;
    for (auto v : x)
        m = std::max (m, std::abs (v));
    return m;
}

struct BoundCase
{
    Depths depths;
    float boundMs;
};

class WobbleBound : public ::testing::TestWithParam<BoundCase>
{
};
} // namespace

TEST_P (WobbleBound, EachDepthAloneStaysWithinItsBound)
{
    const auto p = GetParam();
    const double fs = 48000.0;
    // 30 seconds at 48 kHz is 1,440,000 samples.
    const auto r = run (p.depths, fs, (int) fs * 30);
    // Milliseconds to samples: 1.2 ms at 48 kHz is 57.6 samples, and 0.12 ms is 5.76.
    const float bound = p.boundMs * (float) fs * 0.001f;

    for (const auto* channel : { &r.left, &r.right })
    {
        const float largest = largestMagnitude (*channel);
        // A relative 1e-4 above the bound is tolerated.
        EXPECT_LE (largest, bound * 1.0001f);
        EXPECT_GT (largest, bound * 0.3f); // it does move
    }
}

// Each case sets one depth alone, with varied rate and spread; the last sets wow to 0.5 and
// expects half its full bound.
INSTANTIATE_TEST_SUITE_P (Depths, WobbleBound,
                          ::testing::Values (BoundCase{ { 1.0f, 0.0f, 0.0f, 1.0f, 0.0f }, 1.2f },
                                             BoundCase{ { 1.0f, 0.0f, 0.0f, 2.0f, 1.0f }, 1.2f },
                                             BoundCase{ { 0.0f, 1.0f, 0.0f, 1.0f, 0.0f }, 0.12f },
                                             BoundCase{ { 0.0f, 1.0f, 0.0f, 0.5f, 1.0f }, 0.12f },
                                             BoundCase{ { 0.0f, 0.0f, 1.0f, 1.0f, 0.0f }, 0.8f },
                                             BoundCase{ { 0.0f, 0.0f, 1.0f, 2.0f, 1.0f }, 0.8f },
                                             BoundCase{ { 0.0f, 0.0f, 1.0f, 0.5f, 0.5f }, 0.8f },
                                             BoundCase{ { 0.5f, 0.0f, 0.0f, 1.0f, 0.3f }, 0.6f }),
                          [] (const auto& testInfo)
                          {
                              // A name is the depth in use, prefixed Half when the depths sum
                              // below 1, then rate and spread in hundredths. For example, the last
                              // case is HalfWowRate100Spread30, and every case gets a different
                              // name.
                              const auto& d = testInfo.param.depths;
                              const float depth = d.wow + d.flutter + d.drift;
                              const char* which = d.wow > 0.0f ? "Wow" : (d.flutter > 0.0f ? "Flutter" : "Drift");
                              return (depth < 1.0f ? "Half" : "") + std::string (which) + "Rate"
                                     + std::to_string (std::lround (d.rate * 100.0f)) + "Spread"
                                     + std::to_string (std::lround (d.spread * 100.0f));
                          });

TEST (Wobble, AllDepthsZeroGiveExactZeros)
{
    // Zero depths must give exact zeros on both lanes, not just small values, at every rate and
    // spread tried.
    for (const auto& d : { Depths{ 0, 0, 0, 0.5f, 0 }, Depths{ 0, 0, 0, 1, 1 }, Depths{ 0, 0, 0, 2, 0.4f } })
    {
        const auto r = run (d, 44100.0, 20000);
        EXPECT_EQ (largestMagnitude (r.left), 0.0f);
        EXPECT_EQ (largestMagnitude (r.right), 0.0f);
    }
}

TEST (Wobble, SpreadZeroGivesIdenticalChannels)
{
    // With spread 0 the channels match exactly. Spread 1 separates them, while channel 0 stays the
    // same as at spread 0.
    const auto same = run ({ 0.7f, 0.6f, 0.9f, 1.3f, 0.0f }, 48000.0, 100000);
    EXPECT_EQ (same.left, same.right);

    const auto spread = run ({ 0.7f, 0.6f, 0.9f, 1.3f, 1.0f }, 48000.0, 100000);
    EXPECT_NE (spread.left, spread.right);
    EXPECT_EQ (spread.left, same.left); // channel 0 does not depend on the spread
}

TEST (Wobble, IsDeterministicAfterReset)
{
    tape::Wobble wobble;
    wobble.prepare (48000.0);
    wobble.reset();

    std::vector<float> first, second;
    // One object makes both sequences with a reset between them, so reset must restore the whole
    // state, drift included.
    for (auto* sequence : { &first, &second })
    {
        for (int i = 0; i < 50000; ++i)
        {
            float out[2];
            wobble.next (out, 0.3f, 0.4f, 1.0f, 1.0f, 0.5f);
            sequence->push_back (out[0]);
            sequence->push_back (out[1]);
        }
        wobble.reset();
    }

    EXPECT_EQ (first, second);
    EXPECT_NE (first[0], 0.0f); // the drift draws its first targets at once
}

TEST (Wobble, RateFactorTwoDoublesTheOscillatorSpeeds)
{
    const double fs = 48000.0;
    // Drift is off, so only wow and flutter move. The fast run is half as long, so its last
    // sample, 9599, pairs with slow sample 19199, the slow run's last.
    const auto slow = run ({ 1.0f, 1.0f, 0.0f, 1.0f, 0.0f }, fs, 19200);
    const auto fast = run ({ 1.0f, 1.0f, 0.0f, 2.0f, 0.0f }, fs, 9600);

    // Sample i at double speed is where the normal speed is at sample 2i + 1, up to the rounding of the
    // phase steps, which grows slowly over time.
    for (size_t i = 0; i < fast.left.size(); ++i)
        ASSERT_NEAR (fast.left[i], slow.left[2 * i + 1], 0.02f) << i;
}

TEST (Wobble, OscillatorsKeepTurningAtZeroDepth)
{
    // turning runs 12000 samples at zero depth before both take their first wow sample; if zero
    // depth stopped the oscillators, the two outputs would match.
    tape::Wobble turning, fresh;
    turning.prepare (48000.0);
    fresh.prepare (48000.0);
    turning.reset();
    fresh.reset();

    float out[2], reference[2];
    for (int i = 0; i < 12000; ++i)
        turning.next (out, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f);

    turning.next (out, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f);
    fresh.next (reference, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f);

    // A quarter turn of the 0.7 Hz oscillator later, wow is well past its start.
    EXPECT_GT (std::abs (out[0] - reference[0]), 10.0f);
}

TEST (Wobble, AdvancingTurnsTheOscillatorsAsStillCallsDo)
{
    // Through several wraps of the fastest oscillator, at two rates; the offsets that follow agree bit for bit.
    for (const float rate : { 1.0f, 1.7f })
    {
        tape::Wobble stepped, advanced;
        for (auto* wobble : { &stepped, &advanced })
        {
            wobble->prepare (44100.0);
            wobble->reset();
        }

        float out[2], reference[2];
        // stepped makes 30000 zero-depth next calls, and advanced covers the same count in steps
        // of 64. Its last step is 48, since 468 × 64 = 29952.
        for (int i = 0; i < 30000; ++i)
            stepped.next (out, 0.0f, 0.0f, 0.0f, rate, 0.5f);
        for (int i = 0; i < 30000; i += 64)
            advanced.advance (std::min (64, 30000 - i), rate);

        // isStill holds for three zero depths and not for a drift of 1e-5.
        EXPECT_TRUE (tape::Wobble::isStill (0.0f, 0.0f, 0.0f));
        EXPECT_FALSE (tape::Wobble::isStill (0.0f, 0.0f, 1.0e-5f));

        // Both then run 100 samples with wow and flutter and must agree bit for bit on both
        // channels.
        for (int i = 0; i < 100; ++i)
        {
            stepped.next (reference, 0.8f, 0.6f, 0.0f, rate, 0.5f);
            advanced.next (out, 0.8f, 0.6f, 0.0f, rate, 0.5f);
            ASSERT_EQ (out[0], reference[0]) << rate << " " << i;
            ASSERT_EQ (out[1], reference[1]) << rate << " " << i;
        }
    }
}
