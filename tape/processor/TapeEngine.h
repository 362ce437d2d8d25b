#pragma once

#include "tape/processor/AutomaticGain.h"
#include "tape/processor/CatchUpPace.h"
#include "tape/processor/EmphasisPair.h"
#include "tape/processor/HistoryRing.h"
#include "tape/processor/HysteresisState.h"
#include "tape/processor/MakeupCalibration.h"
#include "tape/processor/ModernSaturator.h"
#include "tape/processor/SwitchableOversampler.h"
#include "tape/processor/TapeSettings.h"
#include "tape/processor/TapeTargets.h"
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
    int getModernLatency (int k) const noexcept { return modernOversampler.getLatencySamples (k); }
    int getVintageLatency (int k) const noexcept { return vintageOversampler.getLatencySamples (k); }

    /** Integration sub-steps the Vintage hysteresis has taken, and field updates it was given, over both
        channels since construction (priming replays included). Audio thread only: read between blocks. */
    std::uint64_t getHysteresisSubSteps() const noexcept
    {
        return hysteresis[0].getSubStepCount() + hysteresis[1].getSubStepCount();
    }
    std::uint64_t getHysteresisSteps() const noexcept
    {
        return hysteresis[0].getStepCount() + hysteresis[1].getStepCount();
    }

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
    void restartVintagePath (float bias, int numSamples) noexcept;
    void catchUpVintage (const Chunk& chunk) noexcept;
    void startVintagePath (const Chunk& chunk) noexcept;
    void replayVintageShare (int share, int fromChunk) noexcept;
    void restartModernPath() noexcept;
    void catchUpModern (const Chunk& chunk) noexcept;
    void startModernPath (const Chunk& chunk) noexcept;
    void replayModernShare (const Chunk& chunk, int share, int fromChunk) noexcept;
    void preparePace() noexcept;

    void saturate (const Chunk& chunk) noexcept;
    void runDryTwins (const Chunk& chunk) noexcept;
    // The wet filters in runs between automatic gain updates, then the wobble, hiss, dry and mix.
    void processSamples (juce::AudioBuffer<float>& buffer, int startSample, Chunk& chunk) noexcept;

    //==============================================================================
    // The saturation paths and the stages that keep state in the engine.
    void redesignSaturatorLowpass (float cutoffHz) noexcept;
    void processModern (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples, float au,
                        float blend) noexcept;
    void seedHysteresis (float bias) noexcept;
    void processVintage (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples, float bias) noexcept;
    void blendVintageInto (juce::AudioBuffer<float>& modern, const juce::AudioBuffer<float>& vintage, int numChannels,
                           int numSamples, bool modernRan) noexcept;

    void primeModernPath (float au, float blend, int fromNewest, int count) noexcept;
    void primeModernDryTwin (int fromNewest, int count) noexcept;
    void primeVintagePath (int fromNewest, int count) noexcept;
    void primeVintageDryTwin (int fromNewest, int count) noexcept;
    template <typename PathFunction>
    void replay (const HistoryRing& ring, int numChannels, int fromNewest, int count, PathFunction&& path) noexcept;

    using Linear = LinearSmoother;
    using Multiplicative = MultiplicativeSmoother;

    double sampleRate = 48000.0;
    TapeSettings settings;
    int quality = -1;
    std::atomic<int> baseDelay{ 120 };

    SwitchableOversampler modernOversampler, modernDryOversampler;
    ModernSaturator modernSaturator; // the residual low-pass and the previous inputs

    // The DC blocker, head bump, HF loss, makeup and correction, with their ramps.
    WetFilterChain wetFilters;

    juce::AudioBuffer<float> wetBuffer, dryBuffer, dryTwinBuffer;

    Multiplicative inputGain;
    Linear saturatorBlend, asymmetryAmount;

    Linear vintageWeight;
    // The emphasis before the saturation and the de-emphasis after it, with their ramps.
    EmphasisPair emphasis;

    SwitchableOversampler vintageOversampler, vintageDryOversampler;
    juce::AudioBuffer<float> vintageBuffer, vintageDryBuffer;

    HysteresisState hysteresis[2];
    float vintageWeights[maxChunk]{};
    float vintageBias = 0.0f;
    std::atomic<int> vintageMinimumQuality{ 3 };

    bool modernActive = true, vintageActive = false;
    HistoryRing wetHistory, dryHistory;

    // A path that starts while the other plays replays its history a share per chunk, the crossfade held
    // until it is level with the input: the whole replay in one chunk would overrun that host block. The
    // backlog counts the stored samples it has still to replay, the newest last. The Vintage dry twin
    // replays in step with its path where the crossfade's first chunk could not afford its whole history.
    bool vintageCatchingUp = false, vintageTwinInStep = false, modernCatchingUp = false;
    int vintageBacklog = 0, modernBacklog = 0;
    CatchUpPace pace;
    juce::AudioBuffer<float> scratchBuffer;

    // Samples replayed through each path and twin since construction, for tests (audio thread only).
    std::uint64_t replayedModern = 0, replayedModernTwin = 0, replayedVintage = 0, replayedVintageTwin = 0;

    // Automatic gain: the detector measures `correction`, the flow glides `applied` towards it.
    AutomaticGain autoGain;

    MakeupCalibration makeupCalibration;
    float lastLowpassHz = -1.0f;

    // The wobble delay, hiss, the dry that follows it or the plain dry, the mix and the output gain.
    WobbleMix wobbleMix;
    std::atomic<float> wobbleDelayMs{ 0.0f };
};

} // namespace tape
