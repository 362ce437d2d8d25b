/*
 * Runs the pre-emphasis and the de-emphasis around the saturation from one set of shelf records
 * per chunk. processPre decides whether the pair runs and fills the records; processDe then reuses
 * them, so it belongs only after a processPre that returned true in the same chunk. At rest a
 * single design fills the whole chunk, while a gliding amount or corner gets a design per sample.
 */
#include "tape/processor/EmphasisPair.h"

namespace tape
{

void EmphasisPair::prepare (double newSampleRate, double toneRampSeconds, double controlRampSeconds) noexcept
{
    sampleRate = newSampleRate;
    controls.emphasisCorner.reset (sampleRate, toneRampSeconds);
    controls.emphasisAmount.reset (sampleRate, controlRampSeconds);
}

void EmphasisPair::reset() noexcept
{
    clearEmphasisState();
    emphasisWasActive = false;
}

bool EmphasisPair::processPre (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
{
    auto& emphasisAmount = controls.emphasisAmount;
    // A ramp down to zero still counts as on, so the fade-out is filtered to its end before the
    // pair stops.
    const bool emphasisOn = emphasisAmount.isSmoothing() || emphasisAmount.getTargetValue() > 0.0f;

    if (emphasisOn)
    {
        updateEmphasisCoefficients (numSamples);
        emphasisFilter.processPre (buffer, numChannels, numSamples);
    }
    else
    {
        // The corner keeps following the speed, so that turning Emphasis on starts at the right one.
        controls.emphasisCorner.skip (numSamples);

        // The filter is cleared only on the first chunk off, not again on every later one.
        if (emphasisWasActive)
            clearEmphasisState();
    }

    emphasisWasActive = emphasisOn;
    return emphasisOn;
}

void EmphasisPair::processDe (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
{
    emphasisFilter.processDe (buffer, numChannels, numSamples);
}

void EmphasisPair::updateEmphasisCoefficients (int numSamples) noexcept
{
    auto& emphasisAmount = controls.emphasisAmount;
    auto& emphasisCorner = controls.emphasisCorner;

    // At rest one design serves the whole chunk; while either glides every sample gets its own.
    if (! emphasisAmount.isSmoothing() && ! emphasisCorner.isSmoothing())
    {
        // At rest each smoother already sits on its target, so skipping just keeps its sample
        // count in step with the chunk.
        emphasisAmount.skip (numSamples);
        emphasisCorner.skip (numSamples);
        emphasisFilter.fillRecords (
            computeEmphasisShelf (emphasisAmount.getCurrentValue(), emphasisCorner.getCurrentValue(), sampleRate),
            numSamples);
        return;
    }

    // Record i serves sample i in both processPre and processDe, so the two passes use matching
    // shelves.
    for (int i = 0; i < numSamples; ++i)
    {
        const float amount = emphasisAmount.getNextValue();
        const float corner = emphasisCorner.getNextValue();
        emphasisFilter.setRecord (i, computeEmphasisShelf (amount, corner, sampleRate));
    }
}

void EmphasisPair::clearEmphasisState() noexcept
{
    emphasisFilter.reset();
}

} // namespace tape
