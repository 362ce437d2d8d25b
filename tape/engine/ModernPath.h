#pragma once

#include "tape/dsp/ModernSaturator.h"
#include "tape/engine/SaturationPath.h"

namespace tape
{

/** The Modern saturation path: the asymmetric soft clipper between the oversampler's two halves, at the
    chunk's asymmetry factor and blend, with its residual low-pass following the tape speed.

    noexcept and allocation-free but for prepare: safe on the audio thread.
*/
class ModernPath : public SaturationPath
{
public:
    /** A new factor for the path and its twin: the saturator runs at the new rate from cleared state and
        designs its low-pass again on the next chunk, and a catch-up under way starts over. */
    void setFactorIndex (int index) noexcept;

    /** The saturator's residual low-pass for the chunk; redesigned only when the corner moves. */
    void followLowpass (float cutoffHz) noexcept;

private:
    void resetModel() noexcept override;
    void restartModel (const TapeChunk& chunk) noexcept override;
    void saturateUp (juce::dsp::AudioBlock<float> up, int numChannels, const TapeChunk& chunk,
                     bool replaying) noexcept override;

    ModernSaturator saturator; // the residual low-pass and the previous inputs
    float lowpassHz = -1.0f;
};

} // namespace tape
