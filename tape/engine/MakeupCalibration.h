#pragma once

#include "tape/engine/TapeTargets.h"

namespace tape
{

/** The static makeup gain that automatic gain correction starts from: the calibration of the active
    saturation model for the targets' drive, asymmetry and colour, or the drive-offset compensation with
    Auto Gain off.

    Both calibrations cost a few hundred model steps, so each is run again only when its inputs change
    (compared exactly: a NaN always re-estimates); the Vintage one only while Vintage is chosen.
    Audio thread; noexcept, no allocation. A fresh calibration answers as the pure calibrations would.
*/
class MakeupCalibration
{
public:
    float makeupGainFor (const TapeTargets& targets) noexcept;

private:
    // Inputs the makeup gains were last estimated for; a change in any member re-estimates.
    struct ModernMakeupKey
    {
        float driveDb = -1000.0f, asymmetry = -1.0f, lowpassHz = -1.0f, blend = -1.0f;
    } modernMakeupKey;
    float modernMakeup = 1.0f;

    struct VintageMakeupKey
    {
        float driveDb = -1000.0f, asymmetry = -1.0f;
    } vintageMakeupKey;
    float vintageMakeup = 1.0f;
};

} // namespace tape
