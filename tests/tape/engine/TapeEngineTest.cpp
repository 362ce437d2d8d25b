/*
 * Checks TapeEngine as a whole: its base delay and latency per rate and quality, the state left by
 * a reset or by repeated settings, and that Mix 0 is a pure delayed dry path. It also checks that
 * the output does not depend on the host block size, that mode switches crossfade without clicks,
 * that wet and dry line up, and how the engine handles mono, non-finite settings and denormals.
 * Tests read internal state through TapeEngineProbe. They drive processing through runEngine,
 * which never hands processBlock more than tape::maxChunk samples at once.
 */
#include "TapeEngineProbe.h"
#include "support/SineBuffers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using tape::TapeEngine;
using tape::TapeEngineProbe;
using tape::TapeSettings;

struct RateCase
{
    double sampleRate;
    // Expected getBaseDelay() in samples.
    int baseDelay;
    // Lowest quality index at which the Vintage path reaches its required internal rate.
    int vintageMinimum;
};

TEST (TapeEngine, BaseDelayAndVintageMinimumPerRate)
{
    // Each base delay is the rate divided by 400, rounded down where that is not whole (44100 /
    // 400 = 110.25 gives 110). Each Vintage minimum is the smallest quality q for which the rate
    // times 2^q is at least 705600. So 48000 needs 16x (q = 4), 96000 needs 8x (q = 3) and 705600
    // needs none.
    const RateCase cases[] = { { 44100.0, 110, 4 },  { 48000.0, 120, 4 },  { 88200.0, 220, 3 },  { 96000.0, 240, 3 },
                               { 192000.0, 480, 2 }, { 352800.0, 882, 1 }, { 705600.0, 1764, 0 } };

    for (const auto& c : cases)
    {
        TapeEngine engine;
        engine.prepare (c.sampleRate);
        EXPECT_EQ (engine.getBaseDelay(), c.baseDelay) << c.sampleRate;
        EXPECT_EQ (engine.getVintageMinimumQuality(), c.vintageMinimum) << c.sampleRate;
        // A freshly prepared engine starts at quality 0 and, before any settings are applied,
        // reports only the base delay as its latency.
        EXPECT_EQ (engine.getQuality(), 0);
        EXPECT_EQ (engine.getLatencySamples(), c.baseDelay);
    }
}

TEST (TapeEngine, QualityIsClampedAndLatencyFollowsTheMode)
{
    TapeEngine engine;
    engine.prepare (48000.0);

    engine.setQuality (7);
    // Out-of-range qualities are clamped into 0..4 rather than rejected.
    EXPECT_EQ (engine.getQuality(), 4);
    engine.setQuality (-3);
    EXPECT_EQ (engine.getQuality(), 0);

    for (int q = 0; q <= 4; ++q)
    {
        engine.setQuality (q);
        TapeSettings modern;
        engine.setParameters (modern, true);
        // 120 is the 48 kHz base delay from the table above; Modern's own latency follows the
        // chosen quality.
        EXPECT_EQ (engine.getLatencySamples(), engine.getModernLatency (q) + 120) << q;

        TapeSettings vintage;
        vintage.modeIndex = tape::TapeMode::vintage;
        engine.setParameters (vintage, true);
        // At 48 kHz the Vintage path always runs at 16x.
        EXPECT_EQ (engine.getLatencySamples(), engine.getVintageLatency (4) + 120) << q;
    }
}

TEST (TapeEngine, AfterResetModernIsActiveAndTheHistoryIsEmpty)
{
    TapeEngine engine;
    engine.prepare (48000.0);

    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    // One 64-sample block of silence is enough to put 64 samples into the wet history.
    engine.processBlock (buffer, 2, 0, 64);
    TapeEngineProbe probe{ engine };
    EXPECT_EQ (probe.historyFill(), 64);

    // reset() has to empty the history and make Modern the active path again.
    engine.reset();
    EXPECT_TRUE (probe.modernActive());
    EXPECT_FALSE (probe.vintageActive());
    EXPECT_EQ (probe.historyFill(), 0);
}

TEST (TapeEngine, SameSettingsTwiceStartNoRamp)
{
    TapeEngine engine;
    engine.prepare (48000.0);
    TapeEngineProbe probe{ engine };

    TapeSettings s;
    s.inputDb = 9.0f;
    s.mix = 0.5f;
    // Applying with true leaves no ramp running, and repeating identical values with false must
    // not start one; only a real change, such as 9 dB to 10 dB below, does.
    engine.setParameters (s, true);
    engine.setParameters (s, false);
    engine.setParameters (s, false);
    EXPECT_FALSE (probe.anyRamp());

    s.inputDb = 10.0f;
    engine.setParameters (s, false);
    EXPECT_TRUE (probe.anyRamp());
}

//==============================================================================
juce::AudioBuffer<float> makeSine (int numSamples, double sampleRate, double frequency, float level)
{
    return testing_tone::makeSineBuffer (numSamples, sampleRate, frequency, level, 0.5f);
}

