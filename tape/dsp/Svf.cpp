/*
 * Designs the head-bump bell coefficients that an Svf is given, and clears an Svf's integrator
 * states. At 6 dB, A = 10^(6/40) ≈ 1.41, so A² ≈ 2.
 */
#include "tape/dsp/Svf.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace tape
{

SvfCoefficients designHeadBumpBell (float gainDb, float frequencyHz, double sampleRate) noexcept
{
    const auto fs = (float) sampleRate;

    // A non-finite gain or frequency, or a rate that is not positive (NaN included), yields the
    // identity defaults.
    if (! std::isfinite (gainDb) || ! std::isfinite (frequencyHz) || ! (fs > 0.0f))
        return {};

    constexpr float bellQ = 0.9f;
    constexpr float highestCentreShare = 0.49f;
    const float A = std::pow (10.0f, gainDb / 40.0f); // the square root of the peak gain
    const float g = std::tan (juce::MathConstants<float>::pi * std::min (highestCentreShare * fs, frequencyHz) / fs);
    const float k = 1.0f / (bellQ * A);

    SvfCoefficients c;
    c.a1 = 1.0f / (1.0f + g * (g + k));
    c.a2 = g * c.a1;
    c.a3 = g * c.a2;
    c.m0 = 1.0f;
    // The band output is added with weight k(A² − 1). At 0 dB A is 1, so m1 is 0 and only m0·x
    // remains.
    c.m1 = k * (A * A - 1.0f);
    c.m2 = 0.0f;
    return c;
}

void Svf::reset() noexcept
{
    for (auto& channel : state)
        channel[0] = channel[1] = 0.0f;
}

} // namespace tape
