#include "tape/processor/TapeEngine.h"

#include "tape/processor/WorkBuffer.h"

#include <cmath>
#include <limits>
#include <utility>

namespace tape
{

namespace
{
template <typename Smoother>
void setSmoothed (Smoother& smoother, float value, bool immediate) noexcept
{
    if (immediate)
        smoother.setCurrentAndTargetValue (value);
    else
        smoother.setTargetValue (value);
}

/** A copy of the settings in which every non-finite field keeps the value last applied (or, failing
    that, its default): a host can deliver a NaN parameter value, and a NaN gain or drive would poison
    every filter state behind it until the next reset. */
TapeSettings keepFiniteFields (const TapeSettings& incoming, const TapeSettings& last) noexcept
{
    TapeSettings s = incoming;
    for (auto field :
         { &TapeSettings::inputDb, &TapeSettings::outputDb, &TapeSettings::asymmetry, &TapeSettings::headBump,
           &TapeSettings::hfLoss, &TapeSettings::wow, &TapeSettings::flutter, &TapeSettings::drift, &TapeSettings::rate,
           &TapeSettings::spread, &TapeSettings::hiss, &TapeSettings::mix, &TapeSettings::emphasis })
        if (! std::isfinite (s.*field))
            s.*field = std::isfinite (last.*field) ? last.*field : TapeSettings{}.*field;
    return s;
}

// Ramp times of the smoothers, in seconds.
constexpr double gainRampSeconds = 0.03;      // drive and makeup
constexpr double toneRampSeconds = 0.06;      // head-bump centre, HF-loss cutoff and blend, emphasis corner
constexpr double controlRampSeconds = 0.05;   // every other continuous control
constexpr double modeCrossfadeSeconds = 0.03; // Modern to Vintage

// The fixed delay of the wobble and dry lines: room for the deepest wobble on either side.
constexpr double baseDelaySeconds = 0.0025;

constexpr int highestQuality = (int) Quality::x16;

// The Vintage path runs at no less than this rate (or at 16x).
constexpr double vintageMinimumRate = 705000.0;
} // namespace

// The stages hold buffers for the engine's chunk.
static_assert (WetFilterChain::maxChunk == TapeEngine::maxChunk && WobbleMix::maxChunk == TapeEngine::maxChunk
               && PathFeed::maxChunk == TapeEngine::maxChunk);

//==============================================================================
void TapeEngine::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;

    modern.prepare (sampleRate);
    vintage.prepare (sampleRate);

    for (auto* buffer :
         { &wetBuffer, &dryBuffer, &dryTwinBuffer, &vintageWetBuffer, &vintageDryTwinBuffer, &scratchBuffer })
        shapeWorkBuffer (*buffer, maxChunk);

    const int delay = juce::roundToInt (sampleRate * baseDelaySeconds);
    baseDelay.store (delay, std::memory_order_relaxed);

    wobbleMix.prepare (sampleRate, delay, controlRampSeconds);

    wetFilters.prepare (sampleRate, gainRampSeconds, toneRampSeconds, controlRampSeconds);
    prepareSmoothers();

    autoGain.prepare (sampleRate);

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

    quality = -1;
    setQuality ((int) Quality::off);
    setParameters (TapeSettings{}, true);
    reset();
}

void TapeEngine::prepareSmoothers() noexcept
{
    inputGain.reset (sampleRate, gainRampSeconds);
    emphasis.prepare (sampleRate, toneRampSeconds, controlRampSeconds);
    for (auto* smoother : { &saturatorBlend, &asymmetryAmount })
        smoother->reset (sampleRate, controlRampSeconds);
    vintageWeight.reset (sampleRate, modeCrossfadeSeconds);
}

void TapeEngine::reset() noexcept
{
    modern.reset();

    wobbleMix.reset();

    wetFilters.reset();

    vintage.reset();

    emphasis.reset();
    autoGain.reset();

    modernActive = true;
    vintageActive = false;
    wetHistory.fillCount = 0;
    dryHistory.fillCount = 0;

    wobbleDelayMs.store (0.0f, std::memory_order_relaxed);

    setParameters (settings, true);
}

void TapeEngine::setQuality (int index) noexcept
{
    const int i = juce::jlimit (0, highestQuality, index);

    if (i == quality)
        return;

    quality = i;
    wobbleMix.markLatencyDirty();
    modern.setFactorIndex (i);
    vintage.setFactorIndex (juce::jmax (i, getVintageMinimumQuality()));

    preparePace();
}

