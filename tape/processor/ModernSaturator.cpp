#include "tape/processor/ModernSaturator.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tape
{

void ModernSaturator::reset() noexcept
{
    lowpass.reset();
    std::fill (std::begin (previousInput), std::end (previousInput), 0.0f);
}

void ModernSaturator::process (juce::dsp::AudioBlock<float> block, int numChannels, float asymmetryFactor,
                               float blend) noexcept
{
    const double wd = (double) asymmetryFactor * (double) asymmetryFactor;
    const float wf = asymmetryFactor * asymmetryFactor;
    const float brightShare = 1.0f - blend;
    const int channels = juce::jmin (numChannels, (int) block.getNumChannels(), maxChannels);
    const int numSamples = (int) block.getNumSamples();

    for (int c = 0; c < channels; ++c)
    {
        auto* samples = block.getChannelPointer ((size_t) c);
        float x1 = previousInput[c];
        // Each sample's antiderivative serves again as the next sample's previous one.
        double f1 = modernCurveAntiderivative (x1, wd);

        for (int i = 0; i < numSamples; ++i)
        {
            const float x = samples[i];
            const double f = modernCurveAntiderivative (x, wd);
            const double d = (double) x - (double) x1;
            const float y = takesMidpoint (d) ? modernCurve ((x + x1) * 0.5f, wf) : (float) ((f - f1) / d);
            f1 = f;

            // The anti-aliased value sits at the midpoint, so the residual is taken against it; the clean
            // term is the current input, which keeps the dry part free of the half-sample delay.
            const float r = y - (x + x1) * 0.5f;
            const float lp = lowpass.processSample (c, r);
            samples[i] = x + r * brightShare + lp * blend;
            x1 = x;
        }

        previousInput[c] = x1;
    }
}

float estimateModernMakeup (float driveDb, float asymmetry, float lowpassHz, float blend, int periodSamples) noexcept
{
    constexpr double referenceRate = 192000.0;
    constexpr int shortestPeriod = 16, longestPeriod = 1920;
    constexpr float probeLevel = 0.25f;
    constexpr float silentVariance = 1.0e-9f;
    constexpr float lowestMakeup = 0.05f, highestMakeup = 16.0f;

    OnePoleLowpass lowpass;
    lowpass.prepare (referenceRate);
    lowpass.setCutoff (lowpassHz);

    const float factor = modernAsymmetryFactor (asymmetry);
    const float negativeWeight = factor * factor;
    const float gain = juce::Decibels::decibelsToGain (driveDb);
    const int period = juce::jlimit (shortestPeriod, longestPeriod, periodSamples);

    float out[longestPeriod];
    float power = 0.0f, sum = 0.0f;

    for (int round = 0; round < 3; ++round)
    {
        for (int m = 0; m < period; ++m)
        {
            const float probe = probeLevel * std::sin (juce::MathConstants<float>::twoPi * (float) m / (float) period);
            const float driven = probe * gain;
            const float residual = modernCurve (driven, negativeWeight) - driven;
            const float low = lowpass.processSample (0, residual);

            // The first two periods only settle the low-pass.
            if (round == 2)
            {
                out[m] = driven + residual * (1.0f - blend) + low * blend;
                power += probe * probe;
                sum += out[m];
            }
        }
    }

    const float mean = sum / (float) period;
    float variance = 0.0f;

    for (int m = 0; m < period; ++m)
        variance += (out[m] - mean) * (out[m] - mean);

    // Written so that a NaN (from an absurd drive) also answers 1.
    if (! (variance >= silentVariance))
        return 1.0f;

    return juce::jlimit (lowestMakeup, highestMakeup, std::sqrt (power / variance));
}

} // namespace tape
