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

/** Hot settings in one mode, at Quality 4x, from a fresh start. */
void startEngine (TapeEngine& engine, double sampleRate, tape::TapeMode mode)
{
    engine.prepare (sampleRate);
    engine.setQuality (2);
    engine.setParameters (hotSettings (mode), true);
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
    startEngine (engine, sampleRate, from);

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

/** Runs the switch at every rate and chunk size and hands each run to `check`; a fatal failure ends
    the test, as it would in the loop written out. */
template <typename Check>
void forEachRateCase (bool toVintage, Check&& check)
{
    for (const auto& c : rateCases)
    {
        SCOPED_TRACE (::testing::Message() << c.sampleRate << " Hz, chunks of " << c.chunkSize);
        TapeEngine engine;
        const auto run = toVintage ? switchToVintage (engine, c.sampleRate, c.chunkSize)
                                   : switchToModern (engine, c.sampleRate, c.chunkSize);
        check (c, engine, run);
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

/** The same, with the first chunk the new path is heard in, which every run must have. */
template <typename Check>
void forEachHeardRateCase (bool toVintage, Check&& check)
{
    forEachRateCase (toVintage,
                     [&] (const RateCase& c, TapeEngine& engine, const SwitchRun& run)
                     {
                         const size_t heard = firstHeardChunk (run, toVintage);
                         ASSERT_LT (heard, run.weight.size());
                         check (c, engine, run, heard);
                     });
}

/** Plays `input` in one mode, switching briefly to the other and back where `switchesBriefly`: at
    `switchAt`, back `backAfter` samples later. The path switched to is never to start; where
    `catchingUpOnReturn`, it is to be catching up when the switch back comes. */
juce::AudioBuffer<float> playWithBriefSwitch (double sampleRate, const juce::AudioBuffer<float>& input,
                                              tape::TapeMode from, int switchAt, int backAfter, bool catchingUpOnReturn,
                                              bool switchesBriefly)
{
    const auto to = from == tape::TapeMode::modern ? tape::TapeMode::vintage : tape::TapeMode::modern;
    const bool toVintage = to == tape::TapeMode::vintage;
    TapeEngine engine;
    startEngine (engine, sampleRate, from);
    TapeEngineProbe probe{ engine };
    auto audio = input;

    for (int start = 0; start < audio.getNumSamples(); start += tape::maxChunk)
    {
        if (switchesBriefly && start == switchAt)
            engine.setParameters (hotSettings (to), false);
        if (switchesBriefly && start == switchAt + backAfter)
        {
            if (catchingUpOnReturn)
            {
                EXPECT_TRUE (toVintage ? probe.vintageCatchingUp() : probe.modernCatchingUp());
            }
            engine.setParameters (hotSettings (from), false);
        }

        engine.processBlock (audio, 2, start, tape::maxChunk);
        EXPECT_FALSE (toVintage ? probe.vintageActive() : probe.modernActive()) << start;
    }

    return audio;
}

/** Noise at half level, played with and without the brief switch, is the same to the bit. */
void expectABriefSwitchChangesNothing (double sampleRate, int numSamples, tape::TapeMode from, int switchAt,
                                       int backAfter, bool catchingUpOnReturn)
{
    const auto input = makeNoise (numSamples, 0.5f);
    const auto plain = playWithBriefSwitch (sampleRate, input, from, switchAt, backAfter, catchingUpOnReturn, false);
    const auto switched = playWithBriefSwitch (sampleRate, input, from, switchAt, backAfter, catchingUpOnReturn, true);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < numSamples; ++i)
            ASSERT_EQ (plain.getSample (c, i), switched.getSample (c, i)) << "channel " << c << ", sample " << i;
}

/** What a catch-up interrupted by a Quality change did from the change on. */
struct QualityChangeRun
{
    std::uint64_t sinceQuality = 0; // what `count` grew by from the change on
    int heardAt = -1;               // the first chunk the new path is heard in
};

/** Switches to `to` at `switchAt`, changes the Quality at `qualityAt` (where the new path is to be catching
    up) and runs until the new path is heard. */
template <typename Count>
QualityChangeRun runQualityChange (TapeEngine& engine, juce::AudioBuffer<float>& audio, tape::TapeMode to, int switchAt,
                                   int qualityAt, int quality, Count&& count)
{
    const bool toVintage = to == tape::TapeMode::vintage;
    const int chunk = tape::maxChunk;
    TapeEngineProbe probe{ engine };
    QualityChangeRun run;

    for (int start = 0; start + chunk <= audio.getNumSamples() && run.heardAt < 0; start += chunk)
    {
        if (start == switchAt)
            engine.setParameters (hotSettings (to), false);
        if (start == qualityAt)
        {
            EXPECT_TRUE (toVintage ? probe.vintageCatchingUp() : probe.modernCatchingUp());
            engine.setQuality (quality);
        }

        const auto before = count();
        engine.processBlock (audio, 2, start, chunk);
        if (start >= qualityAt)
            run.sinceQuality += count() - before;
        if (toVintage ? probe.vintageWeight() > 0.0f : probe.vintageWeight() < 1.0f)
            run.heardAt = start;
    }

    return run;
}

TEST (TapeEngineCatchUp, NoChunkDoesMoreThanTwiceTheVintageWorkOfItsOwnLength)
{
    // Replaying the whole history at once cost the chunk of the switch 512 samples of hot Vintage on top
    // of its own: over a 64-sample host block's budget.
    forEachRateCase (true,
                     [] (const RateCase& c, TapeEngine& engine, const SwitchRun& run)
                     {
                         const std::uint64_t ownWork = (std::uint64_t) (2 * c.chunkSize * vintageFactor (engine));

                         for (size_t k = 0; k < run.steps.size(); ++k)
                             ASSERT_LE (run.steps[k], 2 * ownWork) << "chunk " << k;
                     });
}

TEST (TapeEngineCatchUp, TheCrossfadeWaitsAtMostTwentyMillisecondsWhereThereIsRoomAndThenRunsItsCourse)
{
    // Where a hot Vintage block leaves little of its budget (192 kHz) the wait grows, but stays bounded.
    forEachHeardRateCase (true,
                          [] (const RateCase& c, TapeEngine&, const SwitchRun& run, size_t firstHeard)
                          {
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
                          });
}

TEST (TapeEngineCatchUp, TheCaughtUpPathHasTakenEveryStoredAndNewSampleOnce)
{
    // From the switch to the chunk the crossfade starts in, the path takes the 512 stored samples, every
    // sample that came in meanwhile and the chunk itself: nothing skipped, nothing twice.
    forEachRateCase (true,
                     [] (const RateCase& c, TapeEngine& engine, const SwitchRun& run)
                     {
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
                         EXPECT_EQ (total,
                                    (std::uint64_t) (tape::HistoryRing::length + samplesSinceSwitch) * perSample);
                     });
}

TEST (TapeEngineCatchUp, SwitchingBackBeforeVintageIsHeardLeavesModernBitForBit)
{
    expectABriefSwitchChangesNothing (48000.0, 24000, tape::TapeMode::modern, 9600, 4 * tape::maxChunk, false);
}

TEST (TapeEngineCatchUp, AQualityChangeDuringTheCatchUpStartsItOver)
{
    // At 96 kHz, Quality 16x moves the Vintage path from 8x to 16x: what it replayed at 8x is gone.
    TapeEngine engine;
    startEngine (engine, 96000.0, tape::TapeMode::modern);
    TapeEngineProbe probe{ engine };

    auto audio = makeNoise (48000, 1.0f);
    const int chunk = tape::maxChunk, switchAt = 300 * chunk, qualityAt = switchAt + 3 * chunk;
    const auto run = runQualityChange (engine, audio, tape::TapeMode::vintage, switchAt, qualityAt, 4,
                                       [&] { return engine.getHysteresisSteps(); });

    ASSERT_GT (run.heardAt, qualityAt);
    EXPECT_TRUE (probe.vintageActive());
    EXPECT_EQ (run.sinceQuality,
               (std::uint64_t) (tape::HistoryRing::length + run.heardAt + chunk - qualityAt) * 2 * 16);

    for (int i = 0; i < run.heardAt + chunk; ++i)
        ASSERT_TRUE (std::isfinite (audio.getSample (0, i))) << i;
}

TEST (TapeEngineCatchUp, AStartAtOnceStillReplaysTheWholeHistoryInItsChunk)
{
    // A settings change applied at once (a fresh start, a preset) has no Modern to wait on.
    TapeEngine engine;
    startEngine (engine, 48000.0, tape::TapeMode::modern);
    TapeEngineProbe probe{ engine };

    auto audio = makeNoise (9600, 1.0f);
    const int chunk = tape::maxChunk;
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
    forEachHeardRateCase (
        true, [] (const RateCase& c, TapeEngine& engine, const SwitchRun& run, size_t heard)
        { EXPECT_EQ (run.chunkStart[heard], TapeEngineProbe{ engine }.pace().vintageWaitSamples (c.chunkSize)); });
}

TEST (TapeEngineCatchUp, TheVintageDryTwinTakesItsWholeHistoryOnceWhereverItIsReplayed)
{
    // Where the crossfade's first chunk can afford it, the dry twin replays its 512 stored samples there;
    // elsewhere in step with the wet path, from the switch on, and then every sample in between once.
    forEachHeardRateCase (true,
                          [] (const RateCase& c, TapeEngine& engine, const SwitchRun& run, size_t heard)
                          {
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
                                  EXPECT_EQ (total,
                                             (std::uint64_t) (tape::HistoryRing::length + run.chunkStart[heard]));
                                  EXPECT_LE (run.vintageTwinReplay[heard], (std::uint64_t) c.chunkSize);
                              }
                          });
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
    forEachHeardRateCase (false,
                          [] (const RateCase& c, TapeEngine& engine, const SwitchRun& run, size_t heard)
                          {
                              const auto& pace = TapeEngineProbe{ engine }.pace();
                              const int wait = pace.modernWaitSamples (c.chunkSize);
                              EXPECT_EQ (run.chunkStart[heard], wait);
                              EXPECT_EQ (wait == 0, pace.modernExtra (c.chunkSize) >= tape::HistoryRing::length);

                              // Vintage alone while Modern catches up; Modern heard from the crossfade's first chunk
                              // on.
                              for (size_t k = 0; k < heard; ++k)
                                  EXPECT_FALSE (run.modernActive[k]) << "chunk " << k;
                              EXPECT_TRUE (run.modernActive[heard]);
                          });

    // A hot Vintage block at 192 kHz leaves too little room for the whole replay at once.
    TapeEngine engine;
    const auto run = switchToModern (engine, 192000.0, 64);
    EXPECT_GT (firstHeardChunk (run, false), 0u);
    for (size_t k = 0; k < run.modernReplay.size(); ++k)
        EXPECT_LT (run.modernReplay[k], (std::uint64_t) tape::HistoryRing::length) << "chunk " << k;
}

TEST (TapeEngineCatchUp, TheCaughtUpModernPathHasTakenEveryStoredAndNewSampleOnce)
{
    forEachHeardRateCase (false,
                          [] (const RateCase&, TapeEngine&, const SwitchRun& run, size_t heard)
                          {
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
                          });
}

TEST (TapeEngineCatchUp, TheModernCrossfadeRunsItsCourseOnceThePathIsLevel)
{
    forEachHeardRateCase (false,
                          [] (const RateCase& c, TapeEngine&, const SwitchRun& run, size_t heard)
                          {
                              const int crossfade = (int) std::lround (0.03 * c.sampleRate);
                              const int ends = run.chunkStart[heard] + crossfade + 2 * c.chunkSize;
                              for (size_t k = 0; k < run.weight.size(); ++k)
                                  EXPECT_TRUE (run.chunkStart[k] < ends || run.weight[k] == 0.0f) << "chunk " << k;
                              EXPECT_EQ (run.weight.back(), 0.0f);
                              EXPECT_FALSE (run.vintageActive.back());
                          });
}

TEST (TapeEngineCatchUp, SwitchingBackBeforeModernIsHeardLeavesVintageBitForBit)
{
    expectABriefSwitchChangesNothing (192000.0, 48000, tape::TapeMode::vintage, 38400, tape::maxChunk, true);
}

TEST (TapeEngineCatchUp, AQualityChangeDuringTheModernCatchUpStartsItOver)
{
    TapeEngine engine;
    startEngine (engine, 192000.0, tape::TapeMode::vintage);
    TapeEngineProbe probe{ engine };

    auto audio = makeNoise (96000, 1.0f);
    const int chunk = tape::maxChunk, switchAt = 600 * chunk, qualityAt = switchAt + chunk;
    const auto run = runQualityChange (engine, audio, tape::TapeMode::modern, switchAt, qualityAt, 1,
                                       [&] { return probe.replayedModern(); });

    ASSERT_GE (run.heardAt, qualityAt);
    EXPECT_TRUE (probe.modernActive());
    EXPECT_EQ (run.sinceQuality, (std::uint64_t) (tape::HistoryRing::length + run.heardAt - qualityAt));
}

} // namespace
