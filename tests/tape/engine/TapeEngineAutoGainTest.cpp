#include "tape/engine/TapeEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace tape
{
/** Reads the engine's automatic gain correction for tests. */
struct AutoGainProbe
{
    const TapeEngine& engine;

    float correction() const { return engine.autoGain.getCorrection(); }
    float applied() const { return engine.autoGain.getApplied(); }
};
} // namespace tape

namespace
{
using tape::AutoGainProbe;
using tape::TapeEngine;
using tape::TapeSettings;

constexpr double fs = 48000.0;
constexpr double pi = juce::MathConstants<double>::pi;

/** A stereo tone source that keeps its phase across calls. */
struct Tone
{
    double frequency;
    float amplitude;
    long position = 0;

    void fill (juce::AudioBuffer<float>& buffer)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i, ++position)
        {
            const auto x = (float) (amplitude * std::sin (2.0 * pi * frequency * (double) position / fs));
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, x);
        }
    }
};

/** Runs the engine the way the processor does: settings once per host block of 512, chunks of 64.
    Calls watch after every chunk. Returns the output of channel 0. */
std::vector<float> run (TapeEngine& engine, const TapeSettings& settings, Tone& tone, double seconds,
                        const std::function<void()>& watch = {})
{
    std::vector<float> out;
    juce::AudioBuffer<float> block (2, 512);

    for (int b = 0; b < (int) (seconds * fs / 512.0); ++b)
    {
        tone.fill (block);
        engine.setParameters (settings, false);

        for (int start = 0; start < 512; start += 64)
        {
            engine.processBlock (block, 2, start, 64);
            if (watch)
                watch();
        }

        out.insert (out.end(), block.getReadPointer (0), block.getReadPointer (0) + 512);
    }

    return out;
}

double rmsDb (const std::vector<float>& x, size_t start, size_t end)
{
    double sum = 0.0;
    for (size_t i = start; i < end; ++i)
        sum += (double) x[i] * x[i];
    return 10.0 * std::log10 (sum / (double) (end - start));
}

TapeSettings plainSettings (int mode)
{
    TapeSettings s;
    s.modeIndex = static_cast<tape::TapeMode> (mode);
    s.headBump = 0.0f;
    s.hfLoss = 0.0f;
    return s;
}

TEST (TapeEngineAutoGain, OutputLoudnessFollowsAnInputSweep)
{
    for (const int mode : { 0, 1 })
    {
        TapeEngine engine;
        engine.prepare (fs);
        engine.setQuality (2);

        auto s = plainSettings (mode);
        s.inputDb = -12.0f;
        engine.setParameters (s, true);

        Tone tone{ 1000.0, 0.25f };
        const double inputDb = 20.0 * std::log10 (0.25 / std::sqrt (2.0));
        double lowest = 1000.0, highest = -1000.0;

        for (float input = -12.0f; input <= 24.0f; input += 6.0f)
        {
            s.inputDb = input;
            const auto out = run (engine, s, tone, 2.0);
            const double level = rmsDb (out, out.size() - 24000, out.size());
            EXPECT_NEAR (level, inputDb, 1.0) << "mode " << mode << " Input " << input << " dB";
            lowest = std::min (lowest, level);
            highest = std::max (highest, level);
        }

        EXPECT_LT (highest - lowest, 1.5) << "mode " << mode;
    }
}

TEST (TapeEngineAutoGain, CorrectionIsLimitedByModeAndEmphasis)
{
    // A loud bass tone driven 24 dB into the tape is squashed far below the level the makeup was
    // estimated for, so the measured correction asks for more than the limit allows.
    struct Case
    {
        int mode;
        float emphasis;
        float limit;
    };

    for (const auto& c : { Case{ 0, 0.0f, 2.0f }, Case{ 1, 0.0f, 4.0f }, Case{ 0, 1.0f, 4.0f } })
    {
        TapeEngine engine;
        engine.prepare (fs);
        engine.setQuality (2);
        auto s = plainSettings (c.mode);
        s.inputDb = 24.0f;
        s.emphasis = c.emphasis;
        engine.setParameters (s, true);

        AutoGainProbe probe{ engine };
        float highest = 0.0f, lowest = 10.0f;
        Tone tone{ 100.0, 2.0f };
        run (engine, s, tone, 2.0,
             [&]
             {
                 highest = std::max (highest, probe.applied());
                 lowest = std::min (lowest, probe.applied());
             });

        EXPECT_GE (probe.correction(), c.limit) << c.mode << " " << c.emphasis;
        EXPECT_LE (highest, c.limit) << c.mode << " " << c.emphasis;
        EXPECT_NEAR (probe.applied(), c.limit, 1.0e-3f) << c.mode << " " << c.emphasis;
        EXPECT_GE (lowest, 0.25f);
    }
}

