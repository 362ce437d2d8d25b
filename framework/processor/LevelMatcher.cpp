/*
 * Measures the dry and processed audio through separate K-weighting filters, sums their squared
 * outputs per 100 ms block into a 30-block ring, and scales the processed signal by a gain that
 * glides toward the ratio of the ring totals. process drives each sample. followEnabled decides
 * whether the block is touched, measureSample feeds both filters, and closeBlock alone moves
 * targetGain.
 */
#include "framework/processor/LevelMatcher.h"

#include <cmath>

namespace vorn
{

void KWeightingFilter::prepare (double sampleRate) noexcept
{
    {
        // High shelf: +4 dB above about 1.7 kHz, the head's acoustic effect.
        const double K = std::tan (5284.078578647628 / sampleRate);
        const double Vh = std::pow (10.0, 0.19999219269866736);
        const double Vb = std::pow (Vh, 0.4996667741545416);
        const double Q = 0.7071752369554196;
        const double a0 = 1.0 + K / Q + K * K;
        shelf.b0 = (Vh + Vb * K / Q + K * K) / a0;
        shelf.b1 = 2.0 * (K * K - Vh) / a0;
        shelf.b2 = (Vh - Vb * K / Q + K * K) / a0;
        shelf.a1 = 2.0 * (K * K - 1.0) / a0;
        shelf.a2 = (1.0 - K / Q + K * K) / a0;
    }

    {
        // RLB high-pass at about 38 Hz; its numerator is left unnormalised, as the measure defines it.
        const double K = std::tan (119.8061151453059 / sampleRate);
        const double Q = 0.5003270373238773;
        const double a0 = 1.0 + K / Q + K * K;
        highPass.b0 = 1.0;
        highPass.b1 = -2.0;
        highPass.b2 = 1.0;
        highPass.a1 = 2.0 * (K * K - 1.0) / a0;
        highPass.a2 = (1.0 - K / Q + K * K) / a0;
    }

    // New coefficients make the old stage states meaningless, so they are cleared.
    reset();
}

void KWeightingFilter::reset() noexcept
{
    for (auto& channel : state)
        for (auto& stage : channel)
            stage.reset();
}

//==============================================================================
void LevelMatcher::prepare (double sampleRate) noexcept
{
    dryFilter.prepare (sampleRate);
    wetFilter.prepare (sampleRate);
    // At 48 kHz a block is 4800 samples; jmax keeps it at least one sample long even at a zero
    // rate.
    blockLength = juce::jmax (1, (int) std::lround (0.1 * sampleRate));
    gain = targetGain = 1.0;
    // One-pole step for a 1.5 s time constant: at 48 kHz this is 1 - exp (-1 / 72000), about
    // 1.39e-5, the share of the remaining distance the gain covers per sample.
    smoothing = 1.0 - std::exp (-1.0 / (1.5 * sampleRate));
    reset();
    levelMatchGainDb.exchange (0.0f);
}

void LevelMatcher::reset() noexcept
{
    dryFilter.reset();
    wetFilter.reset();
    blockCount = 0;
    dryBlockSum = wetBlockSum = 0.0;

    for (int i = 0; i < ringSize; ++i)
        dryRing[i] = wetRing[i] = 0.0;

    ringIndex = 0;
    ringFill = 0;
}

void LevelMatcher::closeBlock() noexcept
{
    // Slots fill from 0 after reset, so the first ringFill slots are always the written ones.
    dryRing[ringIndex] = dryBlockSum;
    wetRing[ringIndex] = wetBlockSum;
    dryBlockSum = wetBlockSum = 0.0;
    blockCount = 0;
    ringIndex = (ringIndex + 1) % ringSize;
    ringFill = juce::jmin (ringFill + 1, ringSize);

    // Until five blocks (0.5 s) are in, the target stays where it was.
    if (ringFill < 5)
        return;

    double dryTotal = 0.0, wetTotal = 0.0;

    for (int i = 0; i < ringFill; ++i)
    {
        dryTotal += dryRing[i];
        wetTotal += wetRing[i];
    }

    // A mean square of 10^-6.9309 is -70 LUFS (loudness = -0.691 + 10 log10 of the mean square).
    const double count = (double) ringFill * (double) blockLength;
    const double gate = std::pow (10.0, -6.9309);

    // The gate also guarantees wetTotal is positive before it divides.
    if (dryTotal / count >= gate && wetTotal / count >= gate)
    {
        // This is an energy ratio in dB. If the wet carries twice the dry's energy, the result is
        // about -3 dB, which gives a gain of about 0.71.
        const float r = juce::jlimit (-(float) maxCorrectionDb, (float) maxCorrectionDb,
                                      10.0f * std::log10 ((float) (dryTotal / wetTotal)));
        targetGain = std::pow (10.0, (double) r / 20.0);
    }
}

void LevelMatcher::process (const juce::AudioBuffer<float>& dry, juce::AudioBuffer<float>& wet, int numChannels,
                            int numSamples, bool enabled) noexcept
{
    const int channels = juce::jmin (numChannels, 2, dry.getNumChannels(), wet.getNumChannels());
    numSamples = juce::jmin (numSamples, dry.getNumSamples(), wet.getNumSamples());

    if (! followEnabled (enabled))
        return;

    const float* dryData[2]{};
    float* wetData[2]{};

    for (int c = 0; c < channels; ++c)
    {
        dryData[c] = dry.getReadPointer (c);
        wetData[c] = wet.getWritePointer (c);
    }

    for (int i = 0; i < numSamples; ++i)
    {
        // The wet is measured before this sample's gain, so the target compares the dry with the
        // unscaled wet rather than with its own correction.
        if (enabled)
            measureSample (dryData, wetData, channels, i);

        gain += (targetGain - gain) * smoothing;
        const auto sampleGain = (float) gain;

        for (int c = 0; c < channels; ++c)
            wetData[c][i] *= sampleGain;
    }

    levelMatchGainDb.exchange (20.0f * std::log10 ((float) gain));
}

bool LevelMatcher::followEnabled (bool enabled) noexcept
{
    if (enabled)
    {
        // Switching back on clears stale measurements but keeps gain and target, so the gain
        // continues without a jump.
        if (! wasEnabled)
            reset();

        wasEnabled = true;
        return true;
    }

    // Switched off, the gain glides back to unity; once there the wet signal is left untouched.
    wasEnabled = false;
    targetGain = 1.0;

    // Within 1e-5 of unity the gain snaps to exactly 1 and the block is left as it is.
    if (std::abs (gain - 1.0) < 1.0e-5)
    {
        gain = 1.0;
        levelMatchGainDb.exchange (0.0f);
        return false;
    }

    return true;
}

void LevelMatcher::measureSample (const float* const* dryData, const float* const* wetData, int channels,
                                  int index) noexcept
{
    double drySquares = 0.0, wetSquares = 0.0;

    for (int c = 0; c < channels; ++c)
    {
        const double d = dryFilter.processSample (c, (double) dryData[c][index]);
        const double w = wetFilter.processSample (c, (double) wetData[c][index]);
        // Both channels' squares add into one sum per sample frame, which matches count = ringFill
        // * blockLength in closeBlock.
        drySquares += d * d;
        wetSquares += w * w;
    }

    ++blockCount;
    dryBlockSum += drySquares;
    wetBlockSum += wetSquares;

    if (blockCount >= blockLength)
        closeBlock();
}

} // namespace vorn
