#pragma once

#include "framework/processor/DryDelayLine.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace vorn
{

/** The frame's bypass around the product: the input delayed by the product's latency (the aligned dry),
    the crossfade between it and the processed signal (bypassRamp, the weight of the processed signal),
    the start-up mute that hides the product's first, not yet valid samples, and the short dip to the dry
    that hides a latency change in the window after a restart.

    The frame calls it in the order of its block: alignDry, updateTarget, then either (beginProcessedBlock,
    the product, latencyChanged, blendProductDry, crossfade) or passThrough. Latencies are clamped to
    maxDelay for the dry path.

    Audio thread only; prepare is the only call that allocates, and nothing takes a lock. */
class AlignedBypass
{
public:
    static constexpr int maxDelay = 65536;
    static constexpr int latencyWindowLength = 65536;
    static constexpr double bypassRampSeconds = 0.03, latencyFadeSeconds = 0.01;
    /** Samples over which the product's own dry takes over from the delayed input. */
    static constexpr int productDryBlendLength = 256;
    /** The shortest dip, in samples, unless the dip base is shorter still. */
    static constexpr int shortestDip = 32;

    /** Sizes the dry path for the channels and sets the ramp at rest where the bypass stands. */
    void prepare (double sampleRate, int numChannels, bool bypassed);

    /** After a restart of the product: no mute, no latency window, no dip. */
    void restart() noexcept;
    /** The next block sets the ramp where the bypass stands, without a fade. */
    void jumpNextBlock (bool shouldJump) noexcept { jumpRamp = shouldJump; }
    /** After a pause the host played through: the processed signal fades back in from the dry. */
    void fadeInFromDry() noexcept { bypassRamp.setCurrentAndTargetValue (0.0f); }

    /** Clears the dry path and sets its delay to the latency at once. */
    void clearDryToLatency (int latency) noexcept;
    /** Sets the delay to the latency at once: no fade, nothing queued. */
    void setDelayImmediately (int latency) noexcept { dryDelay.setDelayImmediately (clampDelay (latency)); }
    /** Moves the delay to the latency, with a crossfade when the dry is heard. */
    void moveDelay (int latency, bool crossfade) noexcept;
    /** True when a latency change now would be heard on the dry, as far as the bypass knows: not fully
        processed and settled, a mute or dip running, or the new latency reaching beyond what the latency
        window has let through. */
    bool isDryAudible (int newLatency) const noexcept;

    bool jumpsNextBlock() const noexcept { return jumpRamp; }

    /** Writes the input into the dry path and reads the aligned dry. Right after a restart the delay
        first jumps to the given latency (when >= 0): the one the parameters imply, while bypassed. */
    void alignDry (const juce::AudioBuffer<float>& main, juce::AudioBuffer<float>& dry, int numChannels, int numSamples,
                   int jumpLatency) noexcept;
    /** The ramp heads for 0 (bypassed) or 1, or jumps there right after a restart. */
    void updateTarget (bool bypassed) noexcept;
    /** True while the processed signal is (partly) heard; false once fully bypassed. */
    bool isProcessing() const noexcept { return bypassRamp.isSmoothing() || bypassRamp.getTargetValue() != 0.0f; }

    /** Before the product runs: a fresh block with the ramp moving mutes the processed signal for the
        latency and opens the latency window. Returns whether that mute started. */
    bool beginProcessedBlock (bool fresh, int latency) noexcept;
    /** After the product moved its latency during the block. */
    void latencyChanged (bool muteStarted, int newLatency) noexcept;
    /** The product's own dry (aux) takes over from the delayed input once the mute ends. */
    void blendProductDry (juce::AudioBuffer<float>& dry, const juce::AudioBuffer<float>& aux, int numChannels,
                          int numSamples, bool fresh, bool hasProductDry) noexcept;
    /** output := (1 - e) x dry + e x processed, with e from the dip, the mute or the ramp. */
    void crossfade (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>& dry, int numChannels,
                    int numSamples, bool bypassed) noexcept;

    /** Fully bypassed: the output is the aligned dry, whose delay follows the implied latency. */
    void passThrough (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>& dry, int numChannels,
                      int numSamples, int impliedLatency) noexcept;

    const DryDelayLine& getDryDelay() const noexcept { return dryDelay; }
    int getLatencyFadeLength() const noexcept { return latencyFadeLength; }
    float getBypassWeight() const noexcept { return bypassRamp.getCurrentValue(); }
    int getWetMuteSamples() const noexcept { return wetMuteSamples; }
    int getDipRemaining() const noexcept { return dipRemaining; }
    bool isLatencyWindowOpen() const noexcept { return latencyWindowOpen; }

private:
    static int clampDelay (int latency) noexcept { return juce::jlimit (0, maxDelay, latency); }
    /** A latency change inside the window after a restart: dip to the dry, or extend the mute. */
    void hideLatencyChange (int samplesUntilValid) noexcept;
    /** The wet weight of the next sample; ends a dip by muting the rest of the new latency. */
    float nextWetWeight (bool bypassed) noexcept;
    void advanceLatencyWindow (int numSamples) noexcept;

    DryDelayLine dryDelay;
    int latencyFadeLength = 441;
    /** Weight of the processed signal: 0 bypassed, 1 processed. */
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> bypassRamp{ 0.0f };
    bool jumpRamp = true;
    int wetMuteSamples = 0;
    bool latencyWindowOpen = false;
    int samplesSinceFresh = 0;
    int dipRemaining = 0, dipLength = 0, muteAfterDip = 0;
    float dipStartGain = 0.0f;
    int alignedDryPosition = 1 << 30, alignedDryStart = 0;
};

} // namespace vorn
