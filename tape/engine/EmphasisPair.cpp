#include "tape/engine/EmphasisPair.h"

namespace tape
{

namespace
{
constexpr double cornerRampSeconds = 0.06; // follows the speed as the other tone controls do
constexpr double amountRampSeconds = 0.05;
} // namespace

void EmphasisPair::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    corner.reset (sampleRate, cornerRampSeconds);
    amount.reset (sampleRate, amountRampSeconds);
}

void EmphasisPair::reset() noexcept
{
    clearEmphasisState();
    active = false;
}

void EmphasisPair::setTargets (const TapeTargets& targets, bool immediate) noexcept
{
    setSmoothed (amount, targets.emphasisAmount, immediate);
    setSmoothed (corner, targets.emphasisCorner, immediate);
}

void EmphasisPair::processPre (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
{
    const bool emphasisOn = amount.isSmoothing() || amount.getTargetValue() > 0.0f;

    if (emphasisOn)
    {
        updateEmphasisCoefficients (numSamples);
        emphasisFilter.processPre (buffer, numChannels, numSamples);
    }
    else
    {
        // The corner keeps following the speed, so that turning Emphasis on starts at the right one.
        corner.skip (numSamples);

        if (active)
            clearEmphasisState();
    }

    active = emphasisOn;
}

void EmphasisPair::processDe (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
{
    if (active)
        emphasisFilter.processDe (buffer, numChannels, numSamples);
}

void EmphasisPair::updateEmphasisCoefficients (int numSamples) noexcept
{
    // At rest one design serves the whole chunk; while either glides every sample gets its own.
    if (! amount.isSmoothing() && ! corner.isSmoothing())
    {
        amount.skip (numSamples);
        corner.skip (numSamples);
        emphasisFilter.fillRecords (
            computeEmphasisShelf (amount.getCurrentValue(), corner.getCurrentValue(), sampleRate), numSamples);
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        const float amountNow = amount.getNextValue();
        const float cornerHz = corner.getNextValue();
        emphasisFilter.setRecord (i, computeEmphasisShelf (amountNow, cornerHz, sampleRate));
    }
}

void EmphasisPair::clearEmphasisState() noexcept
{
    emphasisFilter.reset();
}

} // namespace tape
