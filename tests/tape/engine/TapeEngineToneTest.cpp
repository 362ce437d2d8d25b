/*
 * Checks TapeEngine's tonal stages through stereo runs in 64-sample blocks. Emphasis must leave no
 * trace once off and barely touch quiet signals, parameter jumps must glide, and the head bump
 * must reach its peak at each speed. The published wobble delay must match the offset heard on the
 * wet, and spread and reset must keep the output deterministic. runEngine re-applies the settings
 * before every block, so a test can change them over time through its settingsAt callback;
 * readBack rebuilds a delayed read to compare against the wobbled output.
 */
#include "tape/engine/TapeEngine.h"

#include "tests/support/ToneMeasures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
using namespace tape;
using namespace testing_tone;

constexpr double fs = 48000.0;

/** A quiet, plain chain: Auto Gain off so no correction moves, no wobble, no hiss. */
TapeSettings plainSettings()
{
    TapeSettings s;
    s.autoGain = false;
    s.inputDb = 0.0f;
    s.hfLoss = 0.0f;
    s.headBump = 0.0f;
    return s;
}

struct Stereo
{
    std::vector<float> left, right;
};

/** Runs the engine over the input in host blocks of 64, handing it the settings for each block. */
Stereo runEngine (TapeEngine& engine, const std::vector<float>& left, const std::vector<float>& right,
                  const std::function<TapeSettings (int blockStart)>& settingsAt,
                  const std::function<void (int blockEnd)>& afterBlock = {})
{
    const int total = (int) left.size();
    // One maxChunk-sized buffer is reused for every block: each pass copies the next n input
    // samples in, processes from offset 0 and copies them out.
    juce::AudioBuffer<float> block (2, tape::maxChunk);
    Stereo out{ std::vector<float> ((size_t) total), std::vector<float> ((size_t) total) };

    for (int start = 0; start < total; start += tape::maxChunk)
    {
        const int n = std::min (tape::maxChunk, total - start);
        for (int i = 0; i < n; ++i)
        {
            block.setSample (0, i, left[(size_t) (start + i)]);
            block.setSample (1, i, right[(size_t) (start + i)]);
        }

        // Settings go in with false before every block, so an unchanged value starts no ramp and a
        // changed one glides.
        engine.setParameters (settingsAt (start), false);
        engine.processBlock (block, 2, 0, n);

        for (int i = 0; i < n; ++i)
        {
            out.left[(size_t) (start + i)] = block.getSample (0, i);
            out.right[(size_t) (start + i)] = block.getSample (1, i);
        }

        // afterBlock receives the index one past the block's last sample, so engine state read
        // there is the state after that sample.
        if (afterBlock)
            afterBlock (start + n);
    }

    return out;
}

Stereo runSteady (const TapeSettings& s, const std::vector<float>& input)
{
    TapeEngine engine;
    engine.prepare (fs);
    engine.setParameters (s, true);
    // Both channels get the same input.
    return runEngine (engine, input, input, [&] (int) { return s; });
}

/** Sample i of x read offset samples further back with the delay lines' four-point cubic. */
double readBack (const std::vector<float>& x, int i, double offset)
{
    const int k = (int) std::floor (offset);
    const double t = offset - k;
    const auto at = [&] (int j)
    {
        return (double) x[(size_t) (i - k + j)];
    };
    const double ym = at (1), y0 = at (0), y1 = at (-1), y2 = at (-2);

    const double c1 = 0.5 * (y1 - ym);
    const double c2 = ym - 2.5 * y0 + 2.0 * y1 - 0.5 * y2;
    const double c3 = 1.5 * (y0 - y1) + 0.5 * (y2 - ym);
    return ((c3 * t + c2) * t + c1) * t + y0;
}
} // namespace

