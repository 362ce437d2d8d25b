#include "tape/engine/ModernPath.h"

#include <cmath>

namespace tape
{

void ModernPath::setFactorIndex (int index) noexcept
{
    switchFactor (index);

    // The saturator runs at the new rate from cleared state; the next chunk designs its low-pass.
    saturator.prepare (std::ldexp (sampleRate, index));
    lowpassHz = -1.0f;
}

void ModernPath::followLowpass (float cutoffHz) noexcept
{
    if (cutoffHz != lowpassHz)
    {
        lowpassHz = cutoffHz;
        saturator.setCutoff (cutoffHz);
    }
}

void ModernPath::resetModel() noexcept
{
    saturator.reset();
}

void ModernPath::restartModel (const TapeChunk&) noexcept
{
    saturator.reset();
}

void ModernPath::saturateUp (juce::dsp::AudioBlock<float> up, int numChannels, const TapeChunk& chunk, bool) noexcept
{
    saturator.process (up, numChannels, chunk.asymmetryFactor, chunk.saturatorBlend);
}

} // namespace tape
