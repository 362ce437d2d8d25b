#include "tape/processor/TapeEngine.h"

#include <cmath>

namespace tape
{

namespace
{
struct TapeTypeVoicing
{
    float asymmetryFactor, driveOffsetDb, hissOffsetDb, saturatorBlend;
};

constexpr TapeTypeVoicing tapeTypes[] = {
    { 0.5f, -6.0f, -4.0f, 0.45f }, // Clean
    { 1.0f, 0.0f, 0.0f, 0.6f },    // Warm
    { 1.6f, 8.0f, 4.0f, 0.75f },   // Crushed
};

struct SpeedVoicing
{
    float driveOffsetDb, hissOffsetDb, saturatorLowpassHz, bumpGainPerUnitDb, bumpCentreHz, hfRangeLimitHz, hfFloorHz;
    double emphasisTimeConstant;
};

constexpr SpeedVoicing speeds[] = {
    { 0.0f, 0.0f, 3500.0f, 6.0f, 75.0f, 22000.0f, 7000.0f, 35.0e-6 },     // 15 ips
    { 0.0f, 3.0f, 2200.0f, 6.0f, 45.0f, 15000.0f, 3800.0f, 70.0e-6 },     // 7.5 ips
    { -1.5f, -3.0f, 5600.0f, 3.3f, 140.0f, 22000.0f, 11000.0f, 17.5e-6 }, // 30 ips
};

const TapeTypeVoicing& voicingFor (int tapeTypeIndex) noexcept
{
    return tapeTypes[juce::jlimit (0, 2, tapeTypeIndex)];
}

const SpeedVoicing& voicingForSpeed (int speedIndex) noexcept
{
    return speeds[juce::jlimit (0, 2, speedIndex)];
}

float decibelsToGain (float dB) noexcept
{
    return std::pow (10.0f, dB / 20.0f);
}

template <typename Smoother>
void setSmoothed (Smoother& smoother, float value, bool immediate) noexcept
{
    if (immediate)
        smoother.setCurrentAndTargetValue (value);
    else
        smoother.setTargetValue (value);
}
} // namespace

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

    const int delay = juce::roundToInt (sampleRate * 0.0025);
    baseDelay.store (delay, std::memory_order_relaxed);

    for (int c = 0; c < 2; ++c)
    {
        wobbleLines[c].prepare (2 * delay + 19);
        dryLines[c].prepare (2 * delay + 515);
        plainDryLines[c].prepare (delay + 515);
    }

    wetDcBlocker.prepare (sampleRate);
    headBumpFilter.setSampleRate (sampleRate);
    prepareHiss();

    const auto resetSmoother = [this] (auto& smoother, double seconds)
    {
        smoother.reset (sampleRate, seconds);
    };

    for (auto* s : { &inputGain, &makeupGain })
        resetSmoother (*s, 0.03);
    resetSmoother (outputGain, 0.08);
    for (auto* s : { &bumpFrequency, &hfCutoff, &emphasisCorner })
        resetSmoother (*s, 0.06);
    resetSmoother (hfBlend, 0.06);
    for (auto* s : { &saturatorBlend, &asymmetryAmount, &mixAmount, &bumpGainDb, &wowDepth, &flutterDepth, &driftDepth,
                     &rateFactor, &hissLevel, &spreadSquared, &emphasisAmount })
        resetSmoother (*s, 0.05);
    resetSmoother (vintageWeight, 0.03);
    resetSmoother (dryWobbleDepth, 0.25);
    resetSmoother (plainDryBlend, 0.02);

    glideCoef = (float) (1.0 - std::exp (-1.0 / (0.05 * sampleRate)));
    prepareAutoGain();
    prepareWobble();

    int minimum = 4;
    for (int i = 0; i <= 3; ++i)
        if (std::ldexp (sampleRate, i) >= 705000.0)
        {
            minimum = i;
            break;
        }
    vintageMinimumQuality.store (minimum, std::memory_order_relaxed);

