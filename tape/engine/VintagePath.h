#pragma once

#include "tape/dsp/HysteresisState.h"
#include "tape/engine/SaturationPath.h"

#include <cstdint>

namespace tape
{

/** The Vintage saturation path: the two channels' hysteresis between the oversampler's two halves, at
    the bias it runs at. The audible chunk ramps the bias to the chunk's; a replay keeps the bias the path
    started at.

    noexcept and allocation-free but for prepare: safe on the audio thread.
*/
class VintagePath : public SaturationPath
{
public:
    /** A new factor for the path and its twin (the larger of the Quality index and the path's minimum);
        when it changes, the hysteresis is seeded again at the bias and a catch-up under way starts over. */
    void setFactorIndex (int index) noexcept;

    /** Integration sub-steps the hysteresis has taken, and field updates it was given, over both
        channels since construction (priming replays included). Audio thread only. */
    std::uint64_t getHysteresisSubSteps() const noexcept
    {
        return hysteresis[0].getSubStepCount() + hysteresis[1].getSubStepCount();
    }
    std::uint64_t getHysteresisSteps() const noexcept
    {
        return hysteresis[0].getStepCount() + hysteresis[1].getStepCount();
    }

private:
    void resetModel() noexcept override;
    void restartModel (const TapeChunk& chunk) noexcept override;
    void saturateUp (juce::dsp::AudioBlock<float> up, int numChannels, const TapeChunk& chunk,
                     bool replaying) noexcept override;
    void seedHysteresis() noexcept;

    HysteresisState hysteresis[2];
    float bias = 0.0f;
};

} // namespace tape
