#pragma once

#include <cmath>

namespace tape
{

/** 10^(dB / 20), the gain of a level in decibels, in single precision.

    juce::Decibels::decibelsToGain multiplies by 0.05 instead of dividing by 20, which rounds differently
    for some levels; the engine's gains keep the division so that its output stays what it was.
*/
inline float gainFromDecibels (float dB) noexcept
{
    return std::pow (10.0f, dB / 20.0f);
}

} // namespace tape