    // stage: vintage tables
    getLangevinTable();
    getVintageNormalisation();

    quality = -1;
    setQuality (0);
    setParameters (TapeSettings{}, true);
    reset();
}

void TapeEngine::reset() noexcept
{
    modernOversampler.reset();
    modernDryOversampler.reset();

    for (int c = 0; c < 2; ++c)
    {
        wobbleLines[c].clear();
        dryLines[c].clear();
        plainDryLines[c].clear();
    }

    wetDcBlocker.reset();
    resetHiss();
    headBumpFilter.reset();
    hfLossFilter.reset();
    resetModernSaturator();

    vintageOversampler.reset();
    vintageDryOversampler.reset();
    // stage: vintage (reset)
    for (auto& state : hysteresis)
        state.reset();

    clearEmphasisState();
    emphasisWasActive = false;
    resetAutoGain();

    modernActive = true;
    vintageActive = false;
    vintageDryActive = false;
    wetHistory.fillCount = 0;
    dryHistory.fillCount = 0;

    resetWobble();
    lastWobbleOffset = 0.0f;
    wobbleDelayMs.store (0.0f, std::memory_order_relaxed);

    setParameters (settings, true);
}

void TapeEngine::setQuality (int index) noexcept
{
    const int i = juce::jlimit (0, 4, index);

    if (i == quality)
        return;

    quality = i;
    latencyDirty = true;
    modernOversampler.setFactorIndex (i);
    modernDryOversampler.setFactorIndex (i);
    setSaturatorRate (std::ldexp (sampleRate, i));

    const int v = juce::jmax (i, getVintageMinimumQuality());

    if (v != vintageOversampler.getFactorIndex())
    {
        vintageOversampler.setFactorIndex (v);
        vintageDryOversampler.setFactorIndex (v);
        seedHysteresis (vintageBias);
    }
}

int TapeEngine::getLatencySamples() const noexcept
{
    const auto& wet = settings.modeIndex == 1 ? vintageOversampler : modernOversampler;
    return wet.getLatencySamples (wet.getFactorIndex()) + getBaseDelay();
}

