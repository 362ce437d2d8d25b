// A Vintage path that starts while Modern plays: it works off its history a share per chunk while the
// crossfade waits, so no host block pays for the whole replay, and it is level with the input when the
// crossfade starts.

#include "TapeEngineProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{

using tape::TapeEngine;
using tape::TapeEngineProbe;
using tape::TapeSettings;

juce::AudioBuffer<float> makeNoise (int numSamples, float level)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    juce::Random random (7);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (c, i, level * (2.0f * random.nextFloat() - 1.0f));

    return buffer;
}

TapeSettings hotSettings (tape::TapeMode mode)
{
    TapeSettings s;
    s.inputDb = 24.0f;
    s.modeIndex = mode;
    return s;
}

/** What happened to the Vintage path chunk by chunk from the switch on. */
struct SwitchRun
{
    std::vector<std::uint64_t> steps; // field updates of the chunk (both channels)
    std::vector<bool> vintageActive;  // after the chunk
    std::vector<float> weight;        // the Vintage weight after the chunk
    std::vector<int> chunkStart;      // the chunk's first sample, counted from the switch
};

/** Modern for half a second, then a switch to Vintage (not immediate), run for another 0.1 s. */
SwitchRun switchToVintage (TapeEngine& engine, double sampleRate, int chunkSize)
{
    engine.prepare (sampleRate);
    engine.setQuality (2);
    engine.setParameters (hotSettings (tape::TapeMode::modern), true);

    const int before = (int) (0.5 * sampleRate) / chunkSize * chunkSize, after = (int) (0.1 * sampleRate);
    auto audio = makeNoise (before + after, 1.0f);
    TapeEngineProbe probe{ engine };
    SwitchRun run;

    for (int start = 0; start < before + after; start += chunkSize)
    {
        const int n = juce::jmin (chunkSize, before + after - start);
        const bool switched = start >= before;
        if (start == before)
            engine.setParameters (hotSettings (tape::TapeMode::vintage), false);

        const auto stepsBefore = engine.getHysteresisSteps();
        engine.processBlock (audio, 2, start, n);

        if (switched)
        {
            run.steps.push_back (engine.getHysteresisSteps() - stepsBefore);
            run.vintageActive.push_back (probe.vintageActive());
            run.weight.push_back (probe.vintageWeight());
            run.chunkStart.push_back (start - before);
        }
    }

    return run;
}

int vintageFactor (const TapeEngine& engine)
{
    return 1 << juce::jmax (engine.getQuality(), engine.getVintageMinimumQuality());
}

struct RateCase
{
    double sampleRate;
    int chunkSize;
};

const RateCase rateCases[] = { { 44100.0, 64 }, { 48000.0, 64 },  { 48000.0, 37 }, { 48000.0, 8 },
                               { 96000.0, 64 }, { 192000.0, 64 }, { 192000.0, 16 } };

TEST (TapeEngineCatchUp, NoChunkDoesMoreThanTwiceTheVintageWorkOfItsOwnLength)
{
    // Replaying the whole history at once cost the chunk of the switch 512 samples of hot Vintage on top
    // of its own: over a 64-sample host block's budget.
    for (const auto& c : rateCases)
    {
        SCOPED_TRACE (::testing::Message() << c.sampleRate << " Hz, chunks of " << c.chunkSize);
        TapeEngine engine;
        const auto run = switchToVintage (engine, c.sampleRate, c.chunkSize);
        const std::uint64_t ownWork = (std::uint64_t) (2 * c.chunkSize * vintageFactor (engine));

        for (size_t k = 0; k < run.steps.size(); ++k)
            ASSERT_LE (run.steps[k], 2 * ownWork) << "chunk " << k;
    }
}

TEST (TapeEngineCatchUp, TheCrossfadeWaitsAtMostTwentyMillisecondsAndThenRunsItsCourse)
{
    for (const auto& c : rateCases)
    {
        SCOPED_TRACE (::testing::Message() << c.sampleRate << " Hz, chunks of " << c.chunkSize);
        TapeEngine engine;
        const auto run = switchToVintage (engine, c.sampleRate, c.chunkSize);

        size_t firstHeard = 0;
        while (firstHeard < run.weight.size() && run.weight[firstHeard] <= 0.0f)
            ++firstHeard;
        ASSERT_LT (firstHeard, run.weight.size());

        // A full history waits: the first chunk is Modern alone, with Vintage not yet running.
        EXPECT_GT (firstHeard, 0u);
        EXPECT_FALSE (run.vintageActive[0]);
        EXPECT_TRUE (run.vintageActive[firstHeard]);
        EXPECT_LE (run.chunkStart[firstHeard], (int) (0.02 * c.sampleRate) + c.chunkSize);

        // Then the 30 ms crossfade, as from a switch without history.
        const int crossfade = (int) std::lround (0.03 * c.sampleRate);
        const int ends = run.chunkStart[firstHeard] + crossfade + 2 * c.chunkSize;
        for (size_t k = 0; k < run.weight.size(); ++k)
            EXPECT_TRUE (run.chunkStart[k] < ends || run.weight[k] == 1.0f) << "chunk " << k;
    }
}

