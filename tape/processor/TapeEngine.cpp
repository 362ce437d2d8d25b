#include "tape/processor/TapeEngine.h"

#include "tape/processor/WorkBuffer.h"

#include <cmath>
#include <limits>
#include <utility>

namespace tape
{

namespace
{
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
constexpr double gainRampSeconds = 0.03;    // drive and makeup
constexpr double toneRampSeconds = 0.06;    // head-bump centre, HF-loss cutoff and blend, emphasis corner
constexpr double controlRampSeconds = 0.05; // every other continuous control

// The fixed delay of the wobble and dry lines: room for the deepest wobble on either side.
constexpr double baseDelaySeconds = 0.0025;

constexpr int highestQuality = (int) Quality::x16;
} // namespace

// The stages hold buffers for the engine's chunk.
static_assert (WetFilterChain::maxChunk == TapeEngine::maxChunk && WobbleMix::maxChunk == TapeEngine::maxChunk
               && PathFeed::maxChunk == TapeEngine::maxChunk && tape::maxChunk == TapeEngine::maxChunk);

//==============================================================================
void TapeEngine::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;

    crossfade.prepare (sampleRate);

    for (auto* buffer : { &wetBuffer, &dryBuffer, &dryTwinBuffer })
        shapeWorkBuffer (*buffer, maxChunk);

    const int delay = juce::roundToInt (sampleRate * baseDelaySeconds);
    baseDelay.store (delay, std::memory_order_relaxed);

    wobbleMix.prepare (sampleRate, delay, controlRampSeconds);

    wetFilters.prepare (sampleRate, gainRampSeconds, toneRampSeconds, controlRampSeconds);
    prepareSmoothers();

    autoGain.prepare (sampleRate);

    quality = -1;
    setQuality ((int) Quality::off);
    setParameters (TapeSettings{}, true);
    reset();
}

void TapeEngine::prepareSmoothers() noexcept
{
    inputGain.reset (sampleRate, gainRampSeconds);
    emphasis.prepare (sampleRate, toneRampSeconds, controlRampSeconds);
}

void TapeEngine::reset() noexcept
{
    crossfade.reset();
    emphasis.reset();
    wetFilters.reset();
    autoGain.reset();
    wobbleMix.reset();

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
    crossfade.setQuality (i);
}

int TapeEngine::getLatencySamples() const noexcept
{
    return crossfade.getLatencySamples (settings.modeIndex) + getBaseDelay();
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
        { &mix.mixAmount, t.mix },
        { &mix.dryWobbleDepth, t.dryWobbleDepth },
        { &emphasis.controls.emphasisAmount, t.emphasisAmount },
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
    crossfade.setTargets (t, immediate);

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
    crossfade.beginChunk (chunk, wetBuffer, dryBuffer);
    crossfade.saturate (wetBuffer, chunk);

    if (chunk.emphasisOn)
        emphasis.processDe (wetBuffer, chunk.numChannels, chunk.numSamples);

    crossfade.runDryTwins (dryBuffer, dryTwinBuffer, chunk);
    autoGain.planChunk (chunk, settings.autoGain, emphasis.controls.emphasisAmount.getCurrentValue());
    wobbleMix.planPlainDry (chunk, crossfade.isMoving(), getLatencySamples());
    processSamples (buffer, startSample, chunk);

    wobbleDelayMs.store ((float) (wobbleMix.getLastWobbleOffset() / sampleRate * 1000.0), std::memory_order_relaxed);
}

/** The filter designs at rest. */
void TapeEngine::setUpFilters (Chunk& chunk) noexcept
{
    wetFilters.planChunk (chunk);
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

} // namespace tape
