/*
 * Keeps a copy of the input, delayed to match the processed signal's latency, and crossfades
 * between that dry copy and the processed signal for bypass. prepare sizes the delay and the ramp.
 * In each block, alignDry fills the dry buffer, blendProductDry may fade in a dry signal that the
 * product supplies, and crossfade mixes dry and processed using a per-sample weight from
 * nextWetWeight. passThrough replaces the processed signal with the dry when the product is not
 * run. The mute counter, the dip and the latency window are shared by these calls: after a fresh
 * start they keep the processed signal silent until it is valid.
 */
#include "framework/processor/AlignedBypass.h"

#include <cmath>

namespace vorn
{

void AlignedBypass::prepare (double sampleRate, int numChannels, bool bypassed)
{
    dryDelay.prepare (juce::jmax (1, numChannels));
    // Rounded and kept at 1 or more, so the dry delay always gets a fade to move over.
    latencyFadeLength = juce::jmax (1, juce::roundToInt (latencyFadeSeconds * sampleRate));
    // Floored to whole samples, so a ramp of less than one sample has zero steps.
    bypassRamp.reset ((int) std::floor (bypassRampSeconds * sampleRate));
    bypassRamp.setCurrentAndTargetValue (bypassed ? 0.0f : 1.0f);
}

void AlignedBypass::restart() noexcept
{
    wetMuteSamples = 0;
    latencyWindowOpen = false;
    dipRemaining = 0;
}

void AlignedBypass::clearDryToLatency (int latency) noexcept
{
    // The old history is dropped first, so the jump to the new delay reads no stale samples.
    dryDelay.clear();
    setDelayImmediately (latency);
}

void AlignedBypass::moveDelay (int latency, bool crossfade) noexcept
{
    // Jumping the read position while the dry is heard would click; otherwise nobody hears it move.
    if (crossfade)
        dryDelay.setDelay (clampDelay (latency), latencyFadeLength);
    else
        setDelayImmediately (latency);
}

bool AlignedBypass::isDryAudible (int newLatency) const noexcept
{
    // True whenever the bypass ramp, a mute, a dip or a latency change in the open window could
    // let the dry be heard.
    return bypassRamp.isSmoothing() || bypassRamp.getTargetValue() < 1.0f || wetMuteSamples > 0 || dipRemaining > 0
           || (latencyWindowOpen && newLatency > samplesSinceFresh);
}

void AlignedBypass::alignDry (const juce::AudioBuffer<float>& main, juce::AudioBuffer<float>& dry, int numChannels,
                              int numSamples, int jumpLatency) noexcept
{
    // A pending jump moves the delay before this block is read, so the dry already matches the new
    // latency without a fade.
    if (jumpRamp && jumpLatency >= 0)
        setDelayImmediately (jumpLatency);

    dryDelay.process (main, dry, numChannels, numSamples);
}

void AlignedBypass::updateTarget (bool bypassed) noexcept
{
    // The jump applies to one target only; later targets ramp again.
    if (jumpRamp)
    {
        jumpRamp = false;
        bypassRamp.setCurrentAndTargetValue (bypassed ? 0.0f : 1.0f);
    }
    else
    {
        bypassRamp.setTargetValue (bypassed ? 0.0f : 1.0f);
    }
}

bool AlignedBypass::beginProcessedBlock (bool fresh, int latency) noexcept
{
    // Leaving a restart with the ramp moving: the processed signal stays muted for the product's latency
    // (it is not valid before), and latency changes in the window that follows are hidden by a dip.
    if (! (fresh && bypassRamp.isSmoothing()))
        return false;

    // The product's output is silent for its whole latency; the latency window then counts from
    // zero.
    wetMuteSamples = latency;
    latencyWindowOpen = true;
    samplesSinceFresh = 0;
    dipRemaining = 0;
    return true;
}

void AlignedBypass::latencyChanged (bool muteStarted, int newLatency) noexcept
{
    if (muteStarted)
        wetMuteSamples = newLatency;
    else if (latencyWindowOpen && newLatency > samplesSinceFresh)
        hideLatencyChange (newLatency - samplesSinceFresh);
}

void AlignedBypass::hideLatencyChange (int samplesUntilValid) noexcept
{
    const int v = samplesUntilValid;

    if (dipRemaining > 0)
    {
        // During a running dip, the mute after it is extended so that the dip plus the mute covers
        // the invalid stretch.
        muteAfterDip = juce::jmax (muteAfterDip, v - dipRemaining);
    }
    else if (bypassRamp.getCurrentValue() <= 0.0f)
    {
        // With the processed signal already fully out, extending the mute is enough and no dip is
        // needed.
        wetMuteSamples = juce::jmax (wetMuteSamples, v);
    }
    else
    {
        // A short dip down to the dry: long enough not to click, no longer than the invalid stretch needs.
        const int base = juce::jmax (1, latencyFadeLength / 4);
        const int shortest = juce::jmin (base, shortestDip);
        // Worked example with base 50 and shortestDip 32: v = 10 gives a 32-sample dip and no
        // further mute, while v = 120 gives a 50-sample dip followed by 70 muted samples.
        const int length = v < shortest ? shortest : juce::jmin (base, v);
        dipRemaining = dipLength = length;
        dipStartGain = bypassRamp.getCurrentValue();
        muteAfterDip = juce::jmax (0, v - length);
    }
}

void AlignedBypass::blendProductDry (juce::AudioBuffer<float>& dry, const juce::AudioBuffer<float>& aux,
                                     int numChannels, int numSamples, bool fresh, bool hasProductDry) noexcept
{
    if (fresh)
    {
        alignedDryPosition = 0;
        alignedDryStart = wetMuteSamples;
    }

    if (hasProductDry)
    {
        for (int c = 0; c < numChannels; ++c)
        {
            auto* out = dry.getWritePointer (c);
            const auto* in = aux.getReadPointer (c);

            for (int i = 0; i < numSamples; ++i)
            {
                // This counts samples since the fresh start, less the mute taken then. With start
                // 100 and blend length 64, sample 100 gives 0, sample 132 gives 0.5 and sample 164
                // gives 1.
                const auto t = (juce::int64) alignedDryPosition + i - alignedDryStart;
                const float g = t <= 0 ? 0.0f : juce::jmin ((float) t / (float) productDryBlendLength, 1.0f);
                out[i] += (in[i] - out[i]) * g;
            }
        }
    }

    // Capped at 2^30 so the counter cannot overflow during a long run.
    alignedDryPosition = (int) juce::jmin ((juce::int64) alignedDryPosition + numSamples, (juce::int64) (1 << 30));
}

float AlignedBypass::nextWetWeight (bool bypassed) noexcept
{
    if (dipRemaining > 0)
    {
        const int r = dipRemaining;
        // Here k = dipLength − r + 1 runs from 1 to dipLength, so the weight falls on a half
        // cosine from just under dipStartGain to exactly 0 on the last sample.
        const float e =
            dipStartGain * 0.5f
            * (1.0f + std::cos (juce::MathConstants<float>::pi * (float) (dipLength - r + 1) / (float) dipLength));
        dipRemaining = r - 1;

        if (dipRemaining == 0)
        {
            // Down at the dry: mute the rest of the new latency, then bring the processed back in.
            wetMuteSamples = muteAfterDip;
            // Starting the ramp from 0 makes the processed signal ramp back in once the mute ends.
            bypassRamp.setCurrentAndTargetValue (0.0f);
            bypassRamp.setTargetValue (bypassed ? 0.0f : 1.0f);
        }

        return e;
    }

    // The ramp does not advance while the signal is muted.
    if (wetMuteSamples > 0)
    {
        --wetMuteSamples;
        return 0.0f;
    }

    return bypassRamp.getNextValue();
}

void AlignedBypass::crossfade (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>& dry, int numChannels,
                               int numSamples, bool bypassed) noexcept
{
    // When neither the ramp nor a dip is moving, main is left as it is.
    if (bypassRamp.isSmoothing() || dipRemaining > 0)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const float e = nextWetWeight (bypassed);

            for (int c = 0; c < numChannels; ++c)
            {
                auto* out = main.getWritePointer (c);
                out[i] = (1.0f - e) * dry.getReadPointer (c)[i] + e * out[i];
            }
        }
    }

    advanceLatencyWindow (numSamples);
}

