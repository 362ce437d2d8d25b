#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace tape
{

/** One sample's first-order high shelf: the pre-emphasis is g (1 - c z^-1) / (1 - r z^-1), the
    de-emphasis its exact inverse. The defaults are the identity. */
struct EmphasisCoefficients
{
    float gain = 1.0f, inverseGain = 1.0f, cornerCoef = 0.0f, raisedCornerCoef = 0.0f;
};

/** The shelf for amount 0..1 (clamped) with its corner at cornerHz: it rises from the corner to 22 kHz
    at amount 1 (at most 0.49 fs), its DC gain is exactly 1, and at amount 0 it is flat. Designed in
    double precision, stored in single. */
EmphasisCoefficients computeEmphasisShelf (float amount, float cornerHz, double sampleRate) noexcept;

/** Record and replay emphasis for up to two channels: one coefficient record per sample of a chunk
    of at most 64, shared by the pre-emphasis and the de-emphasis so that the pair is transparent.

    Everything here is noexcept and allocates nothing.
*/
class EmphasisFilter
{
public:
    static constexpr int maxChannels = 2;
    static constexpr int maxRecords = 64;

    void setRecord (int index, const EmphasisCoefficients& record) noexcept { records[index] = record; }
    void fillRecords (const EmphasisCoefficients& record, int numSamples) noexcept;
    const EmphasisCoefficients& getRecord (int index) const noexcept { return records[index]; }

    /** Boosts the highs of samples 0..numSamples-1 of channels 0..numChannels-1 in place. */
    void processPre (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept;

    /** Takes the boost back with the same records, then sets states below 1e-20 to 0. */
    void processDe (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept;

    /** Clears the eight filter states; the records are kept. */
    void reset() noexcept;

private:
    struct FirstOrderState
    {
        float x1 = 0.0f, y1 = 0.0f;
    };

    EmphasisCoefficients records[maxRecords];
    FirstOrderState pre[maxChannels], de[maxChannels];
};

} // namespace tape