void TapeEngine::preparePace() noexcept
{
    pace.prepare (sampleRate, quality, vintage.getFactorIndex());
}

int TapeEngine::getLatencySamples() const noexcept
{
    const int wetLatency = settings.modeIndex == TapeMode::vintage
                               ? vintage.getLatencySamples (vintage.getFactorIndex())
                               : modern.getLatencySamples (modern.getFactorIndex());
    return wetLatency + getBaseDelay();
}

//==============================================================================
void TapeEngine::setParameters (const TapeSettings& incoming, bool immediate) noexcept
{
    settings = keepFiniteFields (incoming, settings);
    const auto targets = mapTapeSettings (settings, sampleRate);
    applyTargets (targets, makeupCalibration.makeupGainFor (targets), immediate);
}

void TapeEngine::applyTargets (const TapeTargets& t, float makeup, bool immediate) noexcept
{
    auto& wet = wetFilters.controls;
    auto& mix = wobbleMix.controls;
    const std::pair<Multiplicative*, float> multiplicative[] = {
        { &inputGain, t.inputGain },       { &wet.makeupGain, makeup },
        { &mix.outputGain, t.outputGain }, { &wet.bumpFrequency, t.bumpFrequency },
        { &wet.hfCutoff, t.hfCutoff },     { &emphasis.controls.emphasisCorner, t.emphasisCorner },
    };
    const std::pair<Linear*, float> linear[] = {
        { &saturatorBlend, t.saturatorBlend },
        { &asymmetryAmount, t.asymmetry },
        { &mix.mixAmount, t.mix },
        { &mix.dryWobbleDepth, t.dryWobbleDepth },
        { &emphasis.controls.emphasisAmount, t.emphasisAmount },
        { &vintageWeight, t.vintageWeight },
        { &wet.bumpGainDb, t.bumpGainDb },
        { &wet.hfBlend, t.hfBlend },
        { &mix.wowDepth, t.wow },
        { &mix.flutterDepth, t.flutter },
        { &mix.driftDepth, t.drift },
        { &mix.rateFactor, t.rateFactor },
        { &mix.spreadSquared, t.spreadSquared },
        { &mix.hissLevel, t.hissLevel },
    };

    for (const auto& [smoother, value] : multiplicative)
        setSmoothed (*smoother, value, immediate);
    for (const auto& [smoother, value] : linear)
        setSmoothed (*smoother, value, immediate);

    // The plain-dry blend is the block processing's own ramp; only a fresh start sets it here.
    if (immediate)
    {
        wobbleMix.startPlainDryAt (t.mix);
    }
}

//==============================================================================
void TapeEngine::processBlock (juce::AudioBuffer<float>& buffer, int numChannels, int startSample,
                               int numSamples) noexcept
{
    // The frame flushes denormals for its whole block, but the engine may run on its own (tests, the
    // benchmark, another product): decaying filter and hysteresis states must not fall into denormals.
    const juce::ScopedNoDenormals noDenormals;

    Chunk chunk;
    chunk.numSamples = juce::jlimit (0, maxChunk, numSamples);
    chunk.numChannels = juce::jlimit (1, 2, numChannels);

    if (chunk.numSamples == 0)
        return;

    setUpFilters (chunk);
    applyInputGain (buffer, startSample, chunk);
    chunk.emphasisOn = emphasis.processPre (wetBuffer, chunk.numChannels, chunk.numSamples);
    choosePaths (chunk);
    primeStartingPaths (chunk);

    // After the replays, so that a replay never contains the current chunk.
    wetHistory.write (wetBuffer, chunk.numChannels, chunk.numSamples);
    dryHistory.write (dryBuffer, chunk.numChannels, chunk.numSamples);

    saturate (chunk);

    if (chunk.emphasisOn)
        emphasis.processDe (wetBuffer, chunk.numChannels, chunk.numSamples);

    runDryTwins (chunk);
    autoGain.planChunk (chunk, settings.autoGain, emphasis.controls.emphasisAmount.getCurrentValue());
    wobbleMix.planPlainDry (chunk, vintageWeight.isSmoothing(), getLatencySamples());
    processSamples (buffer, startSample, chunk);

    wobbleDelayMs.store ((float) (wobbleMix.getLastWobbleOffset() / sampleRate * 1000.0), std::memory_order_relaxed);
}

