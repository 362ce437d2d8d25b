#include "tape/processor/TapeEngine.h"

#include <cmath>

namespace tape
{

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

    const auto resetSmoother = [this] (auto& smoother, double seconds)
    { smoother.reset (sampleRate, seconds); };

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

    int minimum = 4;
    for (int i = 0; i <= 3; ++i)
        if (std::pow (2.0, i) * sampleRate >= 705000.0)
        {
            minimum = i;
            break;
        }
    vintageMinimumQuality.store (minimum, std::memory_order_relaxed);

    quality = -1;
    setQuality (0);
    setParameters (TapeSettings {}, true);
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

    vintageOversampler.reset();
    vintageDryOversampler.reset();

    modernActive = true;
    vintageActive = false;
    vintageDryActive = false;
    wetHistory.fillCount = 0;
    dryHistory.fillCount = 0;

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

    const int v = juce::jmax (i, getVintageMinimumQuality());

    if (v != vintageOversampler.getFactorIndex())
    {
        vintageOversampler.setFactorIndex (v);
        vintageDryOversampler.setFactorIndex (v);
    }
}

int TapeEngine::getLatencySamples() const noexcept
{
    const auto& wet = settings.modeIndex == 1 ? vintageOversampler : modernOversampler;
    return wet.getLatencySamples (wet.getFactorIndex()) + getBaseDelay();
}

void TapeEngine::setParameters (const TapeSettings& s, bool immediate) noexcept
{
    juce::ignoreUnused (immediate);
    settings = s;
}

void TapeEngine::processBlock (juce::AudioBuffer<float>& buffer, int numChannels, int startSample,
                               int numSamples) noexcept
{
    // The stages come later: for now the wet path runs through the active oversampler and the fixed delay,
    // so the signal leaves unchanged but with its real latency.
    for (int c = 0; c < 2; ++c)
        wetBuffer.copyFrom (c, 0, buffer, juce::jmin (c, numChannels - 1), startSample, numSamples);

    auto& wet = settings.modeIndex == 1 ? vintageOversampler : modernOversampler;
    wet.processUpDown (wetBuffer, 2, numSamples);

    const auto delay = (float) getBaseDelay();

    for (int i = 0; i < numSamples; ++i)
        for (int c = 0; c < numChannels; ++c)
        {
            wobbleLines[c].write (wetBuffer.getSample (c, i));
            buffer.setSample (c, startSample + i, wobbleLines[c].read (delay));
        }
}

} // namespace tape
