#include "tape/engine/CatchUpPace.h"
#include "tape/dsp/HistoryRing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using tape::CatchUpPace;
using tape::HistoryRing;

/** The pace of a catch-up that works off a full history over 20 ms of input, whatever it costs. */
int fixedShare (double sampleRate, int n)
{
    const int length = (int) std::lround (sampleRate * 0.02);
    return std::max (1, (n * HistoryRing::length + length - 1) / length);
}

CatchUpPace paceAt (double sampleRate, int quality, int vintageMinimum)
{
    CatchUpPace pace;
    pace.prepare (sampleRate, quality, std::max (quality, vintageMinimum));
    return pace;
}

struct HeadroomCase
{
    const char* name;
    double sampleRate;
    int vintageMinimum;
};

const HeadroomCase roomyRates[] = { { "44k1", 44100.0, 4 }, { "48k", 48000.0, 4 }, { "96k", 96000.0, 3 } };

class CatchUpPaceWithHeadroom : public ::testing::TestWithParam<HeadroomCase>
{
};

TEST_P (CatchUpPaceWithHeadroom, KeepsTheFixedShareAndStartsModernAtOnce)
{
    // Where a Vintage block leaves room, the switch sounds as it always did: Vintage level with the input
    // after about 20 ms, its dry twin primed in the crossfade's first chunk, Modern replayed in one go.
    const auto& c = GetParam();
    const auto pace = paceAt (c.sampleRate, 2, c.vintageMinimum);

    EXPECT_EQ (pace.vintageExtra (64), fixedShare (c.sampleRate, 64));
    EXPECT_EQ (pace.vintageStartBacklog (64), pace.vintageExtra (64));
    EXPECT_TRUE (pace.vintageTwinPrimedAtStart (64));
    EXPECT_GE (pace.modernExtra (64), HistoryRing::length);
    EXPECT_EQ (pace.modernWaitSamples (64), 0);
}

INSTANTIATE_TEST_SUITE_P (Rates, CatchUpPaceWithHeadroom, ::testing::ValuesIn (roomyRates),
                          [] (const auto& rate) { return std::string (rate.param.name); });

TEST (CatchUpPace, AtHighRatesTheDryTwinKeepsInStepAndModernWaits)
{
    // A hot Vintage block at 192 kHz takes about 0.6 of its budget: neither the dry twin's 512 samples
    // nor Modern's whole replay fit into one chunk beside both paths.
    const auto pace = paceAt (192000.0, 2, 2);

    for (const int n : { 16, 32, 64 })
    {
        SCOPED_TRACE (n);
        EXPECT_FALSE (pace.vintageTwinPrimedAtStart (n));
        EXPECT_LT (pace.modernExtra (n), HistoryRing::length);
        EXPECT_GT (pace.modernWaitSamples (n), 0);
        EXPECT_LE (pace.vintageExtra (n), fixedShare (192000.0, n));
    }
}

TEST (CatchUpPace, WhereASteadyVintageBlockIsOverItsBudgetTheWaitStaysBounded)
{
    // Vintage at 16x and 192 kHz costs more than real time on its own: the catch-up then goes at its
    // slowest, a full history over about 100 ms.
    const auto pace = paceAt (192000.0, 4, 2);

    for (const int n : { 1, 16, 32, 64 })
    {
        SCOPED_TRACE (n);
        EXPECT_GE (pace.vintageExtra (n), 1);
        EXPECT_EQ (pace.vintageStartBacklog (n), 0);
        EXPECT_LE (pace.vintageWaitSamples (n), (int) (0.1 * 192000.0) + 2 * n);
        EXPECT_LE (pace.modernWaitSamples (n), (int) (0.1 * 192000.0) + 2 * n);
    }
}

TEST (CatchUpPace, EveryRateQualityAndChunkGivesAUsablePace)
{
    for (const double rate : { 8000.0, 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 384000.0 })
        for (int quality = 0; quality <= 4; ++quality)
            for (int n = 1; n <= 64; ++n)
            {
                SCOPED_TRACE (::testing::Message() << rate << " Hz, Quality " << quality << ", chunk " << n);
                const auto pace = paceAt (rate, quality, 2);
                const int extra = pace.vintageExtra (n);

                ASSERT_GE (extra, 1);
                ASSERT_GE (pace.vintageStartBacklog (n), 0);
                ASSERT_LE (pace.vintageStartBacklog (n), extra);
                ASSERT_GE (pace.modernExtra (n), 1);
                ASSERT_LE (pace.vintageWaitSamples (n), (int) (0.1 * rate) + 2 * n);
                ASSERT_LE (pace.modernWaitSamples (n), (int) (0.1 * rate) + 2 * n);

                // A pure function: the same inputs, the same pace.
                ASSERT_EQ (paceAt (rate, quality, 2).vintageExtra (n), extra);
            }
}

TEST (CatchUpPace, AbsurdInputsGiveAUsablePace)
{
    for (const double rate :
         { 0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        CatchUpPace pace;
        pace.prepare (rate, -3, 9);
        EXPECT_GE (pace.vintageExtra (64), 1);
        EXPECT_GE (pace.modernExtra (64), 1);
        EXPECT_GE (pace.vintageWaitSamples (64), 0);
    }
}

} // namespace