void AlignedBypass::advanceLatencyWindow (int numSamples) noexcept
{
    if (! latencyWindowOpen)
        return;

    samplesSinceFresh =
        (int) juce::jmin ((juce::int64) samplesSinceFresh + numSamples, (juce::int64) latencyWindowLength);

    // The window stays open while a dip runs, so a dip is never cut short.
    if (samplesSinceFresh >= latencyWindowLength && dipRemaining == 0)
        latencyWindowOpen = false;
}

void AlignedBypass::passThrough (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>& dry, int numChannels,
                                 int numSamples, int impliedLatency) noexcept
{
    // The product is not run, so the delay follows the latency its parameters imply.
    if (impliedLatency >= 0)
    {
        const int target = juce::jmin (impliedLatency, maxDelay);
        const int pending = dryDelay.getPendingDelay();

        // This is compared with a delay change already under way, so a fade that is heading to the
        // target is not restarted on every block.
        if (target != (pending >= 0 ? pending : dryDelay.getDelay()))
            dryDelay.setDelay (target, latencyFadeLength);
    }

    for (int c = 0; c < numChannels; ++c)
        main.copyFrom (c, 0, dry, c, 0, numSamples);

    // No processed signal is heard here, so any pending dip and the latency window are dropped.
    latencyWindowOpen = false;
    dipRemaining = 0;
}

} // namespace vorn
