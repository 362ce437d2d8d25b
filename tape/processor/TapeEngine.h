#pragma once

#include "tape/processor/AutomaticGain.h"
#include "tape/processor/CatchUpPace.h"
#include "tape/processor/EmphasisPair.h"
#include "tape/processor/HistoryRing.h"
#include "tape/processor/MakeupCalibration.h"
#include "tape/processor/ModernPath.h"
#include "tape/processor/PathFeed.h"
#include "tape/processor/TapeSettings.h"
#include "tape/processor/TapeTargets.h"
#include "tape/processor/VintagePath.h"
#include "tape/processor/WetFilterChain.h"
#include "tape/processor/WobbleMix.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace tape
{

/** The whole signal-processing state of the tape machine.

    Runs on the audio thread in chunks of at most 64 samples on one or two channels. Only prepare
    allocates; every later call is allocation- and lock-free. baseDelay, vintageMinimumQuality and
    wobbleDelayMs may be read from other threads (relaxed atomics).
*/
class TapeEngine
{
public:
    static constexpr int maxChunk = 64;

    void prepare (double newSampleRate);
    void reset() noexcept;
    void setQuality (int index) noexcept;
    int getLatencySamples() const noexcept;

    void setParameters (const TapeSettings& s, bool immediate) noexcept;
    void processBlock (juce::AudioBuffer<float>& buffer, int numChannels, int startSample, int numSamples) noexcept;

    int getQuality() const noexcept { return quality; }
    const TapeSettings& getSettings() const noexcept { return settings; }
    int getBaseDelay() const noexcept { return baseDelay.load (std::memory_order_relaxed); }
    int getVintageMinimumQuality() const noexcept { return vintageMinimumQuality.load (std::memory_order_relaxed); }
    float getWobbleDelayMs() const noexcept { return wobbleDelayMs.load (std::memory_order_relaxed); }

    /** Latency of the Modern or Vintage wet path at factor index k, in host samples (any thread). */
    int getModernLatency (int k) const noexcept { return modern.getLatencySamples (k); }
    int getVintageLatency (int k) const noexcept { return vintage.getLatencySamples (k); }

    /** Integration sub-steps the Vintage hysteresis has taken, and field updates it was given, over both
        channels since construction (priming replays included). Audio thread only: read between blocks. */
    std::uint64_t getHysteresisSubSteps() const noexcept { return vintage.getHysteresisSubSteps(); }
    std::uint64_t getHysteresisSteps() const noexcept { return vintage.getHysteresisSteps(); }

private:
    friend struct TapeEngineProbe; // tests read the path flags and the ramps through it
    friend struct AutoGainProbe;   // and the automatic gain correction through this one

    using Chunk = TapeChunk;

    void prepareSmoothers() noexcept;
    void applyTargets (const TapeTargets& targets, float makeup, bool immediate) noexcept;

    //==============================================================================
    // The chunk's stages, in the order of the signal.
    void setUpFilters (Chunk& chunk) noexcept;
    void applyInputGain (const juce::AudioBuffer<float>& buffer, int startSample, const Chunk& chunk) noexcept;
    void choosePaths (Chunk& chunk) noexcept;
    bool holdsCrossfadeForCatchUp (int numSamples) noexcept;
    bool holdsCrossfadeForModernCatchUp (int numSamples) noexcept;
    void primeStartingPaths (const Chunk& chunk) noexcept;
    void preparePace() noexcept;

    void saturate (const Chunk& chunk) noexcept;
    void runDryTwins (const Chunk& chunk) noexcept;
    // The wet filters in runs between automatic gain updates, then the wobble, hiss, dry and mix.
    void processSamples (juce::AudioBuffer<float>& buffer, int startSample, Chunk& chunk) noexcept;

    //==============================================================================
    // The crossfade of the two paths, and what a starting path is brought up to date from.
    void blendVintageInto (juce::AudioBuffer<float>& modernResult, const juce::AudioBuffer<float>& vintageResult,
                           int numChannels, int numSamples, bool modernRan) noexcept;
    PathFeed feed() noexcept;

    using Linear = LinearSmoother;
    using Multiplicative = MultiplicativeSmoother;

    double sampleRate = 48000.0;
    TapeSettings settings;
    int quality = -1;
    std::atomic<int> baseDelay{ 120 };

    // The Modern oversampler with its saturator and dry twin, and its catch-up.
    ModernPath modern;

    // The DC blocker, head bump, HF loss, makeup and correction, with their ramps.
    WetFilterChain wetFilters;

    juce::AudioBuffer<float> wetBuffer, dryBuffer, dryTwinBuffer;

    Multiplicative inputGain;
    Linear saturatorBlend, asymmetryAmount;

    Linear vintageWeight;
    // The emphasis before the saturation and the de-emphasis after it, with their ramps.
    EmphasisPair emphasis;

    // The Vintage oversampler with the hysteresis and its bias, its dry twin, and its catch-up.
    VintagePath vintage;
    juce::AudioBuffer<float> vintageWetBuffer, vintageDryTwinBuffer;
    float vintageWeights[maxChunk]{};
    std::atomic<int> vintageMinimumQuality{ 3 };

    bool modernActive = true, vintageActive = false;
    HistoryRing wetHistory, dryHistory;

    // A path that starts while the other plays replays its history a share per chunk, the crossfade held
    // until it is level with the input: the whole replay in one chunk would overrun that host block.
    CatchUpPace pace;
    juce::AudioBuffer<float> scratchBuffer;

    // Automatic gain: the detector measures `correction`, the flow glides `applied` towards it.
    AutomaticGain autoGain;

    MakeupCalibration makeupCalibration;

    // The wobble delay, hiss, the dry that follows it or the plain dry, the mix and the output gain.
    WobbleMix wobbleMix;
    std::atomic<float> wobbleDelayMs{ 0.0f };
};

} // namespace tape
