#pragma once

#include "framework/processor/Biquad.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace vorn
{

/** The K-weighting of loudness measurement (ITU-R BS.1770): a high shelf followed by the RLB high-pass,
    designed for the sample rate from their analogue parameters. Double precision, two channels,
    transposed direct form II. An identity until prepared. */
class KWeightingFilter
{
public:
    using Biquad = BiquadCoefficients;

    /** Designs both stages for the sample rate and clears the states. */
    void prepare (double sampleRate) noexcept;

    void reset() noexcept;

    double processSample (int channel, double x) noexcept
    {
        auto& s = state[channel];
        return s[1].processSample (highPass, s[0].processSample (shelf, x));
    }

    const Biquad& getShelf() const noexcept { return shelf; }
    const Biquad& getHighPass() const noexcept { return highPass; }

private:
    Biquad shelf, highPass;
    BiquadState state[2][2]; // per channel: the shelf's, then the high-pass's
};

/** Scales the processed signal so that its loudness follows that of the aligned dry.

    Both are K-weighted and their mean squares summed over 100 ms blocks; once five blocks are in, the
    window of up to the last thirty blocks sets the target gain (clamped to +-24 dB, held while either
    signal is below -70 LUFS), which the gain follows with a 1.5 s time constant. The processed signal is
    measured before it is scaled. The gain is published in dB for the editor, the only cell shared across
    threads. Audio thread only; no allocation, no lock.
*/
class LevelMatcher
{
public:
    static constexpr int ringSize = 30;
    static constexpr double maxCorrectionDb = 24.0;

    /** Designs the filters for the sample rate and starts from unity gain with no history. */
    void prepare (double sampleRate) noexcept;

    /** Clears the filters and the measured history; the gain and its target stay. */
    void reset() noexcept;

    /** Measures dry and wet over the first numChannels channels (at most two), sets the target, scales
        the wet in place and publishes the gain. When not enabled the gain glides back to unity and then
        leaves the wet untouched. */
    void process (const juce::AudioBuffer<float>& dry, juce::AudioBuffer<float>& wet, int numChannels, int numSamples,
                  bool enabled) noexcept;

    double getGain() const noexcept { return gain; }
    double getTargetGain() const noexcept { return targetGain; }
    int getBlockLength() const noexcept { return blockLength; }
    double getSmoothing() const noexcept { return smoothing; }
    const KWeightingFilter& getDryFilter() const noexcept { return dryFilter; }

    /** The applied gain, 20 log10 (gain); written once per call, read by the editor. */
    std::atomic<float> levelMatchGainDb{ 0.0f };

private:
    /** Follows the switch; false when the matcher is off and back at unity, so the block is left as it is. */
    bool followEnabled (bool enabled) noexcept;
    /** Feeds one sample of each signal, before the gain, to the loudness measure. */
    void measureSample (const float* const* dryData, const float* const* wetData, int channels, int index) noexcept;
    void closeBlock() noexcept;

    KWeightingFilter dryFilter, wetFilter;
    int blockLength = 4800;
    int blockCount = 0;
    double dryBlockSum = 0.0, wetBlockSum = 0.0;
    double dryRing[ringSize]{}, wetRing[ringSize]{};
    int ringIndex = 0;
    int ringFill = 0;
    bool wasEnabled = false;
    double gain = 1.0;
    double targetGain = 1.0;
    double smoothing = 1.0e-5;
};

} // namespace vorn
