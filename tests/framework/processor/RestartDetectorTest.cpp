/*
 * Tests a detector that is told when each audio block ends (clock in milliseconds, play position,
 * length in samples) and then judges a later moment: whether a reset came right after the last
 * block, and whether the gap before the next block is no pause, one the playback ran through, or
 * one where the position jumped or stopped. At 48 kHz a 480-sample block lasts 10 ms.
 */
#include "framework/processor/RestartDetector.h"

#include <gtest/gtest.h>

using Pause = vorn::RestartDetector::Pause;

namespace
{
constexpr double rate = 48000.0;

/** A detector that has seen one block of `length` samples end at `endMs`, at play position 0. */
vorn::RestartDetector afterOneBlock (juce::uint32 endMs, int length = 480, juce::int64 position = 0)
{
    vorn::RestartDetector detector;
    detector.prepare (rate);
    detector.endBlock (endMs, position, length);
    return detector;
}
} // namespace

TEST (RestartDetector, NothingBeforeTheFirstBlock)
{
    vorn::RestartDetector detector;
    detector.prepare (rate);
    EXPECT_FALSE (detector.endedJustBefore (5));
    EXPECT_EQ (detector.findPause (100000, 0, true), Pause::none);
}

TEST (RestartDetector, AResetRightAfterABlockIsTold)
{
    struct Case
    {
        juce::uint32 sinceMs;
        bool expected;
    };

    // A reset still counts as right after the block 99 ms past its end; from 100 ms on it no
    // longer does.
    for (const auto& c :
         { Case{ 0, true }, Case{ 50, true }, Case{ 99, true }, Case{ 100, false }, Case{ 150, false } })
        EXPECT_EQ (afterOneBlock (1000).endedJustBefore (1000 + c.sinceMs), c.expected) << c.sinceMs;
}

TEST (RestartDetector, PausesByClockAndPlayPosition)
{
    struct Case
    {
        const char* name;
        int blockLength;
        juce::uint32 laterMs; // the next block's clock reading after the previous block's
        juce::int64 position; // its play position (the previous block started at 0)
        bool realtime;
        Pause expected;
    };

    // At 48 samples per ms a position matching the elapsed time means playback ran on: 2000 ms
    // gives 96000, and 16000 samples more (a third of a second) is still tolerated. After 500 ms
    // blocks a 600 ms gap is no pause, while 900 ms is one.
    const Case cases[] = {
        { "short gap", 480, 250, 12000, true, Pause::none },
        { "played through a stall", 480, 2000, 96000, true, Pause::continuous },
        { "within the tolerance", 480, 2000, 96000 + 16000, true, Pause::continuous },
        { "jumped", 480, 2000, 480000, true, Pause::discontinuous },
        { "stopped", 480, 2000, -1, true, Pause::discontinuous },
        { "offline render", 480, 5000, 240000, false, Pause::none },
        { "long real-time blocks", 24000, 600, 28800, true, Pause::none },
        { "long blocks with a stall", 24000, 900, 43200, true, Pause::continuous },
    };

    for (const auto& c : cases)
    {
        const auto detector = afterOneBlock (1000, c.blockLength);
        EXPECT_EQ (detector.findPause (1000 + c.laterMs, c.position, c.realtime), c.expected) << c.name;
    }
}

TEST (RestartDetector, TheClockMayWrap)
{
    // The block ends 16 ms before the 32-bit clock wraps, so a reading of 0x20 is 48 ms later, and
    // 400 is 416 ms later, matching 19968 samples.
    const auto detector = afterOneBlock (0xfffffff0u);
    EXPECT_TRUE (detector.endedJustBefore (0x20u));
    EXPECT_EQ (detector.findPause (0x20u, 1536, true), Pause::none);
    EXPECT_EQ (detector.findPause (400u, 19968, true), Pause::continuous);
}

TEST (RestartDetector, AnEmptyBlockLeavesTheLastBlocksTime)
{
    auto detector = afterOneBlock (1000);
    // Length 0, so the last block's end stays at 1000 and 1350 is 350 ms after it.
    detector.endBlock (1300, 480, 0);
    EXPECT_FALSE (detector.endedJustBefore (1350));
    EXPECT_NE (detector.findPause (1350, 480, true), Pause::none);
}

TEST (RestartDetector, NoPlayHeadMeansNoPosition)
{
    EXPECT_EQ (vorn::RestartDetector::readPlayPosition (nullptr), -1);
}
