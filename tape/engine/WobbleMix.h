#pragma once

#include "tape/dsp/DelayLine.h"
#include "tape/engine/HissGenerator.h"
#include "tape/dsp/SamplePair.h"
#include "tape/dsp/Smoothers.h"
#include "tape/engine/TapeChunk.h"
#include "tape/engine/TapeTargets.h"
#include "tape/dsp/Wobble.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace tape
{

/** The end of the chain: the wobble delay on the filtered wet, hiss, the dry that follows the wobble (or
    the plain dry, the raw input at the latency), the mix and the output gain, into the host buffer.

    Holds the three pairs of delay lines, the wobble's oscillators, the hiss, and the ramps only it reads.
    Only prepare allocates (the lines); everything else is noexcept and safe on the audio thread.
*/
class WobbleMix
{
public:
    /** Sizes the lines for the base delay (in samples) and sets the ramps. */
    void prepare (double sampleRate, int newBaseDelay);
    void reset() noexcept;

    /** The mix, the wobble, hiss and output: at once, or ramping. A fresh start (immediate) also puts the
        plain dry fully in when the mix is 0, out otherwise. */
    void setTargets (const TapeTargets& targets, bool immediate) noexcept;
    bool isRamping() const noexcept;

    /** The plain-dry delay is recomputed on the next chunk, whatever the blend. */
    void markLatencyDirty() noexcept { latencyDirty = true; }

    /** Whether the plain dry replaces the dry twin in this chunk, with its delay and whether its lines are
        written. crossfadeMoving: the Modern-to-Vintage crossfade ramps; latency: the active wet path's
        latency plus the base delay. */
    void planPlainDry (bool crossfadeMoving, int latency) noexcept;

    /** The filtered wet (both channels of each sample side by side; it may be overwritten) through the
        wobble delay, mixed with the dry twin or the raw dry, into the host buffer. */
    void process (juce::AudioBuffer<float>& buffer, int startSample, float* filteredWet,
                  const juce::AudioBuffer<float>& dryTwinBuffer, const juce::AudioBuffer<float>& dryBuffer,
                  const TapeChunk& chunk) noexcept;

    /** Channel 0's last wobble offset, in samples. */
    float getLastWobbleOffset() const noexcept { return lastWobbleOffset; }

private:
    /** One sample's values of the smoothers the wobble, hiss, dry and mix read. */
    struct SampleControls
    {
        float mix, dryWobbleDepth, plainDry, output, hiss;
        float wow, flutter, drift, rateFactor, spreadSquared;
    };

    /** How the wobble and dry lines are read over a chunk, decided once for it, and the inputs. */
    struct MixReads
    {
        float* wet = nullptr;
        const float *twinLeft = nullptr, *twinRight = nullptr, *dryLeft = nullptr, *dryRight = nullptr;
        int wholeDelay = 0;
        bool still = false, stretches = false;
    };

    MixReads planReads (float* filteredWet, const juce::AudioBuffer<float>& dryTwinBuffer,
                        const juce::AudioBuffer<float>& dryBuffer, bool controlsRest, const SampleControls& resting,
                        int numSamples) noexcept;
    bool delayWholeStretches (int numSamples, const MixReads& reads) noexcept;
    void mixDelayedStretches (float* left, float* right, int numSamples, const MixReads& reads,
                              const SampleControls& controls) noexcept;
    FloatPair nextWobbledWet (int i, const MixReads& reads, const float* offsets) noexcept;
    FloatPair nextFollowingDry (int i, const MixReads& reads, const float* offsets,
                                const SampleControls& controls) noexcept;
    FloatPair withPlainDry (FloatPair dry, int i, const MixReads& reads, const SampleControls& controls) noexcept;
    SampleControls nextSampleControls() noexcept;
    void nextWobbleDelays (float* offsets, const SampleControls& controls) noexcept;
    FloatPair addHiss (FloatPair wobbled, float level, const TapeChunk& chunk) noexcept;
    static FloatPair mixWithDry (FloatPair dry, FloatPair wobbled, const SampleControls& controls) noexcept;

    LinearSmoother mixAmount, dryWobbleDepth, plainDryBlend, hissLevel, wowDepth, flutterDepth, driftDepth, rateFactor,
        spreadSquared;
    MultiplicativeSmoother outputGain;

    // Where the wobble and the dry that follows it are read around, in samples: whole, and as the float
    // the per-sample reads add their offsets to.
    int baseDelay = 0;
    float baseDelayFloat = 0.0f;
    DelayLine wobbleLines, dryLines, plainDryLines; // both channels in each
    HissGenerator hiss;
    Wobble wobble;

    // The dry twin for the dry lines, both channels of each sample side by side.
    float delayedDry[2 * maxChunk]{};

    float plainDryDelay = 0.0f;
    bool latencyDirty = true;
    bool writePlain = false; // in the chunk: the plain dry lines are written
    float lastWobbleOffset = 0.0f;
};

} // namespace tape
