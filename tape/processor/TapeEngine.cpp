#include "tape/processor/TapeEngine.h"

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
static_assert (WetFilterChain::maxChunk == TapeEngine::maxChunk && WobbleMix::maxChunk == TapeEngine::maxChunk);

//==============================================================================
void TapeEngine::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;

    for (auto* oversampler : { &modernOversampler, &modernDryOversampler, &vintageOversampler, &vintageDryOversampler })
        oversampler->build (2, maxChunk);

    for (auto* buffer : { &wetBuffer, &dryBuffer, &dryTwinBuffer, &vintageBuffer, &vintageDryBuffer, &scratchBuffer })
        if (buffer->getNumChannels() != 2 || buffer->getNumSamples() != maxChunk)
        {
            buffer->setSize (2, maxChunk);
            buffer->clear();
        }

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
    modernOversampler.reset();
    modernDryOversampler.reset();

    wobbleMix.reset();

    wetFilters.reset();
    modernSaturator.reset();

    vintageOversampler.reset();
    vintageDryOversampler.reset();
    for (auto& state : hysteresis)
        state.reset();

    emphasis.reset();
    autoGain.reset();

    modernActive = true;
    vintageActive = false;
    vintageCatchingUp = false;
    modernCatchingUp = false;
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
    modernOversampler.setFactorIndex (i);
    modernDryOversampler.setFactorIndex (i);
    modernCatchingUp = false; // what a catch-up replayed went through the old factor

    // The saturator runs at the new rate from cleared state; the next chunk designs its low-pass.
    modernSaturator.prepare (std::ldexp (sampleRate, i));
    lastLowpassHz = -1.0f;

    const int v = juce::jmax (i, getVintageMinimumQuality());

    if (v != vintageOversampler.getFactorIndex())
    {
        vintageOversampler.setFactorIndex (v);
        vintageDryOversampler.setFactorIndex (v);
        seedHysteresis (vintageBias);

        // What a catch-up replayed went through the old rate: it starts over.
        vintageCatchingUp = false;
    }

    preparePace();
}

void TapeEngine::preparePace() noexcept
{
    pace.prepare (sampleRate, quality, vintageOversampler.getFactorIndex());
}

int TapeEngine::getLatencySamples() const noexcept
{
    const auto& wet = settings.modeIndex == TapeMode::vintage ? vintageOversampler : modernOversampler;
    return wet.getLatencySamples (wet.getFactorIndex()) + getBaseDelay();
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

    const float lowpassHz = saturatorLowpassFor (settings.speedIndex);
    if (lowpassHz != lastLowpassHz)
        redesignSaturatorLowpass (lowpassHz);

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
        vintageCatchingUp = false;
        return false;
    }

    const int behind = vintageCatchingUp ? vintageBacklog : wetHistory.fillCount;
    return behind > pace.vintageStartBacklog (numSamples);
}

/** The same for a Modern path that starts while Vintage plays, where the chunk cannot afford the replay
    beside both paths' own work. */
bool TapeEngine::holdsCrossfadeForModernCatchUp (int numSamples) noexcept
{
    const bool startsFromVintage = ! modernActive && vintageWeight.isSmoothing()
                                   && vintageWeight.getCurrentValue() >= 1.0f && vintageWeight.getTargetValue() < 1.0f;
    if (! startsFromVintage)
    {
        modernCatchingUp = false;
        return false;
    }

    const int behind = modernCatchingUp ? modernBacklog : wetHistory.fillCount;
    return behind > pace.modernExtra (numSamples);
}

/** A path that starts again is reset and brought up to date by replaying the recent input through it. */
void TapeEngine::primeStartingPaths (const Chunk& chunk) noexcept
{
    if (chunk.modernCatchesUp)
        catchUpModern (chunk);
    else if (chunk.modernNeeded && ! modernActive)
        startModernPath (chunk);

    if (chunk.vintageCatchesUp)
        catchUpVintage (chunk);
    else if (chunk.vintageNeeded && ! vintageActive)
        startVintagePath (chunk);

    modernActive = chunk.modernNeeded;
    vintageActive = chunk.vintageNeeded;
}

/** The Vintage path from rest at a bias, about to be given its history; its dry twin too when it is to
    replay in step. */
void TapeEngine::restartVintagePath (float bias, int numSamples) noexcept
{
    vintageOversampler.reset();
    vintageBias = bias;
    seedHysteresis (vintageBias);
    vintageCatchingUp = true;
    vintageBacklog = wetHistory.fillCount;

    vintageTwinInStep = ! pace.vintageTwinPrimedAtStart (numSamples);
    if (vintageTwinInStep)
        vintageDryOversampler.reset();
}

/** One chunk's share of a catch-up: the oldest samples still to replay, as many as the chunk's length
    and its extra. Once the stored history is nearly worked off the share runs on into the chunk's own
    first samples, so that the backlog keeps shrinking by the extra until it is small enough for the
    chunk the crossfade starts in. */
