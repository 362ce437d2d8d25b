#include "tape/dsp/OnePoleLowpass.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tape
{

float OnePoleLowpass::designGain (float cutoffHz, double sampleRate) noexcept
{
    // The corner stays below Nyquist, where the prewarping would run away.
    constexpr float highestCornerShare = 0.49f;
    const auto fs = (float) sampleRate;
    // The bound comes first so that a NaN cutoff falls back to it.
    const float corner = std::min (highestCornerShare * fs, cutoffHz);
    const float warped = std::tan (juce::MathConstants<float>::pi * corner / fs);
    return warped / (1.0f + warped);
}

void OnePoleLowpass::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    g = designGain (cutoffHz, sampleRate);
    reset();
}

void OnePoleLowpass::setCutoff (float newCutoffHz) noexcept
{
    cutoffHz = newCutoffHz;
    g = designGain (cutoffHz, sampleRate);
}

void OnePoleLowpass::reset() noexcept
{
    std::fill (std::begin (state), std::end (state), 0.0f);
}

} // namespace tape
