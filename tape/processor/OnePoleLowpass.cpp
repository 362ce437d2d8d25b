#include "tape/processor/OnePoleLowpass.h"

#include <algorithm>
#include <iterator>
#include <cmath>

namespace tape
{

float OnePoleLowpass::designGain (float cutoffHz, double sampleRate) noexcept
{
    const auto fs = (float) sampleRate;
    // The bound comes first so that a NaN cutoff falls back to it.
    const float fc = std::min (0.49f * fs, cutoffHz);
    const float t = std::tan (3.14159265f * fc / fs);
    return t / (1.0f + t);
}

void OnePoleLowpass::setSampleRate (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    g = designGain (cutoffHz, sampleRate);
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
