/*
 * Gives tests a read-only view of a TapeEngine's private state: smoothed controls, path flags,
 * history fill, catch-up state, the pace object and replay counters. It holds only a reference, so
 * each call reads the engine's state at that moment.
 */
#pragma once

#include "tape/processor/TapeEngine.h"

namespace tape
{

/** Reads the engine's ramps, path flags and history for tests; the targets themselves come from the
    pure mapTapeSettings. */
struct TapeEngineProbe
{
    // A reference, so the probe must not outlive the engine it reads.
    const TapeEngine& engine;

    // Returns the ramp's target, not its current value, so it shows the settled gain while a ramp
    // is still moving.
    float inputGain() const { return engine.inputGain.getTargetValue(); }
    // True while any of these smoothed controls is still moving, across the input gain, the wet
    // filters, emphasis, wobble mix, the saturator and the Vintage weight.
    bool anyRamp() const
    {
        const auto& wet = engine.wetFilters.controls;
        const auto& mix = engine.wobbleMix.controls;
        return engine.inputGain.isSmoothing() || wet.makeupGain.isSmoothing() || mix.outputGain.isSmoothing()
               || wet.bumpFrequency.isSmoothing() || wet.hfCutoff.isSmoothing()
               || engine.emphasis.controls.emphasisCorner.isSmoothing() || wet.hfBlend.isSmoothing()
               || engine.saturatorBlend.isSmoothing() || engine.asymmetryAmount.isSmoothing()
               || mix.mixAmount.isSmoothing() || wet.bumpGainDb.isSmoothing() || mix.hissLevel.isSmoothing()
               || engine.vintageWeight.isSmoothing() || mix.dryWobbleDepth.isSmoothing();
    }
    bool modernActive() const { return engine.modernActive; }
    bool vintageActive() const { return engine.vintageActive; }
    int historyFill() const { return engine.wetHistory.fillCount; }
    bool vintageCatchingUp() const { return engine.vintage.isCatchingUp(); }
    bool modernCatchingUp() const { return engine.modern.isCatchingUp(); }
    const CatchUpPace& pace() const { return engine.pace; }

    // Samples replayed through each path and dry twin since construction.
    std::uint64_t replayedModern() const { return engine.modern.getReplayed(); }
    std::uint64_t replayedModernTwin() const { return engine.modern.getReplayedTwin(); }
    std::uint64_t replayedVintage() const { return engine.vintage.getReplayed(); }
    std::uint64_t replayedVintageTwin() const { return engine.vintage.getReplayedTwin(); }
    // Returns the current value, unlike inputGain, so it shows where the crossfade stands after
    // the last block.
    float vintageWeight() const { return engine.vintageWeight.getCurrentValue(); }
};

} // namespace tape