TEST (TapeEngineCatchUp, TheCaughtUpPathHasTakenEveryStoredAndNewSampleOnce)
{
    // From the switch to the chunk the crossfade starts in, the path takes the 512 stored samples, every
    // sample that came in meanwhile and the chunk itself: nothing skipped, nothing twice.
    for (const auto& c : rateCases)
    {
        SCOPED_TRACE (::testing::Message() << c.sampleRate << " Hz, chunks of " << c.chunkSize);
        TapeEngine engine;
        const auto run = switchToVintage (engine, c.sampleRate, c.chunkSize);
        const std::uint64_t perSample = (std::uint64_t) (2 * vintageFactor (engine));

        std::uint64_t total = 0;
        size_t k = 0;
        for (; k < run.weight.size(); ++k)
        {
            total += run.steps[k];
            if (run.weight[k] > 0.0f)
                break;
        }

        ASSERT_LT (k, run.weight.size());
        const int samplesSinceSwitch = run.chunkStart[k] + c.chunkSize;
        EXPECT_EQ (total, (std::uint64_t) (tape::HistoryRing::length + samplesSinceSwitch) * perSample);
    }
}

TEST (TapeEngineCatchUp, SwitchingBackBeforeVintageIsHeardLeavesModernBitForBit)
{
    const double fs = 48000.0;
    const int numSamples = 24000, switchAt = 9600;
    const auto input = makeNoise (numSamples, 0.5f);

    auto runModern = [&] (bool switchesBriefly)
    {
        TapeEngine engine;
        engine.prepare (fs);
        engine.setQuality (2);
        engine.setParameters (hotSettings (tape::TapeMode::modern), true);
        TapeEngineProbe probe{ engine };
        auto audio = input;

        for (int start = 0; start < numSamples; start += TapeEngine::maxChunk)
        {
            if (switchesBriefly && start == switchAt)
                engine.setParameters (hotSettings (tape::TapeMode::vintage), false);
            if (switchesBriefly && start == switchAt + 4 * TapeEngine::maxChunk)
                engine.setParameters (hotSettings (tape::TapeMode::modern), false);

            engine.processBlock (audio, 2, start, TapeEngine::maxChunk);
            EXPECT_FALSE (probe.vintageActive()) << start;
        }

        return audio;
    };

    const auto plain = runModern (false), switched = runModern (true);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < numSamples; ++i)
            ASSERT_EQ (plain.getSample (c, i), switched.getSample (c, i)) << "channel " << c << ", sample " << i;
}

TEST (TapeEngineCatchUp, AQualityChangeDuringTheCatchUpStartsItOver)
{
    // At 96 kHz, Quality 16x moves the Vintage path from 8x to 16x: what it replayed at 8x is gone.
    const double fs = 96000.0;
    TapeEngine engine;
    engine.prepare (fs);
    engine.setQuality (2);
    engine.setParameters (hotSettings (tape::TapeMode::modern), true);
    TapeEngineProbe probe{ engine };

    auto audio = makeNoise (48000, 1.0f);
    const int chunk = TapeEngine::maxChunk, switchAt = 300 * chunk, qualityAt = switchAt + 3 * chunk;
    std::uint64_t stepsSinceQuality = 0;
    int heardAt = -1;

    for (int start = 0; start + chunk <= audio.getNumSamples() && heardAt < 0; start += chunk)
    {
        if (start == switchAt)
            engine.setParameters (hotSettings (tape::TapeMode::vintage), false);
        if (start == qualityAt)
        {
            EXPECT_TRUE (probe.vintageCatchingUp());
            engine.setQuality (4);
        }

        const auto before = engine.getHysteresisSteps();
        engine.processBlock (audio, 2, start, chunk);
        if (start >= qualityAt)
            stepsSinceQuality += engine.getHysteresisSteps() - before;
        if (probe.vintageWeight() > 0.0f)
            heardAt = start;
    }

    ASSERT_GT (heardAt, qualityAt);
    EXPECT_TRUE (probe.vintageActive());
    EXPECT_EQ (stepsSinceQuality, (std::uint64_t) (tape::HistoryRing::length + heardAt + chunk - qualityAt) * 2 * 16);

    for (int i = 0; i < heardAt + chunk; ++i)
        ASSERT_TRUE (std::isfinite (audio.getSample (0, i))) << i;
}

TEST (TapeEngineCatchUp, AStartAtOnceStillReplaysTheWholeHistoryInItsChunk)
{
    // A settings change applied at once (a fresh start, a preset) has no Modern to wait on.
    TapeEngine engine;
    engine.prepare (48000.0);
    engine.setQuality (2);
    engine.setParameters (hotSettings (tape::TapeMode::modern), true);
    TapeEngineProbe probe{ engine };

    auto audio = makeNoise (9600, 1.0f);
    const int chunk = TapeEngine::maxChunk;
    for (int start = 0; start < 4800; start += chunk)
        engine.processBlock (audio, 2, start, chunk);

    engine.setParameters (hotSettings (tape::TapeMode::vintage), true);
    const auto before = engine.getHysteresisSteps();
    engine.processBlock (audio, 2, 4800, chunk);

    EXPECT_TRUE (probe.vintageActive());
    EXPECT_FALSE (probe.vintageCatchingUp());
    EXPECT_EQ (engine.getHysteresisSteps() - before, (std::uint64_t) (tape::HistoryRing::length + chunk) * 2 * 16);
}

} // namespace