TEST (TapeEngineAutoGain, SilenceFreezesTheCorrection)
{
    TapeEngine engine;
    engine.prepare (fs);
    engine.setQuality (2);
    auto s = plainSettings (0);
    s.inputDb = 24.0f;
    engine.setParameters (s, true);

    AutoGainProbe probe{ engine };
    Tone tone{ 1000.0, 1.0f };
    run (engine, s, tone, 2.0);
    const float correction = probe.correction();
    ASSERT_GT (correction, 1.2f);

    // While the tails die away the ratio barely moves; then the measurement stands still.
    Tone silence{ 1000.0, 0.0f };
    run (engine, s, silence, 1.5);
    const float frozen = probe.correction();
    EXPECT_NEAR (frozen, correction, 0.01f * correction);

    run (engine, s, silence, 3.0);
    EXPECT_EQ (probe.correction(), frozen);
    EXPECT_NEAR (probe.applied(), frozen, 1.0e-3f * frozen);
}

TEST (TapeEngineAutoGain, TurningItOffGlidesBackThenMatchesARunThatNeverHadIt)
{
    struct Case
    {
        double frequency;
        float amplitude;
        bool fromAbove; // the correction left over is above unity (else below)
    };

    // Bass squashed by 24 dB of drive wants more gain; a quiet treble tone at that drive wants less.
    for (const auto& c : { Case{ 100.0, 1.0f, true }, Case{ 10000.0, 0.25f, false } })
    {
        TapeEngine wasOn, neverOn;
        auto on = plainSettings (0);
        on.inputDb = 24.0f;
        auto off = on;
        off.autoGain = false;

        for (auto* engine : { &wasOn, &neverOn })
        {
            engine->prepare (fs);
            engine->setQuality (2);
        }
        wasOn.setParameters (on, true);
        neverOn.setParameters (off, true);

        Tone toneA{ c.frequency, c.amplitude }, toneB{ c.frequency, c.amplitude };
        run (wasOn, on, toneA, 1.0);
        run (neverOn, off, toneB, 1.0);

        AutoGainProbe probe{ wasOn };
        ASSERT_GT (std::abs (probe.applied() - 1.0f), 0.3f) << c.frequency;
        ASSERT_EQ (probe.applied() > 1.0f, c.fromAbove) << c.frequency;

        // After the switch the correction decays towards unity with a 0.05 s time constant.
        std::vector<float> glide;
        const auto a = run (wasOn, off, toneA, 1.5, [&] { glide.push_back (probe.applied()); });
        const auto b = run (neverOn, off, toneB, 1.5);

        const float start = glide.front() - 1.0f;
        const size_t chunksPerTimeConstant = (size_t) (0.05 * fs / 64.0);
        EXPECT_NEAR ((glide[chunksPerTimeConstant] - 1.0f) / start, std::exp (-1.0f), 0.05f) << c.frequency;
        for (size_t i = 1; i < glide.size(); ++i)
            ASSERT_LE (std::abs (glide[i] - 1.0f), std::abs (glide[i - 1] - 1.0f)) << c.frequency << " " << i;
        EXPECT_EQ (probe.applied(), 1.0f) << c.frequency;

        // Once at unity it is no longer applied at all: the output is that of a run without it.
        float worst = 0.0f;
        for (size_t i = (size_t) (1.0 * fs); i < a.size(); ++i)
            worst = std::max (worst, std::abs (a[i] - b[i]));
        EXPECT_EQ (worst, 0.0f) << c.frequency;
    }
}

} // namespace
