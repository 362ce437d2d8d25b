/*
 * Tests tape hiss on silent input. A hiss of zero must output exact zeros and hold the noise
 * generator still, so resuming continues the same stream. Full hiss must land near a level set by
 * tape type and speed. Reset must restart the same sequence, and a one-channel run must carry only
 * the left channel's hiss. Each test feeds silence through runSilence in 64-sample chunks and
 * compares the collected output exactly or by mean power.
 */
#include "tape/engine/TapeEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using tape::TapeEngine;
using tape::TapeSettings;

constexpr double fs = 48000.0;

/** Runs the engine on silence in chunks of 64 and appends both channels' output. */
void runSilence (TapeEngine& engine, int numSamples, std::vector<float>& left, std::vector<float>& right,
                 int numChannels = 2)
{
    // Two channels even when numChannels is 1, so reading channel 1 stays valid; clearing each
    // chunk means any channel the engine leaves alone reads as zeros.
    juce::AudioBuffer<float> chunk (2, 64);

    // Runs whole chunks, so numSamples is rounded up to a multiple of 64: 9600 gives exactly 150
    // chunks.
    for (int done = 0; done < numSamples; done += 64)
    {
        chunk.clear();
        engine.processBlock (chunk, numChannels, 0, 64);
        left.insert (left.end(), chunk.getReadPointer (0), chunk.getReadPointer (0) + 64);
        right.insert (right.end(), chunk.getReadPointer (1), chunk.getReadPointer (1) + 64);
    }
}

double powerDb (const std::vector<float>& left, const std::vector<float>& right)
{
    double sum = 0.0;
    for (size_t i = 0; i < left.size(); ++i)
        sum += (double) left[i] * left[i] + (double) right[i] * right[i];
    // Mean power over both channels in dB: a sum of 2.0 over 1000 samples per channel gives
    // 10·log10(0.001) = -30 dB; all-zero input gives minus infinity.
    return 10.0 * std::log10 (sum / (2.0 * (double) left.size()));
}

TapeSettings withHiss (float hiss)
{
    TapeSettings s;
    s.hiss = hiss;
    return s;
}

TEST (TapeEngineHiss, HissZeroAddsNothingAndHoldsTheGeneratorStill)
{
    TapeEngine paused, continuous;
    paused.prepare (fs);
    continuous.prepare (fs);
    paused.setParameters (withHiss (0.5f), true);
    continuous.setParameters (withHiss (0.5f), true);

    std::vector<float> pausedL, pausedR, continuousL, continuousR;
    runSilence (paused, 9600, pausedL, pausedR);

    std::vector<float> silentL, silentR;
    paused.setParameters (withHiss (0.0f), true);
    runSilence (paused, 48000, silentL, silentR);
    for (size_t i = 0; i < silentL.size(); ++i)
    {
        ASSERT_EQ (silentL[i], 0.0f) << i;
        ASSERT_EQ (silentR[i], 0.0f) << i;
    }

    paused.setParameters (withHiss (0.5f), true);
    runSilence (paused, 9600, pausedL, pausedR);

    // Resumed where it stopped: the same stream as a run that never paused.
    runSilence (continuous, 19200, continuousL, continuousR);
    // Both ran 19200 hissing samples, so equality shows the 48000 silent samples advanced no
    // generator state.
    EXPECT_EQ (pausedL, continuousL);
    EXPECT_EQ (pausedR, continuousR);
}

TEST (TapeEngineHiss, FullHissHasItsCalibratedLevel)
{
    struct Case
    {
        int tapeType, speed;
        double expectedDb;
    };

    // -42 dB at 100 % for Warm at 15 ips, moved by the tape type's and the speed's offsets.
    const Case cases[] = { { 1, 0, -42.0 }, { 0, 0, -46.0 }, { 2, 0, -38.0 },
                           { 1, 1, -39.0 }, { 1, 2, -45.0 }, { 2, 2, -41.0 } };

    for (const auto& c : cases)
    {
        TapeEngine engine;
        engine.prepare (fs);
        auto s = withHiss (1.0f);
        s.tapeTypeIndex = static_cast<tape::TapeType> (c.tapeType);
        s.speedIndex = static_cast<tape::TapeSpeed> (c.speed);
        engine.setParameters (s, true);

        std::vector<float> left, right;
        // 30 s at 48 kHz is 1,440,000 samples per channel, checked within 2 dB of each case's
        // level.
        runSilence (engine, (int) (fs * 30.0), left, right);
        EXPECT_NEAR (powerDb (left, right), c.expectedDb, 2.0) << "type " << c.tapeType << " speed " << c.speed;
    }
}

TEST (TapeEngineHiss, IsDeterministicAfterReset)
{
    TapeEngine engine;
    engine.prepare (fs);
    engine.setParameters (withHiss (0.7f), true);

    std::vector<float> l1, r1, l2, r2;
    runSilence (engine, 24000, l1, r1);
    engine.reset();
    runSilence (engine, 24000, l2, r2);

    // Equal streams mean reset puts the generator back where prepare and setParameters left it.
    EXPECT_EQ (l1, l2);
    EXPECT_EQ (r1, r2);
}

TEST (TapeEngineHiss, MonoGetsTheLeftChannelsHissOnly)
{
    TapeEngine mono, stereo;
    mono.prepare (fs);
    stereo.prepare (fs);
    mono.setParameters (withHiss (0.7f), true);
    stereo.setParameters (withHiss (0.7f), true);

    std::vector<float> monoL, monoR, stereoL, stereoR;
    runSilence (mono, 9600, monoL, monoR, 1);
    runSilence (stereo, 9600, stereoL, stereoR);

    EXPECT_EQ (monoL, stereoL);
    // Only one channel is passed, so channel 1 keeps the zeros from clear().
    for (const float x : monoR)
        ASSERT_EQ (x, 0.0f);
}

} // namespace
