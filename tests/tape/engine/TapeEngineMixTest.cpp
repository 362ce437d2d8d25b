// Changes while running: the dry half of the mix in Vintage (leaving 100 % and ramping to and from 0 keep
// the dry whole), and the tape speed and type, which glide to where a run that had them all along is.

#include "tape/engine/TapeEngine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using tape::TapeEngine;
using tape::TapeSettings;

constexpr int chunk = tape::maxChunk;

juce::AudioBuffer<float> makeTwoTones (int numSamples, double sampleRate)
{
    juce::AudioBuffer<float> buffer (2, numSamples);

    for (int i = 0; i < numSamples; ++i)
        for (int c = 0; c < 2; ++c)
        {
            const double t = i / sampleRate;
            const double w = juce::MathConstants<double>::twoPi * t;
            buffer.setSample (c, i, (float) (0.4 * std::sin (180.0 * w + c) + 0.1 * std::sin (3100.0 * w)));
        }

    return buffer;
}

TapeSettings vintageAtMix (float mix)
{
    TapeSettings s;
    s.modeIndex = tape::TapeMode::vintage;
    s.autoGain = false; // the comparison sees the mix, not the correction's memory
    s.mix = mix;
    return s;
}

/** Runs the engine at 4x in whole chunks, applying `later` (not immediate) before chunk `changeAt`. */
juce::AudioBuffer<float> runWithChange (double sampleRate, const TapeSettings& first, const TapeSettings& later,
                                        int changeAt, int numSamples)
{
    TapeEngine engine;
    engine.prepare (sampleRate);
    engine.setQuality (2);
    engine.setParameters (first, true);

    auto audio = makeTwoTones (numSamples, sampleRate);

    for (int start = 0, index = 0; start < numSamples; start += chunk, ++index)
    {
        if (index == changeAt)
            engine.setParameters (later, false);

        engine.processBlock (audio, 2, start, juce::jmin (chunk, numSamples - start));
    }

    return audio;
}

float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int start, int end)
{
    float worst = 0.0f;
    for (int c = 0; c < 2; ++c)
        for (int i = start; i < end; ++i)
            worst = juce::jmax (worst, std::abs (a.getSample (c, i) - b.getSample (c, i)));
    return worst;
}

float largestStep (const juce::AudioBuffer<float>& buffer, int start, int end)
{
    float worst = 0.0f;
    for (int c = 0; c < 2; ++c)
        for (int i = juce::jmax (1, start); i < end; ++i)
            worst = juce::jmax (worst, std::abs (buffer.getSample (c, i) - buffer.getSample (c, i - 1)));
    return worst;
}

struct LeaveCase
{
    double sampleRate;
    float newMix;
};

TEST (TapeEngineMix, LeavingOneHundredPercentInVintageBringsTheDryInAtOnce)
{
    // Mix at 100 % for a second, then automation moves it down. A run whose Mix sat a hair below 100 %
    // all along had its dry running the whole time: the two must agree from the first sample of the ramp,
    // with no stretch where the dry is missing.
    const LeaveCase cases[] = { { 48000.0, 0.0f }, { 48000.0, 0.7f }, { 96000.0, 0.0f }, { 44100.0, 0.7f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << c.sampleRate << " Hz, Mix to " << c.newMix);
        const int changeAt = (int) c.sampleRate / chunk;
        const int numSamples = (changeAt + 80) * chunk;

        const auto leaving =
            runWithChange (c.sampleRate, vintageAtMix (1.0f), vintageAtMix (c.newMix), changeAt, numSamples);
        const auto reference =
            runWithChange (c.sampleRate, vintageAtMix (0.9999f), vintageAtMix (c.newMix), changeAt, numSamples);

        const int from = changeAt * chunk;
        EXPECT_LT (largestDifference (leaving, reference, from, numSamples), 1.0e-3f);
    }
}

