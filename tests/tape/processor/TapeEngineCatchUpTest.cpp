// A path that starts while the other plays: it works off its history a share per chunk while the
// crossfade waits, so no host block pays for the whole replay, and it is level with the input when the
// crossfade starts. Vintage from Modern at every rate; Modern from Vintage where the chunk cannot afford
// the whole replay beside both paths' own work.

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

/** What happened to the paths chunk by chunk from the switch on. */
struct SwitchRun
{
    std::vector<std::uint64_t> steps;              // field updates of the chunk (both channels)
    std::vector<bool> vintageActive, modernActive; // after the chunk
    std::vector<float> weight;                     // the Vintage weight after the chunk
    std::vector<int> chunkStart;                   // the chunk's first sample, counted from the switch
    std::vector<std::uint64_t> modernReplay, modernTwinReplay, vintageTwinReplay; // samples replayed in the chunk
};

/** One mode for half a second, then a switch to the other (not immediate), run for another 0.1 s. */
SwitchRun runSwitch (TapeEngine& engine, double sampleRate, int chunkSize, tape::TapeMode from, tape::TapeMode to)
{
    engine.prepare (sampleRate);
    engine.setQuality (2);
    engine.setParameters (hotSettings (from), true);

    const int before = (int) (0.5 * sampleRate) / chunkSize * chunkSize, after = (int) (0.1 * sampleRate);
    auto audio = makeNoise (before + after, 1.0f);
    TapeEngineProbe probe{ engine };
    SwitchRun run;

    for (int start = 0; start < before + after; start += chunkSize)
    {
        const int n = juce::jmin (chunkSize, before + after - start);
        const bool switched = start >= before;
        if (start == before)
            engine.setParameters (hotSettings (to), false);

        const auto stepsBefore = engine.getHysteresisSteps();
        const auto modernBefore = probe.replayedModern(), modernTwinBefore = probe.replayedModernTwin();
        const auto vintageTwinBefore = probe.replayedVintageTwin();
        engine.processBlock (audio, 2, start, n);

        if (switched)
        {
            run.steps.push_back (engine.getHysteresisSteps() - stepsBefore);
            run.vintageActive.push_back (probe.vintageActive());
            run.modernActive.push_back (probe.modernActive());
            run.weight.push_back (probe.vintageWeight());
            run.chunkStart.push_back (start - before);
            run.modernReplay.push_back (probe.replayedModern() - modernBefore);
            run.modernTwinReplay.push_back (probe.replayedModernTwin() - modernTwinBefore);
            run.vintageTwinReplay.push_back (probe.replayedVintageTwin() - vintageTwinBefore);
        }
    }

    return run;
}

SwitchRun switchToVintage (TapeEngine& engine, double sampleRate, int chunkSize)
{
    return runSwitch (engine, sampleRate, chunkSize, tape::TapeMode::modern, tape::TapeMode::vintage);
}

SwitchRun switchToModern (TapeEngine& engine, double sampleRate, int chunkSize)
{
    return runSwitch (engine, sampleRate, chunkSize, tape::TapeMode::vintage, tape::TapeMode::modern);
}

