/*
 * Checks that mapTapeSettings turns user-facing TapeSettings into engine targets, and that
 * MakeupCalibration's gains match the estimate functions. Each test starts from default settings,
 * changes a few fields, maps them at a sample rate and compares the resulting fields. The tests
 * cover the tape type and speed tables, the HF Loss, Hiss and Rate edges, the clamping of
 * out-of-range enum values, the mix and mode fields, and whether the calibration's answers depend
 * on earlier calls.
 */
#include "tape/dsp/HysteresisState.h"
#include "tape/engine/MakeupCalibration.h"
#include "tape/dsp/ModernSaturator.h"
#include "tape/engine/TapeTargets.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using tape::TapeSettings;
using tape::TapeSpeed;
using tape::TapeType;

// One expected row per tape type and speed pair: the input gain in dB, the bump centre, the bump
// gain at full Head Bump, the HF cutoff at full HF Loss, the emphasis corner, the hiss level in dB
// at full Hiss, and the saturator blend.
struct MappingCase
{
    TapeType tapeType;
    TapeSpeed speed;
    float inputGainDb, bumpCentre, bumpGainAtFull, hfFloor, emphasisCorner, hissAtFullDb, blend;
};

TEST (TapeTargets, TapeTypeAndSpeedMapToTheirTargets)
{
    // Input 4 dB, Auto Gain off, Head Bump, HF Loss and Hiss at 100 %.
    const MappingCase cases[] = {
        { TapeType::clean, TapeSpeed::ips15, -2.0f, 75.0f, 6.0f, 7000.0f, 4547.28f, -46.0f, 0.45f },
        { TapeType::warm, TapeSpeed::ips15, 4.0f, 75.0f, 6.0f, 7000.0f, 4547.28f, -42.0f, 0.6f },
        { TapeType::crushed, TapeSpeed::ips15, 12.0f, 75.0f, 6.0f, 7000.0f, 4547.28f, -38.0f, 0.75f },
        { TapeType::warm, TapeSpeed::ips7_5, 4.0f, 45.0f, 6.0f, 3800.0f, 2273.64f, -39.0f, 0.6f },
        { TapeType::warm, TapeSpeed::ips30, 2.5f, 140.0f, 3.3f, 11000.0f, 9094.57f, -45.0f, 0.6f },
        { TapeType::crushed, TapeSpeed::ips30, 10.5f, 140.0f, 3.3f, 11000.0f, 9094.57f, -41.0f, 0.75f },
        { TapeType::clean, TapeSpeed::ips7_5, -2.0f, 45.0f, 6.0f, 3800.0f, 2273.64f, -43.0f, 0.45f },
    };

    // The rows show speed and type acting together. Against Warm at 15 ips, Clean is 6 dB lower
    // and Crushed 8 dB higher, and 30 ips takes 1.5 dB off (Warm 2.5 dB). The emphasis corner
    // doubles at each step from 7.5 to 15 to 30 ips.
    for (const auto& c : cases)
    {
        // Tags each failure with the row's enum values as integers, so the failing row can be
        // identified.
        SCOPED_TRACE (::testing::Message() << "type " << (int) c.tapeType << ", speed " << (int) c.speed);
        TapeSettings s;
        s.autoGain = false;
        s.tapeTypeIndex = c.tapeType;
        s.speedIndex = c.speed;
        s.headBump = 1.0f;
        s.hfLoss = 1.0f;
        s.hiss = 1.0f;
        const auto t = tape::mapTapeSettings (s, 48000.0);

        // inputGain is stored as a linear gain. Input stays at its 4 dB default, so Clean's -2 dB
        // is a -6 dB voicing offset, and the makeup check below expects +6 dB for it.
        EXPECT_NEAR (juce::Decibels::gainToDecibels (t.inputGain), c.inputGainDb, 1.0e-4f);
        // Without Auto Gain the makeup undoes the voicing's drive offset exactly.
        EXPECT_NEAR (juce::Decibels::gainToDecibels (tape::MakeupCalibration().makeupGainFor (t)), 4.0f - c.inputGainDb,
                     1.0e-4f);
        EXPECT_FLOAT_EQ (t.bumpFrequency, c.bumpCentre);
        EXPECT_FLOAT_EQ (t.bumpGainDb, c.bumpGainAtFull);
        // The HF cutoff and emphasis corner are compared with a tolerance because the expected
        // values are rounded.
        EXPECT_NEAR (t.hfCutoff, c.hfFloor, 0.05f);
        EXPECT_NEAR (t.emphasisCorner, c.emphasisCorner, 0.01f);
        EXPECT_NEAR (juce::Decibels::gainToDecibels (t.hissLevel), c.hissAtFullDb, 1.0e-4f);
        EXPECT_FLOAT_EQ (t.saturatorBlend, c.blend);
        // The lowpass is checked against saturatorLowpassFor for the same speed, not against a
        // literal.
        EXPECT_EQ (t.saturatorLowpassHz, tape::saturatorLowpassFor (c.speed));
    }
}

