/*
 * Holds a reference to a TapeEngine so tests can read its smoother states, the crossfade's path
 * flags, the wet history fill and the catch-up and replay counters without changing anything. Each
 * accessor reads the engine's live state at the moment of the call, so one probe can be queried
 * again after more processing or a reset.
 */
#pragma once

#include "tape/engine/TapeEngine.h"

namespace tape
{

/** Reads the engine's ramps, path flags and history for tests; the targets themselves come from the
    pure mapTapeSettings. */
struct TapeEngineProbe
{
    const TapeEngine& engine;

    float inputGain() const { return engine.inputGain.getTargetValue(); }
    // True while any of the seven smoothers or ramps named here is still moving; false means none
    // of them has a glide in progress.
    bool anyRamp() const
    {
        const auto& crossfade = engine.crossfade;
        return engine.inputGain.isSmoothing() || engine.emphasis.isRamping() || crossfade.weight.isSmoothing()
               || crossfade.saturatorBlend.isSmoothing() || crossfade.asymmetryAmount.isSmoothing()
               || engine.wetFilters.isRamping() || engine.wobbleMix.isRamping();
    }
    bool modernActive() const { return engine.crossfade.modernActive; }
    bool vintageActive() const { return engine.crossfade.vintageActive; }
    int historyFill() const { return engine.crossfade.wetHistory.fillCount; }
    bool vintageCatchingUp() const { return engine.crossfade.vintage.isCatchingUp(); }
    bool modernCatchingUp() const { return engine.crossfade.modern.isCatchingUp(); }
    const CatchUpPace& pace() const { return engine.crossfade.pace; }

    // Samples replayed through each path and dry twin since construction.
    std::uint64_t replayedModern() const { return engine.crossfade.modern.getReplayed(); }
    std::uint64_t replayedModernTwin() const { return engine.crossfade.modern.getReplayedTwin(); }
    std::uint64_t replayedVintage() const { return engine.crossfade.vintage.getReplayed(); }
    std::uint64_t replayedVintageTwin() const { return engine.crossfade.vintage.getReplayedTwin(); }
    // Returns the weight's current value rather than its target, so it shows how far a mode
    // crossfade has got.
    float vintageWeight() const { return engine.crossfade.weight.getCurrentValue(); }
};

} // namespace tape
