/*
 * Holds one JUCE oversampler per factor index from 1 up, all built at once by build, and sends
 * blocks through the one that index selects. Index 0, or an unbuilt stage, passes audio through
 * unchanged. processUp and processDown must use the same index within one block, since the down
 * pass works on that stage's upsampled data. Latencies are kept in relaxed atomics so they can be
 * read apart from the audio path.
 */
#include "tape/dsp/SwitchableOversampler.h"

#include <cmath>

namespace tape
{

void SwitchableOversampler::build (int numChannels, int maximumBlockSize)
{
    // Index k asks for k doubling stages, so k = 2 runs at four times the host rate. Slot 0 is
    // never built.
    for (int k = 1; k < numFactors; ++k)
    {
        auto stage = std::make_unique<juce::dsp::Oversampling<float>> (
            static_cast<size_t> (numChannels), static_cast<size_t> (k),
            juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, true);
        stage->initProcessing (static_cast<size_t> (maximumBlockSize));
        // The latency is rounded to whole samples and stored on its own, so relaxed ordering is
        // enough for a single-value read.
        latencies[(size_t) k].store (static_cast<int> (std::lround (stage->getLatencyInSamples())),
                                     std::memory_order_relaxed);
        stages[(size_t) k] = std::move (stage);
    }
}

void SwitchableOversampler::setFactorIndex (int k) noexcept
{
    k = juce::jlimit (0, numFactors - 1, k);

    // Choosing the index already in use keeps that stage's filter history.
    if (k == index)
        return;

    index = k;

    // Only the newly chosen stage is cleared, so state left from its last use does not reach its
    // first block.
    if (k >= 1 && stages[(size_t) k] != nullptr)
        stages[(size_t) k]->reset();
}

void SwitchableOversampler::reset() noexcept
{
    for (auto& stage : stages)
        if (stage != nullptr)
            stage->reset();
}

int SwitchableOversampler::getLatencySamples (int k) const noexcept
{
    // Bypass and out-of-range indices report no added latency.
    if (k < 1 || k >= numFactors)
        return 0;

    return latencies[(size_t) k].load (std::memory_order_relaxed);
}

juce::dsp::AudioBlock<float> SwitchableOversampler::processUp (juce::dsp::AudioBlock<float> input) noexcept
{
    auto* stage = stages[(size_t) index].get();

    if (index == 0 || stage == nullptr)
        return input;

    return stage->processSamplesUp (input);
}

void SwitchableOversampler::processDown (juce::dsp::AudioBlock<float> output) noexcept
{
    auto* stage = stages[(size_t) index].get();

    if (index != 0 && stage != nullptr)
        stage->processSamplesDown (output);
}

void SwitchableOversampler::processUpDown (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
{
    processUpDown (buffer, buffer, numChannels, numSamples);
}

void SwitchableOversampler::processUpDown (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output,
                                           int numChannels, int numSamples) noexcept
{
    const auto channels = static_cast<size_t> (numChannels);
    const auto samples = static_cast<size_t> (numSamples);
    juce::dsp::AudioBlock<float> out (output.getArrayOfWritePointers(), channels, samples);

    if (index == 0 || stages[(size_t) index] == nullptr)
    {
        // In bypass with two buffers the input is copied so the output still holds it. In place,
        // the buffer already does.
        if (&input != &output)
            out.copyFrom (juce::dsp::AudioBlock<const float> (input.getArrayOfReadPointers(), channels, samples));
        return;
    }

    // The first stage reads its input into its own buffer, so the output may be another buffer.
    stages[(size_t) index]->processSamplesUp (
        juce::dsp::AudioBlock<const float> (input.getArrayOfReadPointers(), channels, samples));
    stages[(size_t) index]->processSamplesDown (out);
}

} // namespace tape