// Splits each host block into calls of at most tape::maxChunk samples. With a chunk of 64, a
// 100-sample block becomes calls of 64 and 36, and a 17-sample block becomes a single call of 17.
void runEngine (TapeEngine& engine, juce::AudioBuffer<float>& audio, int blockSize)
{
    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        const int n = juce::jmin (blockSize, audio.getNumSamples() - start);

        for (int offset = 0; offset < n; offset += tape::maxChunk)
            engine.processBlock (audio, audio.getNumChannels(), start + offset,
                                 juce::jmin (tape::maxChunk, n - offset));
    }
}

// Wow and hiss are turned up to show that neither leaks into the dry path. ASSERT_EQ compares bit
// for bit, so each output must be exactly the input from latency samples earlier times the same
// gain. Samples before the latency are not checked.
TEST (TapeEngine, MixZeroIsTheInputDelayedByTheLatencyTimesTheOutputGain)
{
    for (const int quality : { 0, 2, 4 })
    {
        TapeEngine engine;
        engine.prepare (48000.0);
        engine.setQuality (quality);

        TapeSettings s;
        s.mix = 0.0f;
        s.outputDb = -6.0f;
        s.wow = 0.5f;
        s.hiss = 0.5f;
        engine.setParameters (s, true);

        const int latency = engine.getLatencySamples();
        auto input = makeSine (4096, 48000.0, 997.0, 0.8f);
        juce::AudioBuffer<float> output (input);
        runEngine (engine, output, 512);

        // -6 dB as a linear gain, about 0.501.
        const float gain = std::pow (10.0f, -6.0f / 20.0f);
        for (int c = 0; c < 2; ++c)
            for (int i = latency; i < 4096; ++i)
                ASSERT_EQ (output.getSample (c, i), input.getSample (c, i - latency) * gain)
                    << "quality " << quality << ", channel " << c << ", sample " << i;
    }
}

// Wobble, hiss and emphasis all carry state across calls. Every block size, down to one sample per
// call, must match a run in blocks of 64 to within 1e-6, so no state may depend on where the host
// splits the audio.
TEST (TapeEngine, OutputIsTheSameForEveryHostBlockSize)
{
    TapeSettings s;
    s.wow = 0.3f;
    s.flutter = 0.2f;
    s.drift = 0.2f;
    s.hiss = 0.3f;
    s.mix = 0.7f;
    s.emphasis = 0.5f;

    auto input = makeSine (6000, 48000.0, 220.0, 0.7f);
    juce::AudioBuffer<float> reference (input);
    {
        TapeEngine engine;
        engine.prepare (48000.0);
        engine.setQuality (2);
        engine.setParameters (s, true);
        runEngine (engine, reference, 64);
    }

    for (const int blockSize : { 1, 17, 100, 512 })
    {
        TapeEngine engine;
        engine.prepare (48000.0);
        engine.setQuality (2);
        engine.setParameters (s, true);
        juce::AudioBuffer<float> output (input);
        runEngine (engine, output, blockSize);

        float worst = 0.0f;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < output.getNumSamples(); ++i)
                worst = juce::jmax (worst, std::abs (output.getSample (c, i) - reference.getSample (c, i)));

        EXPECT_LT (worst, 1.0e-6f) << "block size " << blockSize;
    }
}

using testing_tone::largestStep;

TEST (TapeEngine, ModeSwitchesDoNotClickAndThePrimedPathCatchesUp)
{
    const double fs = 48000.0;
    auto input = makeSine (48000, fs, 110.0, 0.5f);

    TapeEngine switching, vintageAllAlong;
    for (auto* engine : { &switching, &vintageAllAlong })
    {
        engine->prepare (fs);
        engine->setQuality (2);
    }

    // Without Auto Gain, so the comparison sees the saturation paths and not the correction's memory.
    TapeSettings modern, vintage;
    modern.autoGain = false;
    vintage.autoGain = false;
    vintage.modeIndex = tape::TapeMode::vintage;
    switching.setParameters (modern, true);
    vintageAllAlong.setParameters (vintage, true);

    juce::AudioBuffer<float> out (input), reference (input);
    // Both switches fall on 64-sample block boundaries, at 94 * 64 = 6016 and 594 * 64 = 38016.
    const int switchAt = 94 * 64, backAt = 594 * 64;

    for (int start = 0; start < input.getNumSamples(); start += 64)
    {
        if (start == switchAt)
            switching.setParameters (vintage, false);
        if (start == backAt)
            switching.setParameters (modern, false);

        switching.processBlock (out, 2, start, 64);
        vintageAllAlong.processBlock (reference, 2, start, 64);
    }

    const float steady = largestStep (out, 0, 4000, switchAt);
    // The step allowed across each switch is 1.5 times the largest step of the settled Modern
    // output, plus 1e-3 of headroom.
    EXPECT_LT (largestStep (out, 0, switchAt, switchAt + 4000), steady * 1.5f + 1.0e-3f);
    EXPECT_LT (largestStep (out, 0, backAt, backAt + 4000), steady * 1.5f + 1.0e-3f);

    // Once the crossfade to Vintage is over and the DC blocker has settled on the Vintage path's own
    // offset, the primed path sounds like one that ran all along.
    float worst = 0.0f;
    // switchAt + 24000 is half a second after the switch. From there to the switch back, the
    // Vintage path primed from the history must agree with the engine that ran Vintage throughout
    // to within 1e-3.
    for (int i = switchAt + 24000; i < backAt; ++i)
        worst = juce::jmax (worst, std::abs (out.getSample (0, i) - reference.getSample (0, i)));
    EXPECT_LT (worst, 1.0e-3f);
}