/** The first chunk after the switch in which the new path is heard. */
size_t firstHeardChunk (const SwitchRun& run, bool toVintage)
{
    size_t k = 0;
    while (k < run.weight.size() && (toVintage ? run.weight[k] <= 0.0f : run.weight[k] >= 1.0f))
        ++k;
    return k;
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

const RateCase rateCases[] = { { 44100.0, 64 }, { 44100.0, 32 },  { 48000.0, 64 },  { 48000.0, 37 },
                               { 48000.0, 32 }, { 48000.0, 8 },   { 96000.0, 64 },  { 96000.0, 32 },
                               { 96000.0, 16 }, { 192000.0, 64 }, { 192000.0, 32 }, { 192000.0, 16 } };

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

TEST (TapeEngineCatchUp, TheCrossfadeWaitsAtMostTwentyMillisecondsWhereThereIsRoomAndThenRunsItsCourse)
{
    // Where a hot Vintage block leaves little of its budget (192 kHz) the wait grows, but stays bounded.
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
        const double longestWait = c.sampleRate <= 96000.0 ? 0.02 : 0.05;
        EXPECT_LE (run.chunkStart[firstHeard], (int) (longestWait * c.sampleRate) + c.chunkSize);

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

TEST (TapeEngineCatchUp, TheVintageCrossfadeStartsWhenThePaceSays)
{
    for (const auto& c : rateCases)
    {
        SCOPED_TRACE (::testing::Message() << c.sampleRate << " Hz, chunks of " << c.chunkSize);
        TapeEngine engine;
        const auto run = switchToVintage (engine, c.sampleRate, c.chunkSize);
        const size_t heard = firstHeardChunk (run, true);
        ASSERT_LT (heard, run.weight.size());
        EXPECT_EQ (run.chunkStart[heard], TapeEngineProbe{ engine }.pace().vintageWaitSamples (c.chunkSize));
    }
}

TEST (TapeEngineCatchUp, TheVintageDryTwinTakesItsWholeHistoryOnceWhereverItIsReplayed)
{
    // Where the crossfade's first chunk can afford it, the dry twin replays its 512 stored samples there;
    // elsewhere in step with the wet path, from the switch on, and then every sample in between once.
    for (const auto& c : rateCases)
    {
        SCOPED_TRACE (::testing::Message() << c.sampleRate << " Hz, chunks of " << c.chunkSize);
        TapeEngine engine;
        const auto run = switchToVintage (engine, c.sampleRate, c.chunkSize);
        const size_t heard = firstHeardChunk (run, true);
        ASSERT_LT (heard, run.weight.size());

        std::uint64_t total = 0;
        for (size_t k = 0; k <= heard; ++k)
            total += run.vintageTwinReplay[k];
        for (size_t k = heard + 1; k < run.weight.size(); ++k)
            EXPECT_EQ (run.vintageTwinReplay[k], 0u) << "chunk " << k;

        if (TapeEngineProbe{ engine }.pace().vintageTwinPrimedAtStart (c.chunkSize))
        {
            EXPECT_EQ (run.vintageTwinReplay[heard], (std::uint64_t) tape::HistoryRing::length);
            EXPECT_EQ (total, (std::uint64_t) tape::HistoryRing::length);
        }
        else
        {
            EXPECT_EQ (total, (std::uint64_t) (tape::HistoryRing::length + run.chunkStart[heard]));
            EXPECT_LE (run.vintageTwinReplay[heard], (std::uint64_t) c.chunkSize);
        }
    }
}

TEST (TapeEngineCatchUp, AHighRateSpreadsTheVintageDryTwinsReplayOverTheWait)
{
    // 512 samples through the 4x dry twin in the crossfade's first chunk, beside both paths, was over
    // a 32-sample block's budget at 192 kHz.
    TapeEngine engine;
    const auto run = switchToVintage (engine, 192000.0, 32);
    for (size_t k = 0; k < run.weight.size(); ++k)
        ASSERT_LE (run.vintageTwinReplay[k], 32u + (std::uint64_t) TapeEngineProbe{ engine }.pace().vintageExtra (32))
            << "chunk " << k;
}

TEST (TapeEngineCatchUp, ModernStartsAtOnceWhereTheChunkAffordsItAndWaitsElsewhere)
{
    for (const auto& c : rateCases)
    {
        SCOPED_TRACE (::testing::Message() << c.sampleRate << " Hz, chunks of " << c.chunkSize);
        TapeEngine engine;
        const auto run = switchToModern (engine, c.sampleRate, c.chunkSize);
        const size_t heard = firstHeardChunk (run, false);
        ASSERT_LT (heard, run.weight.size());

        const auto& pace = TapeEngineProbe{ engine }.pace();
        const int wait = pace.modernWaitSamples (c.chunkSize);
        EXPECT_EQ (run.chunkStart[heard], wait);
        EXPECT_EQ (wait == 0, pace.modernExtra (c.chunkSize) >= tape::HistoryRing::length);

        // Vintage alone while Modern catches up; Modern heard from the crossfade's first chunk on.
        for (size_t k = 0; k < heard; ++k)
            EXPECT_FALSE (run.modernActive[k]) << "chunk " << k;
        EXPECT_TRUE (run.modernActive[heard]);
    }

    // A hot Vintage block at 192 kHz leaves too little room for the whole replay at once.
    TapeEngine engine;
    const auto run = switchToModern (engine, 192000.0, 64);
    EXPECT_GT (firstHeardChunk (run, false), 0u);
    for (size_t k = 0; k < run.modernReplay.size(); ++k)
        EXPECT_LT (run.modernReplay[k], (std::uint64_t) tape::HistoryRing::length) << "chunk " << k;
}

TEST (TapeEngineCatchUp, TheCaughtUpModernPathHasTakenEveryStoredAndNewSampleOnce)
{
    for (const auto& c : rateCases)
    {
        SCOPED_TRACE (::testing::Message() << c.sampleRate << " Hz, chunks of " << c.chunkSize);
        TapeEngine engine;
        const auto run = switchToModern (engine, c.sampleRate, c.chunkSize);
        const size_t heard = firstHeardChunk (run, false);
        ASSERT_LT (heard, run.weight.size());

        std::uint64_t wet = 0, dry = 0;
        for (size_t k = 0; k <= heard; ++k)
        {
            wet += run.modernReplay[k];
            dry += run.modernTwinReplay[k];
        }

        // The stored history and every chunk of the wait; the first heard chunk runs on its own.
        const auto expected = (std::uint64_t) (tape::HistoryRing::length + run.chunkStart[heard]);
        EXPECT_EQ (wet, expected);
        EXPECT_EQ (dry, expected);
        for (size_t k = heard + 1; k < run.weight.size(); ++k)
            EXPECT_EQ (run.modernReplay[k] + run.modernTwinReplay[k], 0u) << "chunk " << k;
    }
}

TEST (TapeEngineCatchUp, TheModernCrossfadeRunsItsCourseOnceThePathIsLevel)
{
    for (const auto& c : rateCases)
    {
        SCOPED_TRACE (::testing::Message() << c.sampleRate << " Hz, chunks of " << c.chunkSize);
        TapeEngine engine;
        const auto run = switchToModern (engine, c.sampleRate, c.chunkSize);
        const size_t heard = firstHeardChunk (run, false);
        ASSERT_LT (heard, run.weight.size());

        const int crossfade = (int) std::lround (0.03 * c.sampleRate);
        const int ends = run.chunkStart[heard] + crossfade + 2 * c.chunkSize;
        for (size_t k = 0; k < run.weight.size(); ++k)
            EXPECT_TRUE (run.chunkStart[k] < ends || run.weight[k] == 0.0f) << "chunk " << k;
        EXPECT_EQ (run.weight.back(), 0.0f);
        EXPECT_FALSE (run.vintageActive.back());
    }
}

TEST (TapeEngineCatchUp, SwitchingBackBeforeModernIsHeardLeavesVintageBitForBit)
{
    const double fs = 192000.0;
    const int numSamples = 48000, switchAt = 38400;
    const auto input = makeNoise (numSamples, 0.5f);

    auto runVintage = [&] (bool switchesBriefly)
    {
        TapeEngine engine;
        engine.prepare (fs);
        engine.setQuality (2);
        engine.setParameters (hotSettings (tape::TapeMode::vintage), true);
        TapeEngineProbe probe{ engine };
        auto audio = input;

        for (int start = 0; start < numSamples; start += TapeEngine::maxChunk)
        {
            if (switchesBriefly && start == switchAt)
                engine.setParameters (hotSettings (tape::TapeMode::modern), false);
            if (switchesBriefly && start == switchAt + TapeEngine::maxChunk)
            {
                EXPECT_TRUE (probe.modernCatchingUp());
                engine.setParameters (hotSettings (tape::TapeMode::vintage), false);
            }

            engine.processBlock (audio, 2, start, TapeEngine::maxChunk);
            EXPECT_FALSE (probe.modernActive()) << start;
        }

        return audio;
    };

    const auto plain = runVintage (false), switched = runVintage (true);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < numSamples; ++i)
            ASSERT_EQ (plain.getSample (c, i), switched.getSample (c, i)) << "channel " << c << ", sample " << i;
}

TEST (TapeEngineCatchUp, AQualityChangeDuringTheModernCatchUpStartsItOver)
{
    const double fs = 192000.0;
    TapeEngine engine;
    engine.prepare (fs);
    engine.setQuality (2);
    engine.setParameters (hotSettings (tape::TapeMode::vintage), true);
    TapeEngineProbe probe{ engine };

    auto audio = makeNoise (96000, 1.0f);
    const int chunk = TapeEngine::maxChunk, switchAt = 600 * chunk, qualityAt = switchAt + chunk;
    const auto replayedBefore = [&]
    {
        return probe.replayedModern();
    };
    std::uint64_t sinceQuality = 0;
    int heardAt = -1;

    for (int start = 0; start + chunk <= audio.getNumSamples() && heardAt < 0; start += chunk)
    {
        if (start == switchAt)
            engine.setParameters (hotSettings (tape::TapeMode::modern), false);
        if (start == qualityAt)
        {
            EXPECT_TRUE (probe.modernCatchingUp());
            engine.setQuality (1);
        }

        const auto before = replayedBefore();
        engine.processBlock (audio, 2, start, chunk);
        if (start >= qualityAt)
            sinceQuality += probe.replayedModern() - before;
        if (probe.vintageWeight() < 1.0f)
            heardAt = start;
    }

    ASSERT_GE (heardAt, qualityAt);
    EXPECT_TRUE (probe.modernActive());
    EXPECT_EQ (sinceQuality, (std::uint64_t) (tape::HistoryRing::length + heardAt - qualityAt));
}

} // namespace