TEST (TapeTargets, HfLossHissAndRateEdges)
{
    TapeSettings s;
    s.hfLoss = 0.0f;
    s.hiss = 0.0f;
    auto t = tape::mapTapeSettings (s, 44100.0);
    EXPECT_NEAR (t.hfCutoff, 0.46f * 44100.0f, 0.01f); // 20286 Hz at 44.1 kHz
    // At zero HF Loss and zero Hiss, the blend and hiss level are exactly 0, not a small floor.
    EXPECT_EQ (t.hfBlend, 0.0f);
    EXPECT_EQ (t.hissLevel, 0.0f);

    s.hfLoss = 0.025f;
    s.hiss = 0.02f;
    t = tape::mapTapeSettings (s, 44100.0);
    // At 2.5 % HF Loss the blend is already halfway.
    EXPECT_FLOAT_EQ (t.hfBlend, 0.5f);
    // The hiss level in dB rises 24 dB across the knob from -66 dB. At 2 % that is 0.48 - 66 =
    // -65.52 dB, then halved. At 100 % it would reach -42 dB, which is the Warm 15 ips row above.
    EXPECT_NEAR (t.hissLevel, std::pow (10.0f, (24.0f * 0.02f - 66.0f) / 20.0f) * 0.5f, 1.0e-9f);

    s.rate = 0.0f;
    // Rate spans a factor of 0.5 at 0 up to 2 at full.
    EXPECT_FLOAT_EQ (tape::mapTapeSettings (s, 44100.0).rateFactor, 0.5f);
    s.rate = 1.0f;
    EXPECT_FLOAT_EQ (tape::mapTapeSettings (s, 44100.0).rateFactor, 2.0f);
}

TEST (TapeTargets, OutOfRangeChoicesReadAsTheNearestRow)
{
    TapeSettings s;
    // Speed choices are ordered 15, 7.5, 30 ips, so 17 reads as index 2 (30 ips, bump at 140 Hz),
    // and type -4 reads as Clean (blend 0.45).
    s.speedIndex = static_cast<TapeSpeed> (17);
    s.tapeTypeIndex = static_cast<TapeType> (-4);
    const auto t = tape::mapTapeSettings (s, 48000.0);
    EXPECT_FLOAT_EQ (t.bumpFrequency, 140.0f);
    EXPECT_FLOAT_EQ (t.saturatorBlend, 0.45f);
}

TEST (TapeTargets, MixSetsTheDryWobbleDepthAndModeTheWeight)
{
    TapeSettings s;
    s.mix = 0.05f;
    s.modeIndex = tape::TapeMode::vintage;
    const auto t = tape::mapTapeSettings (s, 48000.0);
    // A 5 % mix already gives a dry wobble depth of 0.5.
    EXPECT_FLOAT_EQ (t.dryWobbleDepth, 0.5f);
    // The Vintage weight's target is exactly 1 in Vintage mode.
    EXPECT_EQ (t.vintageWeight, 1.0f);
    EXPECT_TRUE (t.vintage);
    EXPECT_FLOAT_EQ (t.asymmetry, 0.15f); // Warm: a factor of 1
}

TEST (MakeupCalibration, MakeupGainsAreTheCalibrationsAtTheDefaultDrive)
{
    // The defaults: Input 4 dB on Warm tape at 15 ips, Asymmetry 15 %, Auto Gain on.
    tape::MakeupCalibration calibration;

    TapeSettings modern;
    // At the defaults, the Modern makeup is the same float that estimateModernMakeup gives for 4
    // dB drive, 15 % asymmetry and Warm's 0.6 blend.
    EXPECT_EQ (calibration.makeupGainFor (tape::mapTapeSettings (modern, 48000.0)),
               tape::estimateModernMakeup (4.0f, 0.15f, 3500.0f, 0.6f, 192));

    TapeSettings vintage;
    vintage.modeIndex = tape::TapeMode::vintage;
    const float vintageMakeup = calibration.makeupGainFor (tape::mapTapeSettings (vintage, 48000.0));
    // The vintage gain is measured at a linear drive of 10^(4/20), about 1.585, with the asymmetry
    // squared (0.0225), and scaled by the normalisation. The makeup must be its reciprocal.
    const double p = tape::measureVintageGain ((double) std::pow (10.0f, 4.0f / 20.0f), (double) (0.15f * 0.15f))
                     * (double) tape::getVintageNormalisation();
    EXPECT_FLOAT_EQ (vintageMakeup, (float) (1.0 / p));
    // Exact equality, so the calibration returns the estimate itself and not a value recomputed
    // some other way.
    EXPECT_EQ (vintageMakeup, tape::estimateVintageMakeup (4.0f, 0.15f));
    EXPECT_LT (vintageMakeup, 1.0f); // 4 dB of drive, only partly lost to saturation
}

TEST (MakeupCalibration, AnswersAsAFreshCalibrationAfterAnyHistory)
{
    // The cache only saves work: after any sequence of settings it answers what a fresh one would.
    tape::MakeupCalibration running;
    // The drives repeat 9 dB and return to 4 dB so that repeated and revisited settings are both
    // exercised. The modes alternate between Vintage and Modern, and Auto Gain is off only at
    // index 3.
    const float drives[] = { 4.0f, 9.0f, 9.0f, -3.0f, 4.0f };

    for (int i = 0; i < 5; ++i)
    {
        TapeSettings s;
        s.inputDb = drives[i];
        s.modeIndex = i % 2 == 0 ? tape::TapeMode::vintage : tape::TapeMode::modern;
        s.autoGain = i != 3;
        const auto t = tape::mapTapeSettings (s, 96000.0);
        // Each answer from the long-lived instance must equal that of a newly built one for the
        // same targets.
        EXPECT_EQ (running.makeupGainFor (t), tape::MakeupCalibration().makeupGainFor (t)) << i;
    }
}

} // namespace
