#include "tape/engine/VintagePath.h"

namespace tape
{

void VintagePath::resetModel() noexcept
{
    for (auto& state : hysteresis)
        state.reset();
}

void VintagePath::setFactorIndex (int index) noexcept
{
    if (index == getFactorIndex())
        return;

    switchFactor (index);
    seedHysteresis();
}

void VintagePath::restartModel (const TapeChunk& chunk) noexcept
{
    bias = chunk.vintageBias;
    seedHysteresis();
}

void VintagePath::seedHysteresis() noexcept
{
    for (auto& state : hysteresis)
        state.seed (bias);
}

void VintagePath::saturateUp (juce::dsp::AudioBlock<float> up, int numChannels, const TapeChunk& chunk,
                              bool replaying) noexcept
{
    const float target = replaying ? bias : chunk.vintageBias;
    const float normalisation = getVintageNormalisation();
    const int numSamples = (int) up.getNumSamples();

    // Each channel ramps from the previous bias on its own, so both end exactly at the new one. Two
    // channels step side by side.
    if (numChannels >= 2)
    {
        float* const channels[2] = { up.getChannelPointer (0), up.getChannelPointer (1) };
        processHysteresisPair (hysteresis, channels, numSamples, bias, target, normalisation);
    }
    else
    {
        processHysteresis (hysteresis[0], up.getChannelPointer (0), numSamples, bias, target, normalisation);
    }

    bias = target;
}

} // namespace tape