void TapeEngine::catchUpVintage (const Chunk& chunk) noexcept
{
    const int n = chunk.numSamples;
    if (! vintageCatchingUp)
        restartVintagePath (chunk.vintageBias, n);

    const int share = juce::jmin (vintageBacklog + n, n + pace.vintageExtra (n));
    replayVintageShare (share, share - juce::jmin (vintageBacklog, share));

    // Counted against the history as it stands once this chunk has been written to it.
    vintageBacklog += n - share;
}

/** share samples through the Vintage path (and its dry twin in step): the backlog's oldest, then the
    first fromChunk samples of the chunk itself. */
void TapeEngine::replayVintageShare (int share, int fromChunk) noexcept
{
    const int fromHistory = share - fromChunk;
    primeVintagePath (vintageBacklog, fromHistory);
    if (vintageTwinInStep)
        primeVintageDryTwin (vintageBacklog, fromHistory);

    if (fromChunk > 0)
    {
        for (int c = 0; c < 2; ++c)
            scratchBuffer.copyFrom (c, 0, wetBuffer, c, 0, fromChunk);
        processVintage (scratchBuffer, 2, fromChunk, vintageBias);
        replayedVintage += (std::uint64_t) fromChunk;

        if (vintageTwinInStep)
        {
            for (int c = 0; c < 2; ++c)
                scratchBuffer.copyFrom (c, 0, dryBuffer, c, 0, fromChunk);
            vintageDryOversampler.processUpDown (scratchBuffer, 2, fromChunk);
            replayedVintageTwin += (std::uint64_t) fromChunk;
        }
    }
}

/** The Vintage path's first audible chunk: what is left of its history (all of it when it starts at
    once), then its dry twin from the dry history unless that kept in step. */
void TapeEngine::startVintagePath (const Chunk& chunk) noexcept
{
    if (! vintageCatchingUp)
    {
        restartVintagePath (chunk.vintageBias, chunk.numSamples);
        vintageTwinInStep = false; // nothing to keep in step with: the whole history now
    }

    const bool twinInStep = vintageTwinInStep;
    replayVintageShare (vintageBacklog, 0);
    vintageCatchingUp = false;
    vintageTwinInStep = false;

    if (! twinInStep)
    {
        vintageDryOversampler.reset();
        primeVintageDryTwin (dryHistory.fillCount, dryHistory.fillCount);
    }
}

/** The Modern path and its dry twin from rest, about to be given their history. */
void TapeEngine::restartModernPath() noexcept
{
    modernOversampler.reset();
    modernDryOversampler.reset();
    modernSaturator.reset();
    modernCatchingUp = true;
    modernBacklog = wetHistory.fillCount;
}

/** One chunk's share of a Modern catch-up, wet and dry twin in step, as the Vintage one. */
void TapeEngine::catchUpModern (const Chunk& chunk) noexcept
{
    const int n = chunk.numSamples;
    if (! modernCatchingUp)
        restartModernPath();

    const int share = juce::jmin (modernBacklog + n, n + pace.modernExtra (n));
    replayModernShare (chunk, share, share - juce::jmin (modernBacklog, share));
    modernBacklog += n - share;
}

void TapeEngine::replayModernShare (const Chunk& chunk, int share, int fromChunk) noexcept
{
    const int fromHistory = share - fromChunk;
    primeModernPath (chunk.asymmetryFactor, chunk.saturatorBlend, modernBacklog, fromHistory);
    primeModernDryTwin (modernBacklog, fromHistory);

    if (fromChunk > 0)
    {
        for (int c = 0; c < 2; ++c)
            scratchBuffer.copyFrom (c, 0, wetBuffer, c, 0, fromChunk);
        processModern (scratchBuffer, 2, fromChunk, chunk.asymmetryFactor, chunk.saturatorBlend);

        for (int c = 0; c < 2; ++c)
            scratchBuffer.copyFrom (c, 0, dryBuffer, c, 0, fromChunk);
        modernDryOversampler.processUpDown (scratchBuffer, 2, fromChunk);

        replayedModern += (std::uint64_t) fromChunk;
        replayedModernTwin += (std::uint64_t) fromChunk;
    }
}

/** The Modern path's first audible chunk: what is left of its history, all of it when it starts at once. */
void TapeEngine::startModernPath (const Chunk& chunk) noexcept
{
    if (! modernCatchingUp)
        restartModernPath();

    replayModernShare (chunk, modernBacklog, 0);
    modernCatchingUp = false;
}

/** The Modern and Vintage paths on the wet chunk, crossfaded by the weights while both run. */
void TapeEngine::saturate (const Chunk& chunk) noexcept
{
    const int n = chunk.numSamples;

    if (chunk.vintageNeeded)
        for (int c = 0; c < 2; ++c)
            vintageBuffer.copyFrom (c, 0, wetBuffer, c, 0, n);

    if (chunk.modernNeeded)
        processModern (wetBuffer, chunk.numChannels, n, chunk.asymmetryFactor, chunk.saturatorBlend);

    if (chunk.vintageNeeded)
    {
        processVintage (vintageBuffer, chunk.numChannels, n, chunk.vintageBias);
        blendVintageInto (wetBuffer, vintageBuffer, chunk.numChannels, n, chunk.modernNeeded);
    }
}

