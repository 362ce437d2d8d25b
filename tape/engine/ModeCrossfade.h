#pragma once

#include "tape/engine/CatchUpPace.h"
#include "tape/dsp/HistoryRing.h"
#include "tape/engine/ModernPath.h"
#include "tape/engine/PathFeed.h"
#include "tape/dsp/Smoothers.h"
#include "tape/engine/TapeChunk.h"
#include "tape/engine/TapeSettings.h"
#include "tape/engine/TapeTargets.h"
#include "tape/engine/VintagePath.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>

namespace tape
{

/** The two saturation paths and the Mode crossfade between them: the Modern-to-Vintage weight and its
    samples in the chunk, the saturation controls, which paths run and which ran, and what a path that
    starts again is brought up to date from (the histories of the wet and dry input, the pace of a
    catch-up, the replay buffer).

    A path that starts while the other plays replays its history a share per chunk, the crossfade held
    until it is level with the input: the whole replay in one chunk would overrun that host block. Only
    prepare allocates; everything else is noexcept and safe on the audio thread. The Vintage minimum
    quality may be read from other threads (a relaxed atomic).
*/
class ModeCrossfade
{
public:
    void prepare (double newSampleRate);
    void reset() noexcept;

    /** Both paths' factors for a Quality index (the Vintage path at no less than its minimum). */
    void setQuality (int quality) noexcept;
    int getVintageMinimumQuality() const noexcept { return vintageMinimumQuality.load (std::memory_order_relaxed); }

    /** Latency of the wet path of a mode at its current factor, in host samples. */
    int getLatencySamples (TapeMode mode) const noexcept;
    int getModernLatency (int factorIndex) const noexcept { return modern.getLatencySamples (factorIndex); }
    int getVintageLatency (int factorIndex) const noexcept { return vintage.getLatencySamples (factorIndex); }

    std::uint64_t getHysteresisSubSteps() const noexcept { return vintage.getHysteresisSubSteps(); }
    std::uint64_t getHysteresisSteps() const noexcept { return vintage.getHysteresisSteps(); }

    /** The weight, the asymmetry, the saturator's blend and its low-pass corner: at once, or ramping. */
    void setTargets (const TapeTargets& targets, bool immediate) noexcept;

    /** Whether the crossfade ramps. */
    bool isMoving() const noexcept { return weight.isSmoothing(); }

    /** The chunk's saturation controls and weights, which paths run, the replays of those that start,
        and then the chunk's input into the histories. */
    void beginChunk (TapeChunk& chunk, const juce::AudioBuffer<float>& wetBuffer,
                     const juce::AudioBuffer<float>& dryBuffer) noexcept;

    /** The paths on the wet chunk, in place, crossfaded by the weights while both run. */
    void saturate (juce::AudioBuffer<float>& wetBuffer, const TapeChunk& chunk) noexcept;

    /** The dry through the running paths' twins into dryTwinBuffer, crossfaded the same way. */
    void runDryTwins (const juce::AudioBuffer<float>& dryBuffer, juce::AudioBuffer<float>& dryTwinBuffer,
                      const TapeChunk& chunk) noexcept;

private:
    friend struct TapeEngineProbe; // tests read the path flags, the history and the pace through it

    /** Which paths run in the chunk, and whether one of them catches up while the other plays. */
    struct PathPlan
    {
        bool modernNeeded = false, vintageNeeded = false, modernCatchesUp = false, vintageCatchesUp = false;
    };

    void followControls (TapeChunk& chunk) noexcept;
    void choosePaths (TapeChunk& chunk) noexcept;
    void holdWeightAt (float held, TapeChunk& chunk) noexcept;
    bool holdsForVintageCatchUp (int numSamples) noexcept;
    bool holdsForModernCatchUp (int numSamples) noexcept;
    void primeStartingPaths (const TapeChunk& chunk, const PathFeed& feed) noexcept;
    void blendVintageInto (juce::AudioBuffer<float>& modernResult, const juce::AudioBuffer<float>& vintageResult,
                           const TapeChunk& chunk) noexcept;

    double sampleRate = 48000.0;

    ModernPath modern;
    VintagePath vintage;
    std::atomic<int> vintageMinimumQuality{ 3 };

    LinearSmoother weight, asymmetryAmount, saturatorBlend;
    float lowpassHz = 0.0f;
    float weights[maxChunk]{};

    PathPlan plan;
    bool modernActive = true, vintageActive = false; // which paths ran in the previous chunk

    HistoryRing wetHistory, dryHistory;
    CatchUpPace pace;
    juce::AudioBuffer<float> vintageWetBuffer, vintageDryTwinBuffer, scratchBuffer;
};

} // namespace tape
