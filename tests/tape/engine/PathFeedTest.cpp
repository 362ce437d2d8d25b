#include "tape/engine/PathFeed.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

using tape::HistoryRing;
using tape::PathFeed;

/** A history that holds sample number i of the stream as i on the left and -i on the right, and the
    buffers a feed refers to. */
struct FeedRig
{
    explicit FeedRig (int samplesWritten)
    {
        juce::AudioBuffer<float> chunk (2, tape::maxChunk);

        for (int written = 0; written < samplesWritten;)
        {
            const int n = juce::jmin (tape::maxChunk, samplesWritten - written);
            for (int i = 0; i < n; ++i)
            {
                chunk.setSample (0, i, (float) (written + i));
                chunk.setSample (1, i, (float) -(written + i));
            }
            history.write (chunk, 2, n);
            written += n;
        }
    }

    PathFeed feed() { return { chunkBuffer, chunkBuffer, history, history, scratch }; }

    HistoryRing history;
    juce::AudioBuffer<float> chunkBuffer{ 2, tape::maxChunk }, scratch{ 2, tape::maxChunk };
};

/** A replay of count samples from fromNewest behind the newest end, after samplesWritten were stored. */
struct ReplayCase
{
    const char* name;
    int samplesWritten;
    int fromNewest, count;
};

const ReplayCase replayCases[] = {
    { "NothingStored", 0, 0, 0 },
    { "OnePiece", 100, 100, 40 },
    { "ThreePiecesFromTheOldest", 300, 300, 150 },
    { "AcrossTheRingsEnd", 700, 512, 512 },
    { "TheNewestOnly", 700, 10, 10 },
    { "ACountBelowZero", 200, 100, -5 },
};

class PathFeedReplay : public ::testing::TestWithParam<ReplayCase>
{
};

TEST_P (PathFeedReplay, HandsOverTheStoredSamplesInOrderInPiecesOfAChunkAndCountsThem)
{
    const auto& c = GetParam();
    FeedRig rig (c.samplesWritten);

    std::vector<float> left, right;
    std::vector<int> pieces;
    std::uint64_t replayed = 7;
    rig.feed().replay (rig.history, 2, c.fromNewest, c.count, replayed,
                       [&] (juce::AudioBuffer<float>& b, int k)
                       {
                           pieces.push_back (k);
                           for (int i = 0; i < k; ++i)
                           {
                               left.push_back (b.getSample (0, i));
                               right.push_back (b.getSample (1, i));
                           }
                       });

    const int expected = juce::jmax (0, c.count);
    EXPECT_EQ (replayed, 7u + (std::uint64_t) expected);
    ASSERT_EQ ((int) left.size(), expected);

    for (int i = 0; i < expected; ++i)
    {
        const auto sampleNumber = (float) (c.samplesWritten - c.fromNewest + i);
        ASSERT_EQ (left[(size_t) i], sampleNumber) << i;
        ASSERT_EQ (right[(size_t) i], -sampleNumber) << i;
    }

    for (size_t p = 0; p < pieces.size(); ++p)
        EXPECT_EQ (pieces[p], p + 1 < pieces.size() ? tape::maxChunk : expected - (int) p * tape::maxChunk);
}

INSTANTIATE_TEST_SUITE_P (Cases, PathFeedReplay, ::testing::ValuesIn (replayCases),
                          [] (const auto& c) { return std::string (c.param.name); });

TEST (PathFeed, ADryTwinReplayRunsTheDryHistoryThroughTheTwinAndCountsIt)
{
    // At factor index 0 the twin passes blocks through, so what the replay leaves in the scratch buffer
    // is the last piece of the dry history as stored.
    FeedRig rig (200);
    tape::SwitchableOversampler twin;
    twin.build (2, tape::maxChunk);

    std::uint64_t replayed = 0;
    rig.feed().replayDryTwin (twin, 100, 70, replayed);

    EXPECT_EQ (replayed, 70u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (rig.scratch.getSample (0, i), (float) (100 + 64 + i)) << i;
}

} // namespace