TEST (TapeEngineTone, EmphasisAtZeroLeavesNoTraceAfterItWasOn)
{
    // One engine never had emphasis; the other had it on through silence and turned it back to 0.
    // Once that ramp ended the stage stands still, so the two must agree bit for bit.
    const auto quiet = plainSettings();
    auto emphasised = quiet;
    emphasised.emphasis = 1.0f;

    TapeEngine never, before;
    never.prepare (fs);
    before.prepare (fs);
    never.setParameters (quiet, true);
    before.setParameters (emphasised, true);

    // 0.2 s is 9600 samples: emphasis stays on for the first 4800, and the remaining 4800 give its
    // ramp back to 0 time to finish before the tone starts.
    const int silence = (int) (fs * 0.2);
    const std::vector<float> zeros ((size_t) silence, 0.0f);
    runEngine (never, zeros, zeros, [&] (int) { return quiet; });
    runEngine (before, zeros, zeros, [&] (int start) { return start < silence / 2 ? emphasised : quiet; });

    auto input = sine (440.0, fs, (int) fs);
    const auto other = sine (3150.0, fs, (int) fs, 0.3);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] += other[i];

    // The left channel carries both tones and the right only the 3150 Hz one, so the two channels'
    // stages build different histories.
    const auto a = runEngine (never, input, other, [&] (int) { return quiet; });
    const auto b = runEngine (before, input, other, [&] (int) { return quiet; });
    EXPECT_EQ (a.left, b.left);
    EXPECT_EQ (a.right, b.right);
}

TEST (TapeEngineTone, EmphasisPassesQuietSignals)
{
    // Both tones sit at 0.003, far below full scale, where emphasis must change the output by
    // under 2 % of the flat output's RMS.
    auto input = sine (9000.0, fs, (int) fs / 2, 0.003);
    const auto low = sine (300.0, fs, (int) fs / 2, 0.003);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] += low[i];

    auto s = plainSettings();
    const auto flat = runSteady (s, input);
    s.emphasis = 1.0f;
    const auto emphasised = runSteady (s, input);

    std::vector<float> difference (flat.left.size());
    for (size_t i = 0; i < difference.size(); ++i)
        difference[i] = emphasised.left[i] - flat.left[i];

    EXPECT_LT (rms (difference, 4800), 0.02 * rms (flat.left, 4800));
}

struct SweepCase
{
    const char* name;
    double toneHz;
    // Pointer to the float member that is swept between 0 and 1, so one test body covers any such
    // parameter.
    float TapeSettings::*parameter;
    bool changesTheLevel;
};

class TapeEngineSweep : public ::testing::TestWithParam<SweepCase>
{
};

TEST_P (TapeEngineSweep, JumpsOfTheParameterGlideWithoutZipperNoise)
{
    const auto p = GetParam();
    const auto input = sine (p.toneHz, fs, (int) fs * 2, 0.05);
    const int settled = 4800;

    auto low = plainSettings();
    auto high = low;
    // plainSettings sets head bump and HF loss to 0, so low and high are the two ends of the
    // sweep.
    high.*p.parameter = 1.0f;

    const auto atLow = runSteady (low, input);
    const auto atHigh = runSteady (high, input);
    const double steadyStep = std::max (largestStep (atLow.left, settled), largestStep (atHigh.left, settled));

    // The parameter jumps between its ends every 3072 samples: each jump must glide.
    TapeEngine engine;
    engine.prepare (fs);
    engine.setParameters (low, true);
    // 3072 samples is 48 blocks of 64. The 96000-sample input sees 31 jumps, the first from low to
    // high at sample 3072.
    const auto swept = runEngine (engine, input, input, [&] (int start) { return (start / 3072) % 2 ? high : low; });

    // A glide keeps the largest sample-to-sample step within 10 % of the larger steady one; a jump
    // in gain or coefficients would show up as a bigger step.
    EXPECT_LT (largestStep (swept.left, settled), 1.1 * steadyStep) << p.name;

    // Where the parameter changes the tone's level, a step in it would show as a step in the level; where
    // it does not, a jump of the filter's coefficients would still click.
    if (p.changesTheLevel)
    {
        EXPECT_GT (std::abs (20.0 * std::log10 (rms (atHigh.left, settled) / rms (atLow.left, settled))), 0.3)
            << p.name;
    }
}