// If wet and dry were offset by even a few samples, summing them at half mix would cancel near
// some frequency, and the level would fall below the average of the two. The 0.97 factor allows a
// 3 % shortfall at each of the four tones.
TEST (TapeEngine, WetAndDryAreAlignedSoHalfMixDoesNotComb)
{
    const double fs = 48000.0;

    auto levelAt = [fs] (float mix, double frequency)
    {
        TapeEngine engine;
        engine.prepare (fs);
        engine.setQuality (2);
        TapeSettings s;
        s.mix = mix;
        s.inputDb = -12.0f;
        s.autoGain = false;
        s.headBump = 0.0f;
        s.hfLoss = 0.0f;
        engine.setParameters (s, true);

        auto audio = makeSine (9600, fs, frequency, 0.1f);
        runEngine (engine, audio, 64);
        // Only the second half of the 9600 samples is measured, leaving the first 4800 for the
        // processing to settle.
        return audio.getRMSLevel (0, 4800, 4800);
    };

    for (const double frequency : { 200.0, 1000.0, 5000.0, 12000.0 })
    {
        const float wet = levelAt (1.0f, frequency);
        const float dry = levelAt (0.0f, frequency);
        const float half = levelAt (0.5f, frequency);
        EXPECT_GT (half, 0.97f * 0.5f * (wet + dry)) << frequency << " Hz";
    }
}

// Passing 1 as the channel count processes only channel 0. Channel 1 must come back bit for bit
// unchanged even with hiss at full, while channel 0 still carries signal.
TEST (TapeEngine, MonoProcessesOnlyTheFirstChannel)
{
    TapeEngine engine;
    engine.prepare (48000.0);
    TapeSettings s;
    s.hiss = 1.0f;
    engine.setParameters (s, true);

    auto audio = makeSine (2048, 48000.0, 440.0, 0.5f);
    juce::AudioBuffer<float> original (audio);

    for (int start = 0; start < 2048; start += 64)
        engine.processBlock (audio, 1, start, 64);

    for (int i = 0; i < 2048; ++i)
        ASSERT_EQ (audio.getSample (1, i), original.getSample (1, i));
    EXPECT_GT (audio.getRMSLevel (0, 1024, 1024), 0.1f);
}

} // namespace

namespace
{

// Each non-finite field is ignored on its own and keeps the value last applied, here an input of 7
// dB and the default mix. Processing afterwards must stay finite.
TEST (TapeEngine, NonFiniteSettingsKeepTheValuesLastApplied)
{
    TapeEngine engine;
    engine.prepare (48000.0);
    TapeEngineProbe probe{ engine };

    TapeSettings good;
    good.inputDb = 7.0f;
    engine.setParameters (good, true);
    const float gainBefore = probe.inputGain();

    const float nan = std::numeric_limits<float>::quiet_NaN();
    TapeSettings bad;
    bad.inputDb = nan;
    bad.asymmetry = std::numeric_limits<float>::infinity();
    bad.mix = nan;
    bad.outputDb = -std::numeric_limits<float>::infinity();
    engine.setParameters (bad, false);
    EXPECT_FLOAT_EQ (probe.inputGain(), gainBefore);
    EXPECT_FLOAT_EQ (engine.getSettings().inputDb, 7.0f);
    EXPECT_FLOAT_EQ (engine.getSettings().mix, good.mix);

    auto audio = makeSine (4096, 48000.0, 440.0, 0.5f);
    runEngine (engine, audio, 256);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (audio.getSample (c, i))) << c << ", " << i;
}

TEST (TapeEngine, FlushesDenormalsWhileItProcessesAndRestoresTheModeAfter)
{
    // The engine alone, outside the frame. At Mix 0 the output is the plain dry times the output gain:
    // a denormal input comes out as exactly 0 only while denormals are flushed.
    TapeEngine engine;
    engine.prepare (48000.0);
    TapeSettings s;
    s.mix = 0.0f;
    engine.setParameters (s, true);

    ASSERT_FALSE (juce::FloatVectorOperations::areDenormalsDisabled());
    // A thousand times the smallest denormal is still below the smallest normal float, so the
    // input stays a denormal.
    const float tiny = std::numeric_limits<float>::denorm_min() * 1000.0f;
    ASSERT_LT (tiny, std::numeric_limits<float>::min());

    juce::AudioBuffer<float> audio (2, 4096);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (audio.getWritePointer (c), tiny, 4096);
    runEngine (engine, audio, 64);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 4096; ++i)
            ASSERT_EQ (audio.getSample (c, i), 0.0f) << c << ", " << i;

    // Once processing ends, the engine has to leave the thread's floating-point mode as it found
    // it.
    EXPECT_FALSE (juce::FloatVectorOperations::areDenormalsDisabled());
}

} // namespace
