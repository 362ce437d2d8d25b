/*
 * Delays the dry through a ring whose length is a power of two, wrapping indices with a mask.
 * process writes each input sample and reads the one delay samples back. setDelay either jumps, or
 * starts a raised-cosine crossfade between the reads at previousDelay and delay, queueing at most
 * one further change while it runs. A queued change starts its own fade of the same length once
 * the current one ends.
 */
#include "framework/processor/DryDelayLine.h"

#include <algorithm>
#include <cmath>

namespace vorn
{

// Before prepare the ring is 1 × 1, so size is 1, the mask is 0 and every delay clamps to 0.
DryDelayLine::DryDelayLine() : ring (1, 1)
{
    ring.clear();
}

void DryDelayLine::prepare (int numChannels)
{
    numChannels = juce::jmax (1, numChannels);

    if (ring.getNumChannels() != numChannels || ring.getNumSamples() != ringLength)
        ring.setSize (numChannels, ringLength);

    size = ringLength;
    // The delays survive prepare but are clamped to the new size.
    delay = clampDelay (delay);
    previousDelay = clampDelay (previousDelay);
    // Marked dirty so that clear really zeroes whatever setSize left in the ring.
    ringIsClear = false;
    clear();
}

void DryDelayLine::clear() noexcept
{
    if (! ringIsClear)
    {
        ring.clear();
        ringIsClear = true;
    }

    writeIndex = 0;
    fadeRemaining = fadeLength = 0;
    pendingDelay = -1;
}

void DryDelayLine::setDelay (int samples, int fadeLen) noexcept
{
    const int target = clampDelay (samples);

    if (fadeRemaining > 0)
    {
        // A change during a fade replaces any earlier queued one. A target equal to the delay the
        // fade heads for empties the queue.
        pendingDelay = target == delay ? -1 : target;
        return;
    }

    if (target == delay)
        return;

    if (fadeLen <= 0)
    {
        pendingDelay = -1;
        delay = target;
        return;
    }

    previousDelay = delay;
    fadeRemaining = fadeLength = fadeLen;
    delay = target;
}

void DryDelayLine::setDelayImmediately (int samples) noexcept
{
    fadeRemaining = 0;
    pendingDelay = -1;
    delay = clampDelay (samples);
}

void DryDelayLine::process (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output, int numChannels,
                            int numSamples) noexcept
{
    numChannels = juce::jmin (numChannels, ring.getNumChannels(), input.getNumChannels(), output.getNumChannels());
    numSamples = juce::jmin (numSamples, input.getNumSamples(), output.getNumSamples());

    if (numChannels <= 0 || numSamples <= 0)
        return;

    ringIsClear = false;
    // The mask only wraps correctly because size is a power of two: 131072, or 1 before prepare.
    const int mask = size - 1;
    auto* const* rings = ring.getArrayOfWritePointers();
    const auto* const* in = input.getArrayOfReadPointers();
    auto* const* out = output.getArrayOfWritePointers();

    // With no fade running and a block that overwrites none of the samples it reads, the block goes into
    // the ring and comes back out delayed as whole stretches.
    if (fadeRemaining == 0 && numSamples <= size - delay)
    {
        // Example: writeIndex 10 and delay 100 give readIndex 130982, so firstRead is at most 90
        // before the read wraps to 0.
        const int readIndex = (writeIndex - delay) & mask;
        const int firstWrite = juce::jmin (numSamples, size - writeIndex);
        const int firstRead = juce::jmin (numSamples, size - readIndex);

        for (int c = 0; c < numChannels; ++c)
        {
            // The write comes before the read, so when delay < numSamples the tail of the output
            // is this block's own input. With delay 0 the output is the input.
            std::copy (in[c], in[c] + firstWrite, rings[c] + writeIndex);
            std::copy (in[c] + firstWrite, in[c] + numSamples, rings[c]);
            std::copy (rings[c] + readIndex, rings[c] + readIndex + firstRead, out[c]);
            std::copy (rings[c], rings[c] + (numSamples - firstRead), out[c] + firstRead);
        }

        writeIndex = (writeIndex + numSamples) & mask;
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        // One weight for all channels: the fade is a property of the read positions, not of the signal.
        float w = 1.0f;
        // The weight is 0 when the fade starts and rises towards 1. Example with fadeLength 4:
        // remaining 4 gives 0, 2 gives 0.5, and 1 gives about 0.85.
        if (fadeRemaining > 0)
            w = 0.5f
                - 0.5f
                      * std::cos (juce::MathConstants<float>::pi * (1.0f - (float) fadeRemaining / (float) fadeLength));

        for (int c = 0; c < numChannels; ++c)
        {
            rings[c][writeIndex] = in[c][i];
            float d = rings[c][(writeIndex - delay) & mask];

            if (fadeRemaining > 0)
            {
                const float p = rings[c][(writeIndex - previousDelay) & mask];
                // w = 0 gives the read at the old delay, and w = 1 the read at the new one.
                d = p + w * (d - p);
            }

            out[c][i] = d;
        }

        writeIndex = (writeIndex + 1) & mask;

        // The fade ends on the sample where fadeRemaining reaches 0. A queued delay then starts a
        // fresh fade from the delay just reached.
        if (fadeRemaining > 0 && --fadeRemaining == 0 && pendingDelay >= 0)
        {
            previousDelay = delay;
            delay = pendingDelay;
            pendingDelay = -1;
            fadeRemaining = fadeLength;
        }
    }
}

} // namespace vorn
