#include "tape/engine/TapeTargets.h"

#include "tape/dsp/DecibelGain.h"

#include <juce_core/juce_core.h>

namespace tape
{

namespace
{
struct TapeTypeVoicing
{
    float asymmetryFactor, driveOffsetDb, hissOffsetDb, saturatorBlend;
};

constexpr TapeTypeVoicing tapeTypes[] = {
    { 0.5f, -6.0f, -4.0f, 0.45f }, // Clean
    { 1.0f, 0.0f, 0.0f, 0.6f },    // Warm
    { 1.6f, 8.0f, 4.0f, 0.75f },   // Crushed
};

struct SpeedVoicing
{
    float driveOffsetDb, hissOffsetDb, saturatorLowpassHz, bumpGainPerUnitDb, bumpCentreHz, hfRangeLimitHz, hfFloorHz;
    double emphasisTimeConstant;
};

constexpr SpeedVoicing speeds[] = {
    { 0.0f, 0.0f, 3500.0f, 6.0f, 75.0f, 22000.0f, 7000.0f, 35.0e-6 },     // 15 ips
    { 0.0f, 3.0f, 2200.0f, 6.0f, 45.0f, 15000.0f, 3800.0f, 70.0e-6 },     // 7.5 ips
    { -1.5f, -3.0f, 5600.0f, 3.3f, 140.0f, 22000.0f, 11000.0f, 17.5e-6 }, // 30 ips
};

// The HF-loss range tops out a little below Nyquist at low rates.
constexpr float hfRangeShareOfRate = 0.46f;
// The HF-loss filter fades in over the first 5 % of HF Loss, the hiss over the first 4 % of Hiss.
constexpr float hfBlendRange = 0.05f;
constexpr float hissFadeInSlope = 25.0f;
// Hiss runs from -66 dB at its lowest setting up by 24 dB across the range.
constexpr float hissFloorDb = -66.0f, hissRangeDb = 24.0f;
// The dry follows the wobble fully from Mix 10 % up.
constexpr float dryWobbleSlope = 10.0f;

const TapeTypeVoicing& voicingFor (TapeType type) noexcept
{
    return tapeTypes[juce::jlimit (0, 2, (int) type)];
}

const SpeedVoicing& voicingFor (TapeSpeed speed) noexcept
{
    return speeds[juce::jlimit (0, 2, (int) speed)];
}
} // namespace

float saturatorLowpassFor (TapeSpeed speed) noexcept
{
    return voicingFor (speed).saturatorLowpassHz;
}

TapeTargets mapTapeSettings (const TapeSettings& s, double sampleRate) noexcept
{
    const auto& type = voicingFor (s.tapeTypeIndex);
    const auto& speed = voicingFor (s.speedIndex);
    const float driveOffset = type.driveOffsetDb + speed.driveOffsetDb;
    const float hissOffset = type.hissOffsetDb + speed.hissOffsetDb;

    TapeTargets t;
    t.driveDb = s.inputDb + driveOffset;
    t.inputGain = gainFromDecibels (t.driveDb);
    t.asymmetry = type.asymmetryFactor * s.asymmetry;
    t.saturatorBlend = type.saturatorBlend;
    t.saturatorLowpassHz = speed.saturatorLowpassHz;
    t.offsetCompensation = driveOffset == 0.0f ? 1.0f : gainFromDecibels (-driveOffset);
    t.autoGain = s.autoGain;
    t.vintage = s.modeIndex == TapeMode::vintage;

    t.emphasisAmount = juce::jlimit (0.0f, 1.0f, s.emphasis);
    t.emphasisCorner = (float) (1.0 / (juce::MathConstants<double>::twoPi * speed.emphasisTimeConstant));
    t.vintageWeight = t.vintage ? 1.0f : 0.0f;
    t.outputGain = gainFromDecibels (s.outputDb);
    t.mix = s.mix;
    t.dryWobbleDepth = juce::jlimit (0.0f, 1.0f, s.mix * dryWobbleSlope);

    t.bumpGainDb = s.headBump * speed.bumpGainPerUnitDb;
    t.bumpFrequency = speed.bumpCentreHz;

    // From the top of the range down to the speed's floor, geometrically.
    const float top = juce::jmin (speed.hfRangeLimitHz, hfRangeShareOfRate * (float) sampleRate);
    const float loss = juce::jlimit (0.0f, 1.0f, s.hfLoss);
    t.hfCutoff = top * std::pow (speed.hfFloorHz / top, loss);
    t.hfBlend = juce::jlimit (0.0f, 1.0f, s.hfLoss / hfBlendRange);

    t.wow = s.wow;
    t.flutter = s.flutter;
    t.drift = s.drift;
    t.rateFactor = std::pow (2.0f, (s.rate - 0.5f) * 2.0f); // 0.5 at rate 0, 1 at 0.5, 2 at 1
    t.spreadSquared = s.spread * s.spread;
    t.hissLevel = s.hiss > 0.0f ? gainFromDecibels (hissRangeDb * s.hiss + hissFloorDb + hissOffset)
                                      * juce::jmin (hissFadeInSlope * s.hiss, 1.0f)
                                : 0.0f;
    return t;
}

} // namespace tape
