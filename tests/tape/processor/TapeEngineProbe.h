#pragma once

#include "tape/processor/TapeEngine.h"

namespace tape
{

/** Reads the engine's ramps, path flags and history for tests; the targets themselves come from the
    pure mapTapeSettings. */
struct TapeEngineProbe
{
    const TapeEngine& engine;

    float inputGain() const { return engine.inputGain.getTargetValue(); }
    bool anyRamp() const
    {
        return engine.inputGain.isSmoothing() || engine.makeupGain.isSmoothing() || engine.outputGain.isSmoothing()
               || engine.bumpFrequency.isSmoothing() || engine.hfCutoff.isSmoothing()
               || engine.emphasisCorner.isSmoothing() || engine.hfBlend.isSmoothing()
               || engine.saturatorBlend.isSmoothing() || engine.asymmetryAmount.isSmoothing()
               || engine.mixAmount.isSmoothing() || engine.bumpGainDb.isSmoothing() || engine.hissLevel.isSmoothing()
               || engine.vintageWeight.isSmoothing() || engine.dryWobbleDepth.isSmoothing();
    }
    bool modernActive() const { return engine.modernActive; }
    bool vintageActive() const { return engine.vintageActive; }
    int historyFill() const { return engine.wetHistory.fillCount; }
    bool vintageCatchingUp() const { return engine.vintageCatchingUp; }
    float vintageWeight() const { return engine.vintageWeight.getCurrentValue(); }
};

} // namespace tape
