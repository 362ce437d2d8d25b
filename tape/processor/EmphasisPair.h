#pragma once

#include "tape/processor/Emphasis.h"
#include "tape/processor/Smoothers.h"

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
    /** The ramps of the emphasis controls; the engine sets their targets. */
    struct Controls
    {
        LinearSmoother emphasisAmount;
        MultiplicativeSmoother emphasisCorner;
    };
    Controls controls;

    void prepare (double newSampleRate, double toneRampSeconds, double controlRampSeconds) noexcept;
    void reset() noexcept;

    /** Pre-emphasis over the chunk when the pair runs in it; returns whether it does. */
    bool processPre (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept;

    /** De-emphasis over the chunk with the same coefficient sets; only for a chunk the pair runs in. */
    void processDe (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept;

private:
    void updateEmphasisCoefficients (int numSamples) noexcept;
    void clearEmphasisState() noexcept;

    double sampleRate = 48000.0;
    bool emphasisWasActive = false;
    EmphasisFilter emphasisFilter;
};

} // namespace tape
