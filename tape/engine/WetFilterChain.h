#pragma once

#include "tape/dsp/AutoGainDetector.h"
#include "tape/dsp/DcBlocker.h"
#include "tape/dsp/HfLossFilter.h"
#include "tape/dsp/Smoothers.h"
#include "tape/dsp/Svf.h"
#include "tape/engine/TapeChunk.h"
#include "tape/engine/TapeTargets.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace tape
{

/** The wet path from the saturated signal to the input of the wobble delay: the DC blocker with the
    automatic gain's detector beside it, the head bump, the HF loss blended in, the makeup and the
    running correction, both channels side by side.

    Holds the filters, the inputs they were last designed from, the ramps only it reads, and the
    filtered chunk the wobble delay takes from. All of it is fixed-size, so nothing here allocates:
    noexcept throughout, safe on the audio thread.
*/
class WetFilterChain
{
public:
    void prepare (double newSampleRate) noexcept;
    void reset() noexcept;

    /** The head bump, the HF loss and its blend, and the makeup gain: at once, or ramping. */
    void setTargets (const TapeTargets& targets, float makeup, bool immediate) noexcept;
    bool isRamping() const noexcept;

    /** Whether the tone controls glide in this chunk; at rest their filters are designed once for it. */
    void planChunk() noexcept;

    /** Samples begin..end-1 of the wet chunk through the chain into filtered(), the detector measuring
        beside it; applied is the running correction, gliding by glideCoef, and the result is where it
        ends. */
    float filter (int begin, int end, const juce::AudioBuffer<float>& wetBuffer,
                  const juce::AudioBuffer<float>& dryBuffer, AutoGainDetector& detector, float applied, float glideCoef,
                  const TapeChunk& chunk) noexcept;

    /** The filtered chunk, both channels of each sample side by side. */
    float* filtered() noexcept { return filteredWet; }

private:
    void fillMakeupValues (int begin, int end, const TapeChunk& chunk) noexcept;
    void glideHeadBump (Svf::Pair& bump, int i) noexcept;
    void glideHfLoss (HfLossFilter::Pair& lowpass, int i) noexcept;
    static FloatPair blendHfLoss (FloatPair y, FloatPair hf, float blend) noexcept;
    static float nextCorrection (float current, float glideCoef, const TapeChunk& chunk) noexcept;

    void designHeadBump (float gainDb, float frequencyHz) noexcept;
    void designHfLoss (float cutoffHz) noexcept;

    double sampleRate = 48000.0;

    MultiplicativeSmoother makeupGain, bumpFrequency, hfCutoff;
    LinearSmoother hfBlend, bumpGainDb;
    bool bumpMoving = false, hfMoving = false; // in the chunk: the filter is redesigned as it glides

    DcBlocker wetDcBlocker;
    Svf headBumpFilter;
    HfLossFilter hfLossFilter;
    // The inputs the two filters were last designed from (NaN: none since prepare): the same inputs
    // give the same design, so a chunk at rest skips it.
    float designedBumpGainDb = 0.0f, designedBumpFrequency = 0.0f, designedHfCutoff = 0.0f;

    float filteredWet[2 * maxChunk]{};
    float makeupValues[maxChunk]{};
};

} // namespace tape
