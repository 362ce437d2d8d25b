#pragma once

#include "tape/dsp/Emphasis.h"
#include "tape/dsp/Smoothers.h"
#include "tape/engine/TapeTargets.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace tape
{

/** The pre-emphasis before the saturation and the de-emphasis after it, with one coefficient set per
    sample of the chunk, and the ramps of their amount and corner.

    The pair runs only while emphasis is on or its amount still moves; its states are cleared on the first
    chunk it is off. Nothing here allocates: noexcept throughout, safe on the audio thread.
*/
class EmphasisPair
{
public:
    void prepare (double newSampleRate) noexcept;
    void reset() noexcept;

    /** The emphasis amount and corner: at once, or ramping. */
    void setTargets (const TapeTargets& targets, bool immediate) noexcept;
    bool isRamping() const noexcept { return amount.isSmoothing() || corner.isSmoothing(); }

    /** The amount the pair runs at, 0..1. */
    float getAmount() const noexcept { return amount.getCurrentValue(); }

    /** Pre-emphasis over the chunk when the pair runs in it. */
    void processPre (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept;

    /** De-emphasis over the chunk with the same coefficient sets, when the pair ran the pre-emphasis. */
    void processDe (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept;

private:
    void updateEmphasisCoefficients (int numSamples) noexcept;
    void clearEmphasisState() noexcept;

    double sampleRate = 48000.0;
    LinearSmoother amount;
    MultiplicativeSmoother corner;
    bool active = false; // the pair ran in the latest chunk
    EmphasisFilter emphasisFilter;
};

} // namespace tape
