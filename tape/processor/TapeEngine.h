#pragma once

#include "tape/processor/DelayLine.h"
#include "tape/processor/HistoryRing.h"
#include "tape/processor/SwitchableOversampler.h"
#include "tape/processor/TapeSettings.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace tape
{

/** The whole signal-processing state of the tape machine.

    Runs on the audio thread in chunks of at most 64 samples on one or two channels. Only prepare
    allocates; every later call is allocation- and lock-free. baseDelay, vintageMinimumQuality and
    wobbleDelayMs may be read from other threads (relaxed atomics).
*/
class TapeEngine
{
public:
    static constexpr int maxChunk = 64;

    void prepare (double newSampleRate);
    void reset() noexcept;
    void setQuality (int index) noexcept;
    int getLatencySamples() const noexcept;

    void setParameters (const TapeSettings& s, bool immediate) noexcept;
    void processBlock (juce::AudioBuffer<float>& buffer, int numChannels, int startSample, int numSamples) noexcept;

    int getQuality() const noexcept { return quality; }
    const TapeSettings& getSettings() const noexcept { return settings; }
    int getBaseDelay() const noexcept { return baseDelay.load (std::memory_order_relaxed); }
    int getVintageMinimumQuality() const noexcept { return vintageMinimumQuality.load (std::memory_order_relaxed); }
    float getWobbleDelayMs() const noexcept { return wobbleDelayMs.load (std::memory_order_relaxed); }

    /** Latency of the Modern or Vintage wet path at factor index k, in host samples (any thread). */
    int getModernLatency (int k) const noexcept { return modernOversampler.getLatencySamples (k); }
    int getVintageLatency (int k) const noexcept { return vintageOversampler.getLatencySamples (k); }

private:
    using Linear = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;
    using Multiplicative = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative>;

    double sampleRate = 48000.0;
    TapeSettings settings;
    int quality = -1;
    std::atomic<int> baseDelay { 120 };

    SwitchableOversampler modernOversampler, modernDryOversampler;

    DelayLine wobbleLines[2], dryLines[2];

    juce::AudioBuffer<float> wetBuffer, dryBuffer, dryTwinBuffer;

    Multiplicative inputGain, makeupGain, outputGain, bumpFrequency, hfCutoff;
    Linear dryWobbleDepth;

    DelayLine plainDryLines[2];
    Linear plainDryBlend;
    float plainDryDelay = 0.0f;
    bool latencyDirty = true;

    Linear hfBlend;
    Linear saturatorBlend, asymmetryAmount, mixAmount, bumpGainDb, wowDepth, flutterDepth, driftDepth, rateFactor,
        hissLevel, spreadSquared;

    Linear emphasisAmount;
    Linear vintageWeight;
    Multiplicative emphasisCorner;

    SwitchableOversampler vintageOversampler, vintageDryOversampler;
    juce::AudioBuffer<float> vintageBuffer, vintageDryBuffer;

    float vintageWeights[maxChunk] {};
    float vintageBias = 0.0f;
    std::atomic<int> vintageMinimumQuality { 3 };

    bool modernActive = true, vintageActive = false, vintageDryActive = false;
    HistoryRing wetHistory, dryHistory;
    juce::AudioBuffer<float> scratchBuffer;

    float lastWobbleOffset = 0.0f;
    std::atomic<float> wobbleDelayMs { 0.0f };
};

} // namespace tape
