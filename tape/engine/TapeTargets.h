#pragma once

#include "tape/engine/TapeSettings.h"

namespace tape
{

/** What one settings snapshot asks of the engine at a sample rate: the target of every smoother but the
    makeup gain, and the inputs the makeup gain is calibrated from (see MakeupCalibration). */
struct TapeTargets
{
    // Drive and saturation.
    float driveDb = 0.0f;         // Input plus the tape type's and the speed's drive offsets
    float inputGain = 1.0f;       // the drive as a gain
    float asymmetry = 0.0f;       // the effective asymmetry: the tape type's factor times Asymmetry
    float saturatorBlend = 0.0f;  // the tape type's share of the low-passed saturation residual
    float saturatorLowpassHz = 0; // the residual low-pass corner for the speed
    float offsetCompensation = 1; // the makeup gain with Auto Gain off: undoes the drive offsets
    bool autoGain = true;
    bool vintage = false;

    float emphasisAmount = 0.0f, emphasisCorner = 1.0f;
    float vintageWeight = 0.0f;
    float outputGain = 1.0f, mix = 1.0f, dryWobbleDepth = 1.0f;

    // Tone.
    float bumpGainDb = 0.0f, bumpFrequency = 1.0f, hfCutoff = 1.0f, hfBlend = 0.0f;

    // Movement and noise.
    float wow = 0.0f, flutter = 0.0f, drift = 0.0f, rateFactor = 1.0f, spreadSquared = 0.0f, hissLevel = 0.0f;
};

/** The tape machine's voicing: maps finite settings to the engine's targets at sampleRate. Out-of-range
    choice indices read as the nearest table row. Pure: reads nothing but its arguments. */
TapeTargets mapTapeSettings (const TapeSettings& settings, double sampleRate) noexcept;

/** The corner of the Modern saturator's residual low-pass for a tape speed. */
float saturatorLowpassFor (TapeSpeed speed) noexcept;

} // namespace tape
