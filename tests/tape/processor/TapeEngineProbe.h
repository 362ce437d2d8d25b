#pragma once

#include "tape/processor/TapeEngine.h"

namespace tape
{

/** Reads the engine's smoothed targets and path flags for tests. */
struct TapeEngineProbe
{
    const TapeEngine& engine;

    float inputGain() const { return engine.inputGain.getTargetValue(); }
    float makeupGain() const { return engine.makeupGain.getTargetValue(); }
    float outputGain() const { return engine.outputGain.getTargetValue(); }
    float bumpFrequency() const { return engine.bumpFrequency.getTargetValue(); }
    float bumpGainDb() const { return engine.bumpGainDb.getTargetValue(); }
    float hfCutoff() const { return engine.hfCutoff.getTargetValue(); }
    float hfBlend() const { return engine.hfBlend.getTargetValue(); }
    float emphasisCorner() const { return engine.emphasisCorner.getTargetValue(); }
    float saturatorBlend() const { return engine.saturatorBlend.getTargetValue(); }
    float asymmetry() const { return engine.asymmetryAmount.getTargetValue(); }
    float hissLevel() const { return engine.hissLevel.getTargetValue(); }
    float rateFactor() const { return engine.rateFactor.getTargetValue(); }
    float plainDryBlend() const { return engine.plainDryBlend.getCurrentValue(); }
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
};

} // namespace tape
