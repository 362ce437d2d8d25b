#include "tape/engine/TapeEngine.h"

#include "tape/engine/WorkBuffer.h"

#include <cmath>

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

// The drive follows Input over this long, in seconds.
constexpr double inputRampSeconds = 0.03;

// The fixed delay of the wobble and dry lines: room for the deepest wobble on either side.
constexpr double baseDelaySeconds = 0.0025;

constexpr int highestQuality = (int) Quality::x16;
} // namespace

//==============================================================================
void TapeEngine::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;

    for (auto* buffer : { &wetBuffer, &dryBuffer, &dryTwinBuffer })
        shapeWorkBuffer (*buffer, maxChunk);

    const int delay = juce::roundToInt (sampleRate * baseDelaySeconds);
    baseDelay.store (delay, std::memory_order_relaxed);

    inputGain.reset (sampleRate, inputRampSeconds);
    emphasis.prepare (sampleRate);
    crossfade.prepare (sampleRate);
    wetFilters.prepare (sampleRate);
    autoGain.prepare (sampleRate);
    wobbleMix.prepare (sampleRate, delay);

    quality = -1;
    setQuality ((int) Quality::off);
    setParameters (TapeSettings{}, true);
    reset();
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
/** Each stage takes the targets it reads, at once or as the start of its own ramps. */
void TapeEngine::setParameters (const TapeSettings& incoming, bool immediate) noexcept
{
    settings = keepFiniteFields (incoming, settings);
    const auto targets = mapTapeSettings (settings, sampleRate);

    setSmoothed (inputGain, targets.inputGain, immediate);
    emphasis.setTargets (targets, immediate);
    crossfade.setTargets (targets, immediate);
    wetFilters.setTargets (targets, makeupCalibration.makeupGainFor (targets), immediate);
    wobbleMix.setTargets (targets, immediate);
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
    const int n = chunk.numSamples, channels = chunk.numChannels;

    if (n == 0)
        return;

    wetFilters.planChunk();
    applyInputGain (buffer, startSample, chunk);
    emphasis.processPre (wetBuffer, channels, n);
    crossfade.beginChunk (chunk, wetBuffer, dryBuffer);
    crossfade.saturate (wetBuffer, chunk);
    emphasis.processDe (wetBuffer, channels, n);
    crossfade.runDryTwins (dryBuffer, dryTwinBuffer, chunk);
    autoGain.planChunk (chunk, settings.autoGain, emphasis.getAmount());
    wobbleMix.planPlainDry (crossfade.isMoving(), getLatencySamples());
    processSamples (buffer, startSample, chunk);

    wobbleDelayMs.store ((float) (wobbleMix.getLastWobbleOffset() / sampleRate * 1000.0), std::memory_order_relaxed);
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

    wobbleMix.process (buffer, startSample, wetFilters.filtered(), dryTwinBuffer, dryBuffer, chunk);
}

} // namespace tape
