#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>

namespace tape
{

/** An oversampler whose factor can change on the audio thread without allocating.

    All four factors (2x, 4x, 8x, 16x) are built up front; switching only selects one. Index 0 ("Off")
    passes blocks through untouched. Blocks must carry the channel count the stages were built for.
    The latency of every factor is kept in atomics when the stages are built, so the message thread can
    ask for it without touching the stages.
*/
class SwitchableOversampler
{
public:
    static constexpr int numFactors = 5;

    /** Replaces the four stages. Allocates: call only while preparing. */
    void build (int numChannels, int maximumBlockSize);

    /** Selects factor index k (clamped to 0..4); the newly selected stage starts from cleared state. */
    void setFactorIndex (int k) noexcept;
    int getFactorIndex() const noexcept { return index; }

    /** Clears the state of every stage. */
    void reset() noexcept;

    /** Latency of factor index k in host-rate samples; 0 for index 0, an unknown index or an unbuilt stage.
        Safe to call from any thread. */
    int getLatencySamples (int k) const noexcept;

    juce::dsp::AudioBlock<float> processUp (juce::dsp::AudioBlock<float> input) noexcept;
    void processDown (juce::dsp::AudioBlock<float> output) noexcept;

    /** Runs channels 0..numChannels-1, samples 0..numSamples-1 of the buffer up and straight back down. */
    void processUpDown (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept;

    /** The same from one buffer into another, which saves copying the input first. */
    void processUpDown (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output, int numChannels,
                        int numSamples) noexcept;

private:
    std::array<std::unique_ptr<juce::dsp::Oversampling<float>>, numFactors> stages;
    std::array<std::atomic<int>, numFactors> latencies{};
    int index = 0;
};

} // namespace tape
