/*
 * Picks the makeup gain for the targets and keeps both calibrations cached by their exact inputs.
 * The Modern estimate is refreshed on every call whose inputs differ, whatever the mode; the
 * Vintage one only while Vintage is chosen.
 */
#include "tape/engine/MakeupCalibration.h"

#include "tape/dsp/HysteresisState.h"
#include "tape/dsp/ModernSaturator.h"

namespace tape
{

float MakeupCalibration::makeupGainFor (const TapeTargets& t) noexcept
{
    const ModernMakeupKey modernKey{ t.driveDb, t.asymmetry, t.saturatorLowpassHz, t.saturatorBlend };

    // Exact float equality: a NaN member never matches, so it re-estimates every call.
    if (! (modernKey.driveDb == modernMakeupKey.driveDb && modernKey.asymmetry == modernMakeupKey.asymmetry
           && modernKey.lowpassHz == modernMakeupKey.lowpassHz && modernKey.blend == modernMakeupKey.blend))
    {
        modernMakeupKey = modernKey;
        modernMakeup = estimateModernMakeup (t.driveDb, t.asymmetry, t.saturatorLowpassHz, t.saturatorBlend,
                                             modernMakeupProbePeriod);
    }

    if (t.vintage && ! (t.driveDb == vintageMakeupKey.driveDb && t.asymmetry == vintageMakeupKey.asymmetry))
    {
        vintageMakeupKey = { t.driveDb, t.asymmetry };
        vintageMakeup = estimateVintageMakeup (t.driveDb, t.asymmetry);
    }

    // Both caches are still refreshed above, so turning Auto Gain back on needs no new estimate.
    if (! t.autoGain)
        return t.offsetCompensation;

    return t.vintage ? vintageMakeup : modernMakeup;
}

} // namespace tape
