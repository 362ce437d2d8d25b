#pragma once

#include "tape/dsp/Svf.h"

#include <juce_core/juce_core.h>

namespace tape::hiss
{

constexpr float pi = juce::MathConstants<float>::pi;
constexpr float twoPi = juce::MathConstants<float>::twoPi;

// Filter corners stay below these shares of the rate.
constexpr float highestCornerShare = 0.49f, highestBandShare = 0.45f;

/** A band-pass of unity peak gain: the state-variable filter's band output times k. */
inline SvfCoefficients designBandPass (float g, float k) noexcept
{
    SvfCoefficients c;
    c.a1 = 1.0f / (1.0f + g * (g + k));
    c.a2 = g * c.a1;
    c.a3 = g * c.a2;
    c.m0 = 0.0f;
    c.m1 = k;
    c.m2 = 0.0f;
    return c;
}

} // namespace tape::hiss