//==============================================================================
void TapeEngine::setParameters (const TapeSettings& incoming, bool immediate) noexcept
{
    // A host can deliver a NaN parameter value; such a field keeps the value last applied, since a NaN
    // gain or drive would poison every filter state behind it until the next reset.
    TapeSettings s = incoming;
    for (auto field :
         { &TapeSettings::inputDb, &TapeSettings::outputDb, &TapeSettings::asymmetry, &TapeSettings::headBump,
           &TapeSettings::hfLoss, &TapeSettings::wow, &TapeSettings::flutter, &TapeSettings::drift, &TapeSettings::rate,
           &TapeSettings::spread, &TapeSettings::hiss, &TapeSettings::mix, &TapeSettings::emphasis })
        if (! std::isfinite (s.*field))
            s.*field = std::isfinite (settings.*field) ? settings.*field : TapeSettings{}.*field;

    settings = s;

    const auto& type = voicingFor (s.tapeTypeIndex);
    const auto& speed = voicingForSpeed (s.speedIndex);
    const float driveOffset = type.driveOffsetDb + speed.driveOffsetDb;
    const float hissOffset = type.hissOffsetDb + speed.hissOffsetDb;
    const float lowpassHz = speed.saturatorLowpassHz;
    const float drive = s.inputDb + driveOffset;
    const float a = type.asymmetryFactor * s.asymmetry;
    const bool vintage = s.modeIndex == 1;

    // Exact comparisons on purpose: NaN never equals, so it always re-estimates.
    if (! (drive == modernMakeupKey.driveDb && a == modernMakeupKey.asymmetry && lowpassHz == modernMakeupKey.lowpassHz
           && type.saturatorBlend == modernMakeupKey.blend))
    {
        modernMakeupKey = { drive, a, lowpassHz, type.saturatorBlend };
        // stage: modern makeup
        modernMakeup = estimateModernMakeup (drive, a, lowpassHz, type.saturatorBlend, 192);
    }

    if (vintage && ! (drive == vintageMakeupKey.driveDb && a == vintageMakeupKey.asymmetry))
    {
        vintageMakeupKey = { drive, a };
        // stage: vintage makeup
        const double p = measureVintageGain ((double) decibelsToGain (drive), (double) (0.15f * a))
                         * (double) getVintageNormalisation();
        vintageMakeup = p < 1.0e-6 ? 1.0f : (float) juce::jlimit (0.05, 16.0, 1.0 / p);
    }

    const float offsetCompensation = driveOffset == 0.0f ? 1.0f : decibelsToGain (-driveOffset);

    setSmoothed (inputGain, decibelsToGain (drive), immediate);
    setSmoothed (makeupGain, s.autoGain ? (vintage ? vintageMakeup : modernMakeup) : offsetCompensation, immediate);
    setSmoothed (saturatorBlend, type.saturatorBlend, immediate);
    setSmoothed (emphasisAmount, juce::jlimit (0.0f, 1.0f, s.emphasis), immediate);
    setSmoothed (emphasisCorner, (float) (1.0 / (juce::MathConstants<double>::twoPi * speed.emphasisTimeConstant)),
                 immediate);
    setSmoothed (vintageWeight, vintage ? 1.0f : 0.0f, immediate);
    setSmoothed (outputGain, decibelsToGain (s.outputDb), immediate);
    setSmoothed (asymmetryAmount, a, immediate);
    setSmoothed (mixAmount, s.mix, immediate);
    setSmoothed (dryWobbleDepth, juce::jlimit (0.0f, 1.0f, s.mix * 10.0f), immediate);

    if (immediate)
    {
        plainDryBlend.setCurrentAndTargetValue (s.mix <= 0.0f ? 1.0f : 0.0f);
        latencyDirty = true;
    }

    setSmoothed (bumpGainDb, s.headBump * speed.bumpGainPerUnitDb, immediate);
    setSmoothed (bumpFrequency, speed.bumpCentreHz, immediate);

    const float rangeJ = juce::jmin (speed.hfRangeLimitHz, 0.46f * (float) sampleRate);
    const float h = juce::jlimit (0.0f, 1.0f, s.hfLoss);
    setSmoothed (hfCutoff, rangeJ * std::pow (speed.hfFloorHz / rangeJ, h), immediate);
    setSmoothed (hfBlend, juce::jlimit (0.0f, 1.0f, s.hfLoss / 0.05f), immediate);

    setSmoothed (wowDepth, s.wow, immediate);
    setSmoothed (flutterDepth, s.flutter, immediate);
    setSmoothed (driftDepth, s.drift, immediate);
    setSmoothed (rateFactor, std::pow (2.0f, (s.rate - 0.5f) * 2.0f), immediate);
    setSmoothed (spreadSquared, s.spread * s.spread, immediate);

    const float hiss =
        s.hiss > 0.0f ? decibelsToGain (24.0f * s.hiss - 66.0f + hissOffset) * juce::jmin (25.0f * s.hiss, 1.0f) : 0.0f;
    setSmoothed (hissLevel, hiss, immediate);
}

