#pragma once

#include "tape/engine/AutomaticGain.h"
#include "tape/engine/EmphasisPair.h"
#include "tape/engine/MakeupCalibration.h"
#include "tape/engine/ModeCrossfade.h"
#include "tape/engine/TapeSettings.h"
#include "tape/engine/TapeTargets.h"
#include "tape/engine/WetFilterChain.h"
#include "tape/engine/WobbleMix.h"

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
    void prepare (double newSampleRate);
    void reset() noexcept;
    void setQuality (int index) noexcept;
    int getLatencySamples() const noexcept;

    void setParameters (const TapeSettings& s, bool immediate) noexcept;
    void processBlock (juce::AudioBuffer<float>& buffer, int numChannels, int startSample, int numSamples) noexcept;

    int getQuality() const noexcept { return quality; }
    const TapeSettings& getSettings() const noexcept { return settings; }
    int getBaseDelay() const noexcept { return baseDelay.load (std::memory_order_relaxed); }
    int getVintageMinimumQuality() const noexcept { return crossfade.getVintageMinimumQuality(); }
    float getWobbleDelayMs() const noexcept { return wobbleDelayMs.load (std::memory_order_relaxed); }

    /** Latency of the Modern or Vintage wet path at a factor index, in host samples (any thread). */
    int getModernLatency (int factorIndex) const noexcept { return crossfade.getModernLatency (factorIndex); }
    int getVintageLatency (int factorIndex) const noexcept { return crossfade.getVintageLatency (factorIndex); }

    /** Integration sub-steps the Vintage hysteresis has taken, and field updates it was given, over both
        channels since construction (priming replays included). Audio thread only: read between blocks. */
    std::uint64_t getHysteresisSubSteps() const noexcept { return crossfade.getHysteresisSubSteps(); }
    std::uint64_t getHysteresisSteps() const noexcept { return crossfade.getHysteresisSteps(); }

private:
    friend struct TapeEngineProbe; // tests read the ramps and, through the crossfade, the path flags
    friend struct AutoGainProbe;   // and the automatic gain correction through this one

    using Chunk = TapeChunk;

    //==============================================================================
    // The chunk's stages, in the order of the signal.
    void applyInputGain (const juce::AudioBuffer<float>& buffer, int startSample, const Chunk& chunk) noexcept;
    // The wet filters in runs between automatic gain updates, then the wobble, hiss, dry and mix.
    void processSamples (juce::AudioBuffer<float>& buffer, int startSample, Chunk& chunk) noexcept;

    double sampleRate = 48000.0;
    TapeSettings settings;
    int quality = -1;
    std::atomic<int> baseDelay{ 120 };

    juce::AudioBuffer<float> wetBuffer, dryBuffer, dryTwinBuffer;
    MultiplicativeSmoother inputGain;

    // The emphasis before the saturation and the de-emphasis after it, with their ramps.
    EmphasisPair emphasis;

    // The Modern and Vintage paths, the Mode crossfade between them and the catch-up of a starting path.
    ModeCrossfade crossfade;

    // The DC blocker, head bump, HF loss, makeup and correction, with their ramps.
    WetFilterChain wetFilters;

    // Automatic gain: the detector measures `correction`, the flow glides `applied` towards it.
    AutomaticGain autoGain;
    MakeupCalibration makeupCalibration;

    // The wobble delay, hiss, the dry that follows it or the plain dry, the mix and the output gain.
    WobbleMix wobbleMix;
    std::atomic<float> wobbleDelayMs{ 0.0f };
};

} // namespace tape
