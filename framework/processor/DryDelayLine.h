#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace vorn
{

/** The frame's dry path: the input delayed by the product's latency, so that the dry lines up with the
    processed signal sample for sample.

    A change of delay either jumps or crossfades along a raised cosine from the old read position to the
    new one; while a fade runs at most one further change waits behind it. The ring is sized by prepare
    (the only call that allocates) and is 1 sample long until then, so every delay clamps to 0.
    Audio thread only; no lock.
*/
class DryDelayLine
{
public:
    static constexpr int ringLength = 131072;

    DryDelayLine();

    /** Gives the ring numChannels channels of ringLength samples (reallocating only when that changes)
        and clears it. */
    void prepare (int numChannels);

    /** Zeroes the ring (unless it is known to be clear) and drops any fade and queued change; the delay
        itself stays. */
    void clear() noexcept;

    /** Moves the delay, crossfading over fadeLen samples; during a fade the change is queued instead. */
    void setDelay (int samples, int fadeLen) noexcept;

    /** Moves the delay at once: no fade, nothing queued. */
    void setDelayImmediately (int samples) noexcept;

    /** Writes numSamples of the first numChannels input channels into the ring and reads the delayed dry
        into output. */
    void process (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output, int numChannels,
                  int numSamples) noexcept;

    int getSize() const noexcept { return size; }
    int getNumChannels() const noexcept { return ring.getNumChannels(); }
    /** The current delay; while a fade runs, the one it moves towards. */
    int getDelay() const noexcept { return delay; }
    int getPreviousDelay() const noexcept { return previousDelay; }
    int getPendingDelay() const noexcept { return pendingDelay; }
    int getFadeRemaining() const noexcept { return fadeRemaining; }
    int getFadeLength() const noexcept { return fadeLength; }

private:
    int clampDelay (int samples) const noexcept { return juce::jlimit (0, size - 1, samples); }

    // The two ways through the ring: whole stretches, or sample by sample while a fade runs (or the
    // block would overwrite what it reads).
    void delayWhole (const float* const* in, float* const* out, int numChannels, int numSamples) noexcept;
    void delayEachSample (const float* const* in, float* const* out, int numChannels, int numSamples) noexcept;
    float fadeWeight() const noexcept;
    void stepFade() noexcept;

    juce::AudioBuffer<float> ring;
    int size = 1;
    int writeIndex = 0;
    int delay = 0;
    int previousDelay = 0;
    int fadeRemaining = 0;
    int fadeLength = 0;
    int pendingDelay = -1;
    bool ringIsClear = true;
};

} // namespace vorn