/** The end-of-chunk asymmetry and blend, which serve the whole chunk, and the filter designs at rest. */
void TapeEngine::setUpFilters (Chunk& chunk) noexcept
{
    const int n = chunk.numSamples;
    wetFilters.planChunk (chunk);

    asymmetryAmount.skip (n);
    const float asymmetry = asymmetryAmount.getCurrentValue();
    saturatorBlend.skip (n);
    chunk.saturatorBlend = saturatorBlend.getCurrentValue();

    modern.followLowpass (saturatorLowpassFor (settings.speedIndex));

    chunk.asymmetryFactor = modernAsymmetryFactor (asymmetry);
    chunk.vintageBias = vintageBiasFor (asymmetry);
    chunk.baseDelay = (float) getBaseDelay();
}

/** The raw input into the dry buffer, the driven input into the wet one. The oversamplers always run
    both channels; for mono the second carries silence. */
void TapeEngine::applyInputGain (const juce::AudioBuffer<float>& buffer, int startSample, const Chunk& chunk) noexcept
{
    const int n = chunk.numSamples;

    for (int c = 0; c < chunk.numChannels; ++c)
        dryBuffer.copyFrom (c, 0, buffer, c, startSample, n);

    if (! inputGain.isSmoothing())
    {
        // At rest every sample would get the target: one gain for the chunk.
        const float gain = inputGain.getNextValue();
        for (int c = 0; c < chunk.numChannels; ++c)
            juce::FloatVectorOperations::multiply (wetBuffer.getWritePointer (c), dryBuffer.getReadPointer (c), gain,
                                                   n);
    }
    else
    {
        for (int i = 0; i < n; ++i)
        {
            const float gain = inputGain.getNextValue();

            for (int c = 0; c < chunk.numChannels; ++c)
                wetBuffer.setSample (c, i, gain * dryBuffer.getSample (c, i));
        }
    }

    if (chunk.numChannels == 1)
    {
        dryBuffer.clear (1, 0, n);
        wetBuffer.clear (1, 0, n);
    }
}

/** Which saturation paths run in this chunk, from the Modern-to-Vintage weights of its samples. */
void TapeEngine::choosePaths (Chunk& chunk) noexcept
{
    const int n = chunk.numSamples;

    // While a path catches up the ramp waits at the other path's end, which then plays alone.
    const auto holdRampAt = [&] (float weight)
    {
        std::fill (vintageWeights, vintageWeights + n, weight);
        chunk.lastVintageWeight = weight;
        chunk.modernNeeded = weight == 0.0f;
        chunk.vintageNeeded = ! chunk.modernNeeded;
    };

    if (holdsCrossfadeForCatchUp (n))
    {
        holdRampAt (0.0f);
        chunk.vintageCatchesUp = true;
        return;
    }

    if (holdsCrossfadeForModernCatchUp (n))
    {
        holdRampAt (1.0f);
        chunk.modernCatchesUp = true;
        return;
    }

    for (int i = 0; i < n; ++i)
        vintageWeights[i] = vintageWeight.getNextValue();

    // The ramp is monotonic, so its first and last samples bound it.
    const float first = vintageWeights[0], last = vintageWeights[n - 1];
    chunk.lastVintageWeight = last;
    chunk.modernNeeded = juce::jmin (first, last) < 1.0f;
    chunk.vintageNeeded = juce::jmax (first, last) > 0.0f;
}

/** True while a Vintage path that starts from Modern has more history left to replay than one chunk's
    share: the samples of the chunk plus the catch-up's extra. The last share is replayed on the chunk
    the crossfade starts in, so no chunk replays more than a share. A switch that is no longer a start
    from Modern (taken back, or applied at once) drops a catch-up under way. */
bool TapeEngine::holdsCrossfadeForCatchUp (int numSamples) noexcept
{
    const bool startsFromModern = ! vintageActive && vintageWeight.isSmoothing()
                                  && vintageWeight.getCurrentValue() <= 0.0f && vintageWeight.getTargetValue() > 0.0f;
    if (! startsFromModern)
    {
        vintage.dropCatchUp();
        return false;
    }

    return vintage.samplesBehind (wetHistory.fillCount) > pace.vintageStartBacklog (numSamples);
}

/** The same for a Modern path that starts while Vintage plays, where the chunk cannot afford the replay
    beside both paths' own work. */
bool TapeEngine::holdsCrossfadeForModernCatchUp (int numSamples) noexcept
{
    const bool startsFromVintage = ! modernActive && vintageWeight.isSmoothing()
                                   && vintageWeight.getCurrentValue() >= 1.0f && vintageWeight.getTargetValue() < 1.0f;
    if (! startsFromVintage)
    {
        modern.dropCatchUp();
        return false;
    }

    return modern.samplesBehind (wetHistory.fillCount) > pace.modernExtra (numSamples);
}

