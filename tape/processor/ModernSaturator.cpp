#include "tape/processor/ModernSaturator.h"

#include <algorithm>
#include <iterator>
#include <cmath>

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
    constexpr int maxPeriod = 1920;

    const float g = OnePoleLowpass::designGain (lowpassHz, referenceRate);
    const float a = modernAsymmetryFactor (asymmetry);
    const float w = a * a;
    const float gain = juce::Decibels::decibelsToGain (driveDb);
    const int n = juce::jlimit (16, maxPeriod, periodSamples);

    float out[maxPeriod];
    float s = 0.0f;
    float power = 0.0f, sum = 0.0f;

    for (int period = 0; period < 3; ++period)
    {
        for (int m = 0; m < n; ++m)
        {
            const float u = 0.25f * std::sin (2.0f * 3.14159265f * (float) m / (float) n);
            const float x = u * gain;
            const float r = modernCurve (x, w) - x;
            const float v = (r - s) * g;
            const float lp = v + s;
            s = lp + v;

            // The first two periods only settle the low-pass.
            if (period == 2)
            {
                out[m] = x + r * (1.0f - blend) + lp * blend;
                power += u * u;
                sum += out[m];
            }
        }
    }

    const float mean = sum / (float) n;
    float variance = 0.0f;

    for (int m = 0; m < n; ++m)
        variance += (out[m] - mean) * (out[m] - mean);

    // Written so that a NaN (from an absurd drive) also answers 1.
    if (! (variance >= 1.0e-9f))
        return 1.0f;

    return juce::jlimit (0.05f, 16.0f, std::sqrt (power / variance));
}

} // namespace tape