/** The dry through the same oversampler filters as the wet, so that dry and wet keep one latency and
    one band limit. Each twin runs whenever its path does, Mix at 100 % included: the dry lines then hold
    the real dry, so Mix can leave 100 % at any moment without a gap in the dry. */
void TapeEngine::runDryTwins (const Chunk& chunk) noexcept
{
    const int n = chunk.numSamples;

    if (chunk.modernNeeded)
        modernDryOversampler.processUpDown (dryBuffer, dryTwinBuffer, 2, n);

    if (! chunk.vintageNeeded)
        return;

    vintageDryOversampler.processUpDown (dryBuffer, vintageDryBuffer, 2, n);

    blendVintageInto (dryTwinBuffer, vintageDryBuffer, chunk.numChannels, n, chunk.modernNeeded);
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
void TapeEngine::blendVintageInto (juce::AudioBuffer<float>& modern, const juce::AudioBuffer<float>& vintage,
                                   int numChannels, int numSamples, bool modernRan) noexcept
{
    for (int c = 0; c < numChannels; ++c)
    {
        auto* out = modern.getWritePointer (c);
        const auto* vin = vintage.getReadPointer (c);

        if (modernRan)
            for (int i = 0; i < numSamples; ++i)
                out[i] += (vin[i] - out[i]) * vintageWeights[i];
        else
            juce::FloatVectorOperations::copy (out, vin, numSamples);
    }
}

//==============================================================================
/** Replays count stored samples, starting fromNewest samples behind the newest end of the ring, in
    pieces of at most a chunk. */
template <typename PathFunction>
void TapeEngine::replay (const HistoryRing& ring, int numChannels, int fromNewest, int count,
                         PathFunction&& path) noexcept
{
    int index = (ring.writeIndex - fromNewest) & (HistoryRing::length - 1);
    int remaining = count;

    while (remaining > 0)
    {
        const int k = juce::jmin (remaining, maxChunk);

        for (int i = 0; i < k; ++i)
        {
            for (int c = 0; c < numChannels; ++c)
                scratchBuffer.setSample (c, i, ring.samples[c][index]);

            index = (index + 1) & (HistoryRing::length - 1);
        }

        path (scratchBuffer, k);
        remaining -= k;
    }
}

void TapeEngine::primeModernPath (float au, float blend, int fromNewest, int count) noexcept
{
    replay (wetHistory, 2, fromNewest, count,
            [&] (juce::AudioBuffer<float>& b, int k) { processModern (b, 2, k, au, blend); });
    replayedModern += (std::uint64_t) juce::jmax (0, count);
}

void TapeEngine::primeModernDryTwin (int fromNewest, int count) noexcept
{
    replay (dryHistory, 2, fromNewest, count,
            [&] (juce::AudioBuffer<float>& b, int k) { modernDryOversampler.processUpDown (b, 2, k); });
    replayedModernTwin += (std::uint64_t) juce::jmax (0, count);
}

void TapeEngine::primeVintagePath (int fromNewest, int count) noexcept
{
    replay (wetHistory, 2, fromNewest, count,
            [&] (juce::AudioBuffer<float>& b, int k) { processVintage (b, 2, k, vintageBias); });
    replayedVintage += (std::uint64_t) juce::jmax (0, count);
}

void TapeEngine::primeVintageDryTwin (int fromNewest, int count) noexcept
{
    replay (dryHistory, 2, fromNewest, count,
            [&] (juce::AudioBuffer<float>& b, int k) { vintageDryOversampler.processUpDown (b, 2, k); });
    replayedVintageTwin += (std::uint64_t) juce::jmax (0, count);
}

//==============================================================================
void TapeEngine::redesignSaturatorLowpass (float cutoffHz) noexcept
{
    lastLowpassHz = cutoffHz;
    modernSaturator.setCutoff (cutoffHz);
}

void TapeEngine::processModern (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples, float au,
                                float blend) noexcept
{
    // The oversampler always runs both channels; for mono the second carries silence and is left alone.
    juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), 2, (size_t) numSamples);
    modernSaturator.process (modernOversampler.processUp (block), numChannels, au, blend);
    modernOversampler.processDown (block);
}

void TapeEngine::seedHysteresis (float bias) noexcept
{
    for (auto& state : hysteresis)
        state.seed (bias);
}

void TapeEngine::processVintage (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples, float bias) noexcept
{
    juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), 2, (size_t) numSamples);
    const auto up = vintageOversampler.processUp (block);
    const float normalisation = getVintageNormalisation();

    // Each channel ramps from the previous bias on its own, so both end exactly at the new one. Two
    // channels step side by side.
    if (numChannels >= 2)
    {
        float* const channels[2] = { up.getChannelPointer (0), up.getChannelPointer (1) };
        processHysteresisPair (hysteresis, channels, (int) up.getNumSamples(), vintageBias, bias, normalisation);
    }
    else
    {
        processHysteresis (hysteresis[0], up.getChannelPointer (0), (int) up.getNumSamples(), vintageBias, bias,
                           normalisation);
    }

    vintageBias = bias;
    vintageOversampler.processDown (block);
}

} // namespace tape
