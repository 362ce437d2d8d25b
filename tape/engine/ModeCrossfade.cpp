#include "tape/engine/ModeCrossfade.h"

#include "tape/dsp/ModernSaturator.h"
#include "tape/engine/WorkBuffer.h"

#include <algorithm>
#include <cmath>

namespace tape
{

namespace
{
constexpr double crossfadeSeconds = 0.03;       // Modern to Vintage
constexpr double controlRampSeconds = 0.05;     // the asymmetry and the saturator's blend
constexpr double vintageMinimumRate = 705000.0; // the Vintage path runs at no less (or at 16x)
constexpr int highestQuality = (int) Quality::x16;
} // namespace

void ModeCrossfade::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;

    modern.prepare (sampleRate);
    vintage.prepare (sampleRate);
    for (auto* buffer : { &vintageWetBuffer, &vintageDryTwinBuffer, &scratchBuffer })
        shapeWorkBuffer (*buffer, maxChunk);

    weight.reset (sampleRate, crossfadeSeconds);
    for (auto* smoother : { &asymmetryAmount, &saturatorBlend })
        smoother->reset (sampleRate, controlRampSeconds);

    int minimum = highestQuality;
    for (int i = 0; i < highestQuality; ++i)
        if (std::ldexp (sampleRate, i) >= vintageMinimumRate)
        {
            minimum = i;
            break;
        }
    vintageMinimumQuality.store (minimum, std::memory_order_relaxed);

    // Built here once, so that no audio thread pays for them.
    getLangevinTable();
    getVintageNormalisation();
}

void ModeCrossfade::reset() noexcept
{
    modern.reset();
    vintage.reset();

    modernActive = true;
    vintageActive = false;
    wetHistory.fillCount = 0;
    dryHistory.fillCount = 0;
}

void ModeCrossfade::setQuality (int quality) noexcept
{
    modern.setFactorIndex (quality);
    vintage.setFactorIndex (juce::jmax (quality, getVintageMinimumQuality()));
    pace.prepare (sampleRate, quality, vintage.getFactorIndex());
}

int ModeCrossfade::getLatencySamples (TapeMode mode) const noexcept
{
    return mode == TapeMode::vintage ? vintage.getLatencySamples (vintage.getFactorIndex())
                                     : modern.getLatencySamples (modern.getFactorIndex());
}

void ModeCrossfade::setTargets (const TapeTargets& targets, bool immediate) noexcept
{
    setSmoothed (weight, targets.vintageWeight, immediate);
    setSmoothed (asymmetryAmount, targets.asymmetry, immediate);
    setSmoothed (saturatorBlend, targets.saturatorBlend, immediate);
    lowpassHz = targets.saturatorLowpassHz;
}

//==============================================================================
void ModeCrossfade::beginChunk (TapeChunk& chunk, const juce::AudioBuffer<float>& wetBuffer,
                                const juce::AudioBuffer<float>& dryBuffer) noexcept
{
    followControls (chunk);
    choosePaths (chunk);
    primeStartingPaths (chunk, { wetBuffer, dryBuffer, wetHistory, dryHistory, scratchBuffer });

    // After the replays, so that a replay never contains the current chunk.
    wetHistory.write (wetBuffer, chunk.numChannels, chunk.numSamples);
    dryHistory.write (dryBuffer, chunk.numChannels, chunk.numSamples);
}

/** The end-of-chunk asymmetry and blend, which serve the whole chunk, and the saturator's low-pass. */
void ModeCrossfade::followControls (TapeChunk& chunk) noexcept
{
    const int n = chunk.numSamples;

    asymmetryAmount.skip (n);
    const float asymmetry = asymmetryAmount.getCurrentValue();
    saturatorBlend.skip (n);
    chunk.saturatorBlend = saturatorBlend.getCurrentValue();

    modern.followLowpass (lowpassHz);

    chunk.asymmetryFactor = modernAsymmetryFactor (asymmetry);
    chunk.vintageBias = vintageBiasFor (asymmetry);
}

/** Which saturation paths run in this chunk, from the Modern-to-Vintage weights of its samples. */
void ModeCrossfade::choosePaths (TapeChunk& chunk) noexcept
{
    const int n = chunk.numSamples;
    plan = {};

    // While a path catches up the ramp waits at the other path's end, which then plays alone.
    if (holdsForVintageCatchUp (n))
    {
        holdWeightAt (0.0f, chunk);
        plan.vintageCatchesUp = true;
        return;
    }

    if (holdsForModernCatchUp (n))
    {
        holdWeightAt (1.0f, chunk);
        plan.modernCatchesUp = true;
        return;
    }

    chunk.crossfadeHeld = false;
    for (int i = 0; i < n; ++i)
        weights[i] = weight.getNextValue();

    // The ramp is monotonic, so its first and last samples bound it.
    const float first = weights[0], last = weights[n - 1];
    chunk.lastVintageWeight = last;
    plan.modernNeeded = juce::jmin (first, last) < 1.0f;
    plan.vintageNeeded = juce::jmax (first, last) > 0.0f;
}

