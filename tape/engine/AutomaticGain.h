#pragma once

#include "tape/dsp/AutoGainDetector.h"
#include "tape/engine/TapeChunk.h"

#include <juce_core/juce_core.h>

namespace tape
{

/** The automatic gain correction: the detector measures `correction` every 64 samples of the stream,
    whatever the chunking, and the wet path glides `applied` towards it.

    Nothing here allocates: noexcept throughout, safe on the audio thread.
*/
class AutomaticGain
{
public:
    void prepare (double sampleRate) noexcept;
    void reset() noexcept;

    /** The chunk's correction limit and target, and whether the correction is applied in it. */
    void planChunk (TapeChunk& chunk, bool autoGainOn, float emphasisAmount) noexcept;

    /** Runs filterRun (begin, end, detector, applied, glideCoef), which returns where the glide ends,
        over the chunk in runs that end where an update falls, updating between them. */
    template <typename FilterRun>
    void runChunk (TapeChunk& chunk, bool autoGainOn, FilterRun&& filterRun) noexcept
    {
        for (int begin = 0; begin < chunk.numSamples;)
        {
            const int end =
                juce::jmin (chunk.numSamples, begin + AutoGainDetector::updateInterval - samplesSinceUpdate);
            applied = filterRun (begin, end, detector, applied, glideCoef);
            samplesSinceUpdate += end - begin;
            begin = end;

            if (samplesSinceUpdate >= AutoGainDetector::updateInterval)
            {
                samplesSinceUpdate = 0;
                updateAutoGain (AutoGainDetector::updateInterval);

                if (autoGainOn)
                    chunk.correctionTarget = juce::jmin (correctionLimit, correction);
            }
        }
    }

    float getCorrection() const noexcept { return correction; }
    float getApplied() const noexcept { return applied; }

private:
    void updateAutoGain (int numSamples) noexcept;

    AutoGainDetector detector;
    float correction = 1.0f, applied = 1.0f, glideCoef = 0.0f;
    float correctionLimit = 2.0f; // the chunk's ceiling of the applied correction
    int samplesSinceUpdate = 0;
};

} // namespace tape