//==============================================================================
void TapeEngine::processBlock (juce::AudioBuffer<float>& buffer, int numChannels, int startSample,
                               int numSamples) noexcept
{
    const int n = juce::jlimit (0, maxChunk, numSamples);
    const int C = juce::jlimit (1, 2, numChannels);

    if (n == 0)
        return;

    // Chunk set-up.
    const bool bumpMoving = bumpGainDb.isSmoothing() || bumpFrequency.isSmoothing();
    const bool hfMoving = hfCutoff.isSmoothing();

    asymmetryAmount.skip (n);
    const float a = asymmetryAmount.getCurrentValue();
    saturatorBlend.skip (n);
    const float blend = saturatorBlend.getCurrentValue();

    if (! bumpMoving)
        designHeadBump (bumpGainDb.getCurrentValue(), bumpFrequency.getCurrentValue());
    if (! hfMoving)
        designHfLoss (hfCutoff.getCurrentValue());

    const float lowpassHz = voicingForSpeed (settings.speedIndex).saturatorLowpassHz;
    if (lowpassHz != lastLowpassHz)
        redesignSaturatorLowpass (lowpassHz);

    const float au = 1.2f * a + 1.0f;
    const float bias = 0.15f * a;

    // Input. The oversamplers always run both channels; for mono the second carries silence.
    for (int i = 0; i < n; ++i)
    {
        const float g = inputGain.getNextValue();

        for (int c = 0; c < C; ++c)
        {
            const float x = buffer.getSample (c, startSample + i);
            dryBuffer.setSample (c, i, x);
            wetBuffer.setSample (c, i, g * x);
        }
    }

    if (C == 1)
    {
        dryBuffer.clear (1, 0, n);
        wetBuffer.clear (1, 0, n);
    }

    const bool emphasisOn = emphasisAmount.isSmoothing() || emphasisAmount.getTargetValue() > 0.0f;

    if (emphasisOn)
    {
        updateEmphasisCoefficients (n);
        applyPreEmphasis (wetBuffer, C, n);
    }
    else
    {
        emphasisCorner.skip (n);

        if (emphasisWasActive)
            clearEmphasisState();
    }

    emphasisWasActive = emphasisOn;

    // Which saturation paths run in this chunk.
    for (int i = 0; i < n; ++i)
        vintageWeights[i] = vintageWeight.getNextValue();

    const float first = vintageWeights[0], last = vintageWeights[n - 1];
    const bool modernNeeded = juce::jmin (first, last) < 1.0f;
    const bool vintageNeeded = juce::jmax (first, last) > 0.0f;
    const bool vintageDryNeeded = vintageNeeded && (mixAmount.isSmoothing() || mixAmount.getCurrentValue() < 1.0f);

    // A path that starts again is brought up to date by replaying the recent input through it.
    if (modernNeeded && ! modernActive)
    {
        modernOversampler.reset();
        modernDryOversampler.reset();
        resetModernSaturator();
        primeModernPath (au, blend);
        primeModernDryTwin();
    }

    if (vintageNeeded && ! vintageActive)
    {
        vintageOversampler.reset();
        vintageBias = bias;
        seedHysteresis (vintageBias);
        primeVintagePath();
    }

    if (vintageDryNeeded && ! vintageDryActive)
    {
        vintageDryOversampler.reset();
        primeVintageDryTwin();
    }

    modernActive = modernNeeded;
    vintageActive = vintageNeeded;
    vintageDryActive = vintageDryNeeded;

    wetHistory.write (wetBuffer, C, n);
    dryHistory.write (dryBuffer, C, n);

    // Saturation.
    if (vintageNeeded)
        for (int c = 0; c < 2; ++c)
            vintageBuffer.copyFrom (c, 0, wetBuffer, c, 0, n);

    if (modernNeeded)
        processModern (wetBuffer, C, n, au, blend);

    if (vintageNeeded)
    {
        processVintage (vintageBuffer, C, n, bias);
        blendVintageInto (wetBuffer, vintageBuffer, C, n, modernNeeded);
    }

    if (emphasisOn)
        applyDeEmphasis (wetBuffer, C, n);

    // Dry twins: the dry through the same oversampler filters, so dry and wet keep one latency and band.
    if (modernNeeded)
    {
        for (int c = 0; c < 2; ++c)
            dryTwinBuffer.copyFrom (c, 0, dryBuffer, c, 0, n);
        modernDryOversampler.processUpDown (dryTwinBuffer, 2, n);
    }

    if (vintageNeeded)
    {
        if (vintageDryNeeded)
        {
            for (int c = 0; c < 2; ++c)
                vintageDryBuffer.copyFrom (c, 0, dryBuffer, c, 0, n);
            vintageDryOversampler.processUpDown (vintageDryBuffer, 2, n);
        }
        else if (! vintageDryBuffer.hasBeenCleared())
        {
            if (n == maxChunk)
                vintageDryBuffer.clear();
            else
                for (int c = 0; c < 2; ++c)
                    vintageDryBuffer.clear (c, 0, n);
        }

        blendVintageInto (dryTwinBuffer, vintageDryBuffer, C, n, modernNeeded);
    }

    // Automatic gain.
    const float limit = 2.0f + 2.0f * juce::jmax (last, emphasisAmount.getCurrentValue());
    float correctionTarget = 1.0f;
    bool correctionOn;

    if (settings.autoGain)
    {
        correctionTarget = juce::jmin (limit, correction);
        correctionOn = true;
    }
    else
    {
        correctionOn = applied != 1.0f;
    }

    // The plain dry replaces the dry twin once the mix has settled at 0 with nothing moving.
    const bool plainSettled = mixAmount.getTargetValue() <= 0.0f && ! mixAmount.isSmoothing()
                              && dryWobbleDepth.getCurrentValue() <= 0.0f && ! dryWobbleDepth.isSmoothing()
                              && ! vintageWeight.isSmoothing();
    plainDryBlend.setTargetValue (plainSettled ? 1.0f : 0.0f);

    if (plainDryBlend.getCurrentValue() <= 0.0f || latencyDirty)
    {
        plainDryDelay = (float) getLatencySamples();
        latencyDirty = false;
    }

    const bool writePlain = mixAmount.getCurrentValue() < 0.1f || mixAmount.getTargetValue() <= 0.0f
                            || plainDryBlend.getCurrentValue() > 0.0f;

    const float delay = (float) getBaseDelay();

    for (int i = 0; i < n; ++i)
    {
        if (hfMoving)
        {
            const float cutoff = hfCutoff.getNextValue();
            if ((i & 7) == 0)
                designHfLoss (cutoff);
        }

        if (bumpMoving)
        {
            const float gainDb = bumpGainDb.getNextValue();
            const float frequency = bumpFrequency.getNextValue();
            if ((i & 7) == 0)
                designHeadBump (gainDb, frequency);
        }

        const float B = hfBlend.getNextValue();
        const float m = makeupGain.getNextValue();

        if (correctionOn)
        {
            const float previous = applied;
            applied += (correctionTarget - applied) * glideCoef;

            // In single precision the glide stalls about 1e-4 short of unity (the step rounds away),
            // so it lands there once a step no longer moves it.
            if (correctionTarget == 1.0f && (std::abs (applied - 1.0f) < 1.0e-6f || applied == previous))
                applied = 1.0f;
        }

        const float e = applied;
        const float mix = mixAmount.getNextValue();
        const float depth = dryWobbleDepth.getNextValue();
        const float p = plainDryBlend.getNextValue();
        const float out = outputGain.getNextValue();
        const float h = hissLevel.getNextValue();
        const float wow = wowDepth.getNextValue();
        const float flutter = flutterDepth.getNextValue();
        const float drift = driftDepth.getNextValue();
        const float rate = rateFactor.getNextValue();
        const float spread2 = spreadSquared.getNextValue();

        float offsets[2] = { 0.0f, 0.0f };
        nextWobbleDelays (offsets, wow, flutter, drift, rate, spread2);

        float wobbled[2] = { 0.0f, 0.0f };

        for (int c = 0; c < C; ++c)
        {
            float y = dcBlock (c, wetBuffer.getSample (c, i));
            detectLevels (c, dryBuffer.getSample (c, i), y * m);
            y = processHeadBump (c, y);

            const double hf = processHfLoss (c, y);
            y = B < 1.0f ? (float) (y + (hf - y) * B) : (float) hf;

            y *= m;
            if (correctionOn)
                y *= e;

            wobbleLines[c].write (y);
            wobbled[c] = wobbleLines[c].read (delay + offsets[c]);
        }

        if (h > 0.0f)
        {
            if (C == 1)
                wobbled[1] = wobbled[0];

            processHiss (h, wobbled[0], wobbled[1]);
        }

        for (int c = 0; c < C; ++c)
        {
            const float twin = dryTwinBuffer.getSample (c, i);
            dryLines[c].write (twin);

            if (writePlain)
                plainDryLines[c].write (dryBuffer.getSample (c, i));

            float s = dryLines[c].read (delay + depth * offsets[c]);

            if (p > 0.0f)
            {
                const float q = plainDryLines[c].read (plainDryDelay);
                s = p >= 1.0f ? q : s + (q - s) * p;
            }

            buffer.setSample (c, startSample + i, (s + (wobbled[c] - s) * mix) * out);
        }

        lastWobbleOffset = offsets[0];

        if (++samplesSinceUpdate >= 64)
        {
            samplesSinceUpdate = 0;
            updateAutoGain (64);

            if (settings.autoGain)
                correctionTarget = juce::jmin (limit, correction);
        }
    }

    wobbleDelayMs.store ((float) (lastWobbleOffset / sampleRate * 1000.0), std::memory_order_relaxed);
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
template <typename PathFunction>
void TapeEngine::replay (const HistoryRing& ring, int numChannels, PathFunction&& path) noexcept
{
    int index = (ring.writeIndex - ring.fillCount) & (HistoryRing::length - 1);
    int remaining = ring.fillCount;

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

void TapeEngine::primeModernPath (float au, float blend) noexcept
{
    replay (wetHistory, 2, [&] (juce::AudioBuffer<float>& b, int k) { processModern (b, 2, k, au, blend); });
}

void TapeEngine::primeModernDryTwin() noexcept
{
    replay (dryHistory, 2, [&] (juce::AudioBuffer<float>& b, int k) { modernDryOversampler.processUpDown (b, 2, k); });
}

void TapeEngine::primeVintagePath() noexcept
{
    replay (wetHistory, 2, [&] (juce::AudioBuffer<float>& b, int k) { processVintage (b, 2, k, vintageBias); });
}

void TapeEngine::primeVintageDryTwin() noexcept
{
    replay (dryHistory, 2, [&] (juce::AudioBuffer<float>& b, int k) { vintageDryOversampler.processUpDown (b, 2, k); });
}

//==============================================================================
// Stages. Each stub below passes the signal through until its stage is built.

// stage: modern
void TapeEngine::redesignSaturatorLowpass (float cutoffHz) noexcept
{
    lastLowpassHz = cutoffHz;
    modernSaturator.setCutoff (cutoffHz);
}

// stage: modern
void TapeEngine::setSaturatorRate (double oversampledRate) noexcept
{
    modernSaturator.setSampleRate (oversampledRate);
    modernSaturator.reset();
    lastLowpassHz = -1.0f;
}

// stage: modern
void TapeEngine::resetModernSaturator() noexcept
{
    modernSaturator.reset();
}

// stage: modern
void TapeEngine::processModern (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples, float au,
                                float blend) noexcept
{
    // The oversampler always runs both channels; for mono the second carries silence and is left alone.
    juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), 2, (size_t) numSamples);
    modernSaturator.process (modernOversampler.processUp (block), numChannels, au, blend);
    modernOversampler.processDown (block);
}