/** A path that starts again is reset and brought up to date by replaying the recent input through it. */
void TapeEngine::primeStartingPaths (const Chunk& chunk) noexcept
{
    const int n = chunk.numSamples;

    if (chunk.modernCatchesUp)
        modern.catchUp (chunk, feed(), pace.modernExtra (n), true);
    else if (chunk.modernNeeded && ! modernActive)
        modern.start (chunk, feed());

    if (chunk.vintageCatchesUp)
        vintage.catchUp (chunk, feed(), pace.vintageExtra (n), ! pace.vintageTwinPrimedAtStart (n));
    else if (chunk.vintageNeeded && ! vintageActive)
        vintage.start (chunk, feed());

    modernActive = chunk.modernNeeded;
    vintageActive = chunk.vintageNeeded;
}

/** The Modern and Vintage paths on the wet chunk, crossfaded by the weights while both run. */
void TapeEngine::saturate (const Chunk& chunk) noexcept
{
    const int n = chunk.numSamples;

    // The Vintage path takes its copy of the wet before the Modern one saturates it in place.
    if (chunk.vintageNeeded)
    {
        for (int c = 0; c < 2; ++c)
            vintageWetBuffer.copyFrom (c, 0, wetBuffer, c, 0, n);
        vintage.saturate (vintageWetBuffer, chunk);
    }

    if (chunk.modernNeeded)
        modern.saturate (wetBuffer, chunk);

    if (chunk.vintageNeeded)
        blendVintageInto (wetBuffer, vintageWetBuffer, chunk.numChannels, n, chunk.modernNeeded);
}

/** The dry through the same oversampler filters as the wet, so that dry and wet keep one latency and
    one band limit. Each twin runs whenever its path does, Mix at 100 % included: the dry lines then hold
    the real dry, so Mix can leave 100 % at any moment without a gap in the dry. */
void TapeEngine::runDryTwins (const Chunk& chunk) noexcept
{
    const int n = chunk.numSamples;

    if (chunk.modernNeeded)
        modern.runDryTwin (dryBuffer, dryTwinBuffer, n);

    if (! chunk.vintageNeeded)
        return;

    vintage.runDryTwin (dryBuffer, vintageDryTwinBuffer, n);

    blendVintageInto (dryTwinBuffer, vintageDryTwinBuffer, chunk.numChannels, n, chunk.modernNeeded);
}

//==============================================================================
// The per-sample tail runs both channels side by side (mono: channel 0 beside the silence of the
// engine's second channel, which is never written out), in the wet filter chain and the wobble and mix.

/** Per sample: DC blocker, detector, head bump, HF loss, makeup and correction, the wobble delay, hiss,
    the dry that follows the wobble, the mix and the output gain. The wet filters run first over the
    chunk, in runs that end where the automatic gain update falls; nothing after them feeds back. */
void TapeEngine::processSamples (juce::AudioBuffer<float>& buffer, int startSample, Chunk& chunk) noexcept
{
    autoGain.runChunk (
        chunk, settings.autoGain,
        [&] (int begin, int end, AutoGainDetector& detector, float applied, float glideCoef)
        { return wetFilters.filter (begin, end, wetBuffer, dryBuffer, detector, applied, glideCoef, chunk); });

    wobbleMix.process (buffer, startSample, wetFilters.filtered(), dryTwinBuffer, dryBuffer, getBaseDelay(), chunk);
}

/** Crossfades the Vintage result into the Modern one by the chunk's weights, or takes it whole when the
    Modern path did not run. */
void TapeEngine::blendVintageInto (juce::AudioBuffer<float>& modernResult,
                                   const juce::AudioBuffer<float>& vintageResult, int numChannels, int numSamples,
                                   bool modernRan) noexcept
{
    for (int c = 0; c < numChannels; ++c)
    {
        auto* out = modernResult.getWritePointer (c);
        const auto* vin = vintageResult.getReadPointer (c);

        if (modernRan)
            for (int i = 0; i < numSamples; ++i)
                out[i] += (vin[i] - out[i]) * vintageWeights[i];
        else
            juce::FloatVectorOperations::copy (out, vin, numSamples);
    }
}

/** What a path that starts again in this chunk is brought up to date from. */
PathFeed TapeEngine::feed() noexcept
{
    return { wetBuffer, dryBuffer, wetHistory, dryHistory, scratchBuffer };
}

} // namespace tape