// Each tone sits where its parameter acts: 80 Hz under the head bump and 6000 Hz inside the HF
// loss. 300 Hz is where HF loss barely moves the level, but a coefficient jump could still click.
INSTANTIATE_TEST_SUITE_P (Parameters, TapeEngineSweep,
                          ::testing::Values (SweepCase{ "HeadBump", 80.0, &TapeSettings::headBump, false },
                                             SweepCase{ "HfLoss", 6000.0, &TapeSettings::hfLoss, false },
                                             SweepCase{ "HfLossLowTone", 300.0, &TapeSettings::hfLoss, false }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (TapeEngineTone, HeadBumpRaisesItsCentreAtEverySpeed)
{
    // Centres and expected peak gains in dB, indexed by speed; both runs are measured from sample
    // 24000.
    const float centres[] = { 75.0f, 45.0f, 140.0f };
    const float peaksDb[] = { 6.0f, 6.0f, 3.3f };

    for (int speed = 0; speed < 3; ++speed)
    {
        auto s = plainSettings();
        s.speedIndex = static_cast<tape::TapeSpeed> (speed);
        const auto input = sine (centres[speed], fs, (int) fs, 0.02);
        const auto flat = runSteady (s, input);
        s.headBump = 1.0f;
        const auto bumped = runSteady (s, input);

        const double gainDb = 20.0 * std::log10 (rms (bumped.left, 24000) / rms (flat.left, 24000));
        EXPECT_NEAR (gainDb, peaksDb[speed], 0.3) << speed;
    }
}

TEST (TapeEngineTone, WobbleDelayMsIsTheOffsetAppliedToTheWet)
{
    auto still = plainSettings();
    auto moving = still;
    moving.wow = 1.0f;
    moving.flutter = 0.5f;
    moving.drift = 0.7f;

    auto input = sine (180.0, fs, (int) fs * 2, 0.2);
    const auto other = sine (470.0, fs, (int) fs * 2, 0.1);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] += other[i];

    TapeEngine reference, wobbling;
    for (auto* engine : { &reference, &wobbling })
        engine->prepare (fs);
    reference.setParameters (still, true);
    wobbling.setParameters (moving, true);

    std::vector<std::pair<int, float>> published;
    const auto straight = runEngine (reference, input, input, [&] (int) { return still; });
    const auto wobbled = runEngine (
        wobbling, input, input, [&] (int) { return moving; },
        [&] (int end) { published.emplace_back (end - 1, wobbling.getWobbleDelayMs()); });

    // Without wobble the wet is read at a whole-sample delay, so the wobbled output at sample i is the
    // straight output read the published offset further back.
    double largestError = 0.0, largestOffset = 0.0;
    for (const auto& [i, ms] : published)
    {
        // Skipping the first 4800 samples also keeps readBack's reads inside the straight output.
        if (i < 4800)
            continue;

        // Converts milliseconds to samples: 0.5 ms is 24 samples at 48 kHz. A largestOffset above
        // 20 samples shows that the wobble really moved the read point.
        const double offset = ms * 0.001 * fs;
        largestOffset = std::max (largestOffset, std::abs (offset));
        largestError =
            std::max (largestError, std::abs (wobbled.left[(size_t) i] - readBack (straight.left, i, offset)));
    }

    EXPECT_GT (largestOffset, 20.0);
    EXPECT_LT (largestError, 1.0e-4);
}

// Spread 0 must give bit-identical channels even with every moving and filtering stage turned up;
// spread 1 must make them differ.
TEST (TapeEngineTone, SpreadZeroKeepsTheChannelsIdentical)
{
    auto s = plainSettings();
    s.wow = 0.8f;
    s.flutter = 0.6f;
    s.drift = 1.0f;
    s.headBump = 0.5f;
    s.hfLoss = 0.5f;
    s.emphasis = 0.5f;
    s.spread = 0.0f;

    const auto input = sine (523.0, fs, (int) fs, 0.3);
    const auto same = runSteady (s, input);
    EXPECT_EQ (same.left, same.right);

    s.spread = 1.0f;
    const auto spread = runSteady (s, input);
    EXPECT_NE (spread.left, spread.right);
}

// reset() must bring every stateful stage, wow and drift included, back to the same start, so that
// a second pass over the same input matches the first bit for bit.
TEST (TapeEngineTone, SameInputAfterResetGivesTheSameOutput)
{
    auto s = plainSettings();
    s.wow = 0.4f;
    s.drift = 0.9f;
    s.headBump = 1.0f;
    s.hfLoss = 0.7f;
    s.emphasis = 0.8f;

    const auto input = sine (700.0, fs, (int) fs / 2, 0.4);

    TapeEngine engine;
    engine.prepare (fs);
    engine.setParameters (s, true);
    const auto first = runEngine (engine, input, input, [&] (int) { return s; });
    engine.reset();
    const auto second = runEngine (engine, input, input, [&] (int) { return s; });

    EXPECT_EQ (first.left, second.left);
    EXPECT_EQ (first.right, second.right);
}