// stage: vintage
void TapeEngine::seedHysteresis (float bias) noexcept
{
    for (auto& state : hysteresis)
        state.seed (bias);
}

// stage: vintage
void TapeEngine::processVintage (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples, float bias) noexcept
{
    juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), 2, (size_t) numSamples);
    const auto up = vintageOversampler.processUp (block);
    const float normalisation = getVintageNormalisation();

    // Each channel ramps from the previous bias on its own, so both end exactly at the new one.
    for (int c = 0; c < juce::jmin (numChannels, 2); ++c)
        processHysteresis (hysteresis[c], up.getChannelPointer ((size_t) c), (int) up.getNumSamples(), vintageBias,
                           bias, normalisation);

    vintageBias = bias;
    vintageOversampler.processDown (block);
}

// stage: emphasis
void TapeEngine::updateEmphasisCoefficients (int numSamples) noexcept
{
    // At rest one design serves the whole chunk; while either glides every sample gets its own.
    if (! emphasisAmount.isSmoothing() && ! emphasisCorner.isSmoothing())
    {
        emphasisAmount.skip (numSamples);
        emphasisCorner.skip (numSamples);
        emphasisFilter.fillRecords (
            computeEmphasisShelf (emphasisAmount.getCurrentValue(), emphasisCorner.getCurrentValue(), sampleRate),
            numSamples);
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        const float amount = emphasisAmount.getNextValue();
        const float corner = emphasisCorner.getNextValue();
        emphasisFilter.setRecord (i, computeEmphasisShelf (amount, corner, sampleRate));
    }
}