void ModeCrossfade::holdWeightAt (float held, TapeChunk& chunk) noexcept
{
    std::fill (weights, weights + chunk.numSamples, held);
    chunk.lastVintageWeight = held;
    chunk.crossfadeHeld = true;
    plan.modernNeeded = held == 0.0f;
    plan.vintageNeeded = ! plan.modernNeeded;
}

/** True while a Vintage path that starts from Modern has more history left to replay than one chunk's
    share: the samples of the chunk plus the catch-up's extra. The last share is replayed on the chunk
    the crossfade starts in, so no chunk replays more than a share. A switch that is no longer a start
    from Modern (taken back, or applied at once) drops a catch-up under way. */
bool ModeCrossfade::holdsForVintageCatchUp (int numSamples) noexcept
{
    const bool startsFromModern =
        ! vintageActive && weight.isSmoothing() && weight.getCurrentValue() <= 0.0f && weight.getTargetValue() > 0.0f;
    if (! startsFromModern)
    {
        vintage.dropCatchUp();
        return false;
    }

    return vintage.samplesBehind (wetHistory.fillCount) > pace.vintageStartBacklog (numSamples);
}

/** The same for a Modern path that starts while Vintage plays, where the chunk cannot afford the replay
    beside both paths' own work. */
bool ModeCrossfade::holdsForModernCatchUp (int numSamples) noexcept
{
    const bool startsFromVintage =
        ! modernActive && weight.isSmoothing() && weight.getCurrentValue() >= 1.0f && weight.getTargetValue() < 1.0f;
    if (! startsFromVintage)
    {
        modern.dropCatchUp();
        return false;
    }

    return modern.samplesBehind (wetHistory.fillCount) > pace.modernExtra (numSamples);
}

/** A path that starts again is reset and brought up to date by replaying the recent input through it:
    a share per chunk while it catches up, the rest on its first audible chunk. */
void ModeCrossfade::primeStartingPaths (const TapeChunk& chunk, const PathFeed& feed) noexcept
{
    const int n = chunk.numSamples;

    if (plan.modernCatchesUp)
        modern.catchUp (chunk, feed, pace.modernExtra (n), true);
    else if (plan.modernNeeded && ! modernActive)
        modern.start (chunk, feed);

    if (plan.vintageCatchesUp)
        vintage.catchUp (chunk, feed, pace.vintageExtra (n), ! pace.vintageTwinPrimedAtStart (n));
    else if (plan.vintageNeeded && ! vintageActive)
        vintage.start (chunk, feed);

    modernActive = plan.modernNeeded;
    vintageActive = plan.vintageNeeded;
}

//==============================================================================
void ModeCrossfade::saturate (juce::AudioBuffer<float>& wetBuffer, const TapeChunk& chunk) noexcept
{
    // The Vintage path takes its copy of the wet before the Modern one saturates it in place.
    if (plan.vintageNeeded)
    {
        for (int c = 0; c < 2; ++c)
            vintageWetBuffer.copyFrom (c, 0, wetBuffer, c, 0, chunk.numSamples);
        vintage.saturate (vintageWetBuffer, chunk);
    }

    if (plan.modernNeeded)
        modern.saturate (wetBuffer, chunk);

    if (plan.vintageNeeded)
        blendVintageInto (wetBuffer, vintageWetBuffer, chunk);
}

/** Each twin runs whenever its path does, Mix at 100 % included: the dry lines then hold the real dry, so
    Mix can leave 100 % at any moment without a gap in the dry. */
void ModeCrossfade::runDryTwins (const juce::AudioBuffer<float>& dryBuffer, juce::AudioBuffer<float>& dryTwinBuffer,
                                 const TapeChunk& chunk) noexcept
{
    if (plan.modernNeeded)
        modern.runDryTwin (dryBuffer, dryTwinBuffer, chunk.numSamples);

    if (! plan.vintageNeeded)
        return;

    vintage.runDryTwin (dryBuffer, vintageDryTwinBuffer, chunk.numSamples);
    blendVintageInto (dryTwinBuffer, vintageDryTwinBuffer, chunk);
}

/** Crossfades the Vintage result into the Modern one by the chunk's weights, or takes it whole when the
    Modern path did not run. */
void ModeCrossfade::blendVintageInto (juce::AudioBuffer<float>& modernResult,
                                      const juce::AudioBuffer<float>& vintageResult, const TapeChunk& chunk) noexcept
{
    const int n = chunk.numSamples;

    for (int c = 0; c < chunk.numChannels; ++c)
    {
        auto* out = modernResult.getWritePointer (c);
        const auto* vin = vintageResult.getReadPointer (c);

        if (plan.modernNeeded)
            for (int i = 0; i < n; ++i)
                out[i] += (vin[i] - out[i]) * weights[i];
        else
            juce::FloatVectorOperations::copy (out, vin, n);
    }
}

} // namespace tape
