#include "TapeEngineProbe.h"

#include "tests/support/ToneMeasures.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <vector>

namespace
{
using namespace tape;
using namespace testing_tone;

/** No movement, no hiss, no tone shaping: only the saturation colours the signal. */
TapeSettings bareSettings (int mode)
{
    TapeSettings s;
    s.modeIndex = static_cast<tape::TapeMode> (mode);
    s.autoGain = false;
    s.headBump = 0.0f;
    s.hfLoss = 0.0f;
    return s;
}

/** Runs both channels of a mono signal through the engine in chunks of 64; returns channel 0. */
std::vector<float> run (TapeEngine& engine, const std::vector<float>& input)
{
    juce::AudioBuffer<float> buffer (2, (int) input.size());
    for (int c = 0; c < 2; ++c)
        buffer.copyFrom (c, 0, input.data(), (int) input.size());

    for (int start = 0; start < buffer.getNumSamples(); start += tape::maxChunk)
        engine.processBlock (buffer, 2, start, juce::jmin (tape::maxChunk, buffer.getNumSamples() - start));

    return { buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples() };
}

std::vector<float> runSteady (const TapeSettings& s, int quality, double sampleRate, const std::vector<float>& input)
{
    TapeEngine engine;
    engine.prepare (sampleRate);
    engine.setQuality (quality);
    engine.setParameters (s, true);
    return run (engine, input);
}

/** Power of the FFT bins that are neither a harmonic below Nyquist nor DC, relative to the total, in dB.
    The fundamental sits on an odd bin, so no folded harmonic lands on a true one. */
double aliasingDb (const std::vector<float>& x, int start, int fundamentalBin)
{
    constexpr int order = 14, size = 1 << order;
    juce::dsp::FFT fft (order);
    juce::dsp::WindowingFunction<float> window ((size_t) size, juce::dsp::WindowingFunction<float>::hann, false);

    std::vector<float> data (2 * (size_t) size, 0.0f);
    std::copy (x.begin() + start, x.begin() + start + size, data.begin());
    window.multiplyWithWindowingTable (data.data(), (size_t) size);
    fft.performFrequencyOnlyForwardTransform (data.data());

    double harmonic = 0.0, rest = 0.0;
    for (int bin = 0; bin <= size / 2; ++bin)
    {
        const double power = (double) data[(size_t) bin] * data[(size_t) bin];
        const int nearest = (int) std::lround ((double) bin / fundamentalBin) * fundamentalBin;
        const bool onHarmonic = std::abs (bin - nearest) <= 4;
        (onHarmonic ? harmonic : rest) += power;
    }

    return 10.0 * std::log10 (rest / (harmonic + rest));
}
} // namespace

TEST (TapeEngineSaturation, SixteenTimesOversamplingAliasesLessThanOff)
{
    constexpr double fs = 48000.0;
    constexpr int bin = 2389; // 6999 Hz on a 16384-point transform
    const auto input = sine (bin * fs / 16384.0, fs, 8192 + 16384, 0.5);

    auto s = bareSettings (0);
    s.tapeTypeIndex = tape::TapeType::crushed; // Crushed, driven hard
    s.inputDb = 12.0f;

    const double off = aliasingDb (runSteady (s, 0, fs, input), 8192, bin);
    const double x16 = aliasingDb (runSteady (s, 4, fs, input), 8192, bin);
    const double x4 = aliasingDb (runSteady (s, 2, fs, input), 8192, bin);

    EXPECT_GT (off, -60.0); // the bright sine really does fold back at the host rate
    EXPECT_LT (x16, off - 20.0) << "off " << off << " dB, 16x " << x16 << " dB";
    EXPECT_LT (x4, off) << "off " << off << " dB, 4x " << x4 << " dB";
}

TEST (TapeEngineSaturation, HardDrivenBrightInputStaysFinite)
{
    // Not bounded (the residual above the low-pass corner passes), but always a number.
    const auto input = sine (15000.0, 48000.0, 9600, 1.0);

    for (const int mode : { 0, 1 })
        for (const int quality : { 0, 4 })
        {
            auto s = bareSettings (mode);
            s.tapeTypeIndex = tape::TapeType::crushed;
            s.inputDb = 24.0f;
            s.asymmetry = 1.0f;
            const auto out = runSteady (s, quality, 48000.0, input);

            for (const float y : out)
                ASSERT_TRUE (std::isfinite (y)) << "mode " << mode << ", quality " << quality;
        }
}