// stage: emphasis
void TapeEngine::applyPreEmphasis (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
{
    emphasisFilter.processPre (buffer, numChannels, numSamples);
}

// stage: emphasis
void TapeEngine::applyDeEmphasis (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
{
    emphasisFilter.processDe (buffer, numChannels, numSamples);
}

// stage: emphasis
void TapeEngine::clearEmphasisState() noexcept
{
    emphasisFilter.reset();
}

// stage: dc blocker
float TapeEngine::dcBlock (int channel, float x) noexcept
{
    return wetDcBlocker.processSample (channel, x);
}

// stage: head bump
void TapeEngine::designHeadBump (float gainDb, float frequencyHz) noexcept
{
    // A non-finite input keeps the bell it has.
    if (std::isfinite (gainDb) && std::isfinite (frequencyHz))
        headBumpFilter.setCoefficients (designHeadBumpBell (gainDb, frequencyHz, sampleRate));
}

// stage: head bump
float TapeEngine::processHeadBump (int channel, float x) noexcept
{
    return headBumpFilter.processSample (channel, x);
}

// stage: hf loss
void TapeEngine::designHfLoss (float cutoffHz) noexcept
{
    // A non-finite cutoff keeps the low-pass it has.
    if (std::isfinite (cutoffHz))
        hfLossFilter.setCoefficients (designHfLossLowpass (cutoffHz, sampleRate));
}

// stage: hf loss
double TapeEngine::processHfLoss (int channel, float x) noexcept
{
    return hfLossFilter.processSample (channel, x);
}

// stage: wobble
void TapeEngine::prepareWobble() noexcept
{
    wobble.prepare (sampleRate);
}

// stage: wobble
void TapeEngine::resetWobble() noexcept
{
    wobble.reset();
}

// stage: wobble
void TapeEngine::nextWobbleDelays (float* offsets, float wow, float flutter, float drift, float rate,
                                   float spread2) noexcept
{
    wobble.next (offsets, wow, flutter, drift, rate, spread2);
}

// stage: hiss
void TapeEngine::prepareHiss() noexcept
{
    hiss.prepare (sampleRate);
}

// stage: hiss
void TapeEngine::resetHiss() noexcept
{
    hiss.reset();
}

// stage: hiss
void TapeEngine::processHiss (float level, float& left, float& right) noexcept
{
    hiss.process (level, left, right, &left, &right);
}

// stage: auto gain
void TapeEngine::prepareAutoGain() noexcept
{
    autoGainDetector.prepare (sampleRate);
}

// stage: auto gain
void TapeEngine::resetAutoGain() noexcept
{
    autoGainDetector.reset();
    samplesSinceUpdate = 0;
    correction = 1.0f;
    applied = 1.0f;
}

// stage: auto gain
void TapeEngine::detectLevels (int channel, float dry, float wetTimesMakeup) noexcept
{
    autoGainDetector.detect (channel, dry, wetTimesMakeup);
}

// stage: auto gain
void TapeEngine::updateAutoGain (int numSamples) noexcept
{
    correction = autoGainDetector.update (numSamples, correction);
}

} // namespace tape