TEST (TapeEngineMix, RampingToAndFromZeroInVintageDoesNotClick)
{
    // 0 % (the plain dry) to 100 % and back, and 100 % to 0 % and back: every transition is as smooth as
    // the steady signal on either side.
    const double fs = 48000.0;
    const int second = (int) fs / chunk;

    for (const float start : { 0.0f, 1.0f })
    {
        SCOPED_TRACE (::testing::Message() << "starting at Mix " << start);
        const float other = 1.0f - start;

        TapeEngine engine;
        engine.prepare (fs);
        engine.setQuality (2);
        engine.setParameters (vintageAtMix (start), true);

        const int numSamples = 3 * second * chunk;
        auto audio = makeTwoTones (numSamples, fs);

        for (int index = 0; index * chunk < numSamples; ++index)
        {
            if (index == second)
                engine.setParameters (vintageAtMix (other), false);
            if (index == 2 * second)
                engine.setParameters (vintageAtMix (start), false);

            engine.processBlock (audio, 2, index * chunk, chunk);
        }

        // Settled stretches at either Mix, and the half seconds after each change.
        const int half = second * chunk / 2;
        const float steady = juce::jmax (largestStep (audio, half, 2 * half), largestStep (audio, 3 * half, 4 * half));
        EXPECT_LT (largestStep (audio, 2 * half, 3 * half), steady * 1.1f);
        EXPECT_LT (largestStep (audio, 4 * half, 5 * half), steady * 1.1f);

        // Never much quieter than the quieter of the two settled levels on the way, and back where it
        // started at the end.
        const float startLevel = audio.getRMSLevel (0, half, half);
        const float otherLevel = audio.getRMSLevel (0, 3 * half, half);
        EXPECT_NEAR (audio.getRMSLevel (0, numSamples - half, half), startLevel, 0.02f * startLevel);

        for (int from = 2 * half; from + 256 <= numSamples; from += 256)
            ASSERT_GT (audio.getRMSLevel (0, from, 256), 0.8f * juce::jmin (startLevel, otherLevel))
                << "at sample " << from;
    }
}

struct VoicingCase
{
    tape::TapeMode mode;
    tape::TapeSpeed speed;
    tape::TapeType tapeType;
};

TEST (TapeEngineMix, SpeedAndTapeTypeChangesGlideToWhereTheyWouldHaveBeen)
{
    const double fs = 48000.0;
    const int changeAt = (int) (0.5 * fs) / chunk;
    const int numSamples = (changeAt + (int) fs / chunk) * chunk;
    const VoicingCase cases[] = {
        { tape::TapeMode::modern, tape::TapeSpeed::ips7_5, tape::TapeType::warm },
        { tape::TapeMode::modern, tape::TapeSpeed::ips30, tape::TapeType::crushed },
        { tape::TapeMode::vintage, tape::TapeSpeed::ips30, tape::TapeType::warm },
        { tape::TapeMode::vintage, tape::TapeSpeed::ips15, tape::TapeType::clean },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message()
                      << "mode " << (int) c.mode << ", speed " << (int) c.speed << ", type " << (int) c.tapeType);
        TapeSettings before;
        before.modeIndex = c.mode;
        before.autoGain = false;
        before.headBump = 0.6f;
        before.emphasis = 0.5f;
        TapeSettings after = before;
        after.speedIndex = c.speed;
        after.tapeTypeIndex = c.tapeType;

        const auto changing = runWithChange (fs, before, after, changeAt, numSamples);
        const auto allAlong = runWithChange (fs, after, after, 0, numSamples);

        const int from = changeAt * chunk;
        const float steady =
            juce::jmax (largestStep (changing, from / 2, from), largestStep (allAlong, from, numSamples));
        EXPECT_LT (largestStep (changing, from, from + 4800), steady * 1.5f);
        EXPECT_LT (largestDifference (changing, allAlong, from + 24000, numSamples), 2.0e-3f);
    }
}

} // namespace