TEST (TapeEngineSaturation, VintageAtTheDefaultDriveComesBackAtTheProbeLevel)
{
    // With the calibrated makeup a 0.25 sine leaves the Vintage path at the level it came in at.
    constexpr double fs = 48000.0;
    const auto input = sine (1000.0, fs, 24000, 0.25);

    auto s = bareSettings (1);
    s.autoGain = true;
    TapeEngine engine;
    engine.prepare (fs);
    engine.setParameters (s, true);
    const auto out = run (engine, input);

    const double levelDb = 20.0 * std::log10 (rms (out, 4800) / rms (input, 4800));
    EXPECT_NEAR (levelDb, 0.0, 0.5);
}

TEST (TapeEngineSaturation, VintageSoundsTheSameAtEveryQuality)
{
    // The hysteresis always runs at 705 kHz or more: at 96 kHz, Quality Off already runs it at 8x.
    constexpr double fs = 96000.0;
    const auto input = sine (440.0, fs, 19200, 0.5);
    const auto s = bareSettings (1);

    const double reference = rms (runSteady (s, 4, fs, input), 9600);
    for (const int quality : { 0, 1, 2, 3 })
    {
        TapeEngine engine;
        engine.prepare (fs);
        engine.setQuality (quality);
        engine.setParameters (s, true);
        EXPECT_EQ (engine.getLatencySamples() - engine.getBaseDelay(),
                   engine.getVintageLatency (juce::jmax (quality, 3)));
        const double level = rms (run (engine, input), 9600);
        EXPECT_NEAR (20.0 * std::log10 (level / reference), 0.0, 0.05) << quality;
    }
}

TEST (TapeEngineSaturation, ModeSwitchesCrossfadeWithoutAClick)
{
    constexpr double fs = 48000.0;
    const auto input = sine (110.0, fs, 38400, 0.5);
    const int toVintage = 12800, toModern = 25600; // chunk boundaries

    TapeEngine engine;
    engine.prepare (fs);
    engine.setQuality (2);
    TapeSettings modern, vintage;
    vintage.modeIndex = tape::TapeMode::vintage;
    engine.setParameters (modern, true);

    juce::AudioBuffer<float> buffer (1, (int) input.size());
    buffer.copyFrom (0, 0, input.data(), (int) input.size());

    for (int start = 0; start < buffer.getNumSamples(); start += tape::maxChunk)
    {
        if (start == toVintage)
            engine.setParameters (vintage, false);
        if (start == toModern)
            engine.setParameters (modern, false);

        engine.processBlock (buffer, 1, start, tape::maxChunk);
    }

    const std::vector<float> out (buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples());
    const auto stepIn = [&] (int from, int to)
    {
        return largestStep ({ out.begin() + from, out.begin() + to });
    };
    const double steadyModern = stepIn (4000, toVintage);
    const double steadyVintage = stepIn (toVintage + 4000, toModern);

    EXPECT_LT (stepIn (toVintage - 64, toVintage + 4000), 1.2 * juce::jmax (steadyModern, steadyVintage));
    EXPECT_LT (stepIn (toModern - 64, toModern + 4000), 1.2 * juce::jmax (steadyModern, steadyVintage));
}

TEST (TapeEngineSaturation, HysteresisSubStepsAreCountedForTheVintagePath)
{
    constexpr double fs = 48000.0;
    auto s = bareSettings (1);
    TapeEngine engine;
    engine.prepare (fs);
    engine.setParameters (s, true);

    // A quiet tone at 16x moves the field by far less than a quarter unit per sample: at most one sub-step
    // each (none where the field repeats, as in the silence ahead of the oversampler's latency).
    const auto quiet = sine (440.0, fs, 4800, 0.05);
    const auto subStepsBefore = engine.getHysteresisSubSteps();
    const auto stepsBefore = engine.getHysteresisSteps();
    run (engine, quiet);
    const auto quietSubSteps = engine.getHysteresisSubSteps() - subStepsBefore;
    const auto quietSteps = engine.getHysteresisSteps() - stepsBefore;
    EXPECT_EQ (quietSteps, 2u * 4800u * 16u);
    EXPECT_LE (quietSubSteps, quietSteps);
    EXPECT_GT (quietSubSteps, quietSteps * 99 / 100);

    // A hot, bright input takes several per sample.
    s.inputDb = 24.0f;
    engine.setParameters (s, true);
    const auto hot = sine (9000.0, fs, 4800, 1.0);
    const auto hotBefore = engine.getHysteresisSubSteps();
    const auto hotStepsBefore = engine.getHysteresisSteps();
    run (engine, hot);
    const double perStep =
        (double) (engine.getHysteresisSubSteps() - hotBefore) / (double) (engine.getHysteresisSteps() - hotStepsBefore);
    EXPECT_GT (perStep, 2.0);
    EXPECT_LE (perStep, 64.0);

    // Modern leaves the counter alone.
    auto m = bareSettings (0);
    TapeEngine modern;
    modern.prepare (fs);
    modern.setParameters (m, true);
    run (modern, hot);
    EXPECT_EQ (modern.getHysteresisSubSteps(), 0u);
}
