#pragma once

#include "tape/processor/AutoGainDetector.h"
#include "tape/processor/DcBlocker.h"
#include "tape/processor/DelayLine.h"
#include "tape/processor/Emphasis.h"
#include "tape/processor/HfLossFilter.h"
#include "tape/processor/HissGenerator.h"
#include "tape/processor/HysteresisState.h"
#include "tape/processor/ModernSaturator.h"
#include "tape/processor/Svf.h"
#include "tape/processor/Wobble.h"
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

    /** Integration sub-steps the Vintage hysteresis has taken, and field updates it was given, over both
        channels since construction (priming replays included). Audio thread only: read between blocks. */
    std::uint64_t getHysteresisSubSteps() const noexcept
    {
        return hysteresis[0].getSubStepCount() + hysteresis[1].getSubStepCount();
    }
    std::uint64_t getHysteresisSteps() const noexcept
    {
        return hysteresis[0].getStepCount() + hysteresis[1].getStepCount();
    }

private:
    friend struct TapeEngineProbe; // tests read the smoothed targets through it
    friend struct AutoGainProbe;   // and the automatic gain correction through this one

    //==============================================================================
    // The chain, one short function per stage, in the order of the signal.
    void redesignSaturatorLowpass (float cutoffHz) noexcept;
    void setSaturatorRate (double oversampledRate) noexcept;
    void resetModernSaturator() noexcept;
    void processModern (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples, float au,
                        float blend) noexcept;
    void seedHysteresis (float bias) noexcept;
    void processVintage (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples, float bias) noexcept;

    void updateEmphasisCoefficients (int numSamples) noexcept;
    void applyPreEmphasis (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept;
    void applyDeEmphasis (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept;
    void clearEmphasisState() noexcept;

    float dcBlock (int channel, float x) noexcept;
    void designHeadBump (float gainDb, float frequencyHz) noexcept;
    float processHeadBump (int channel, float x) noexcept;
    void designHfLoss (float cutoffHz) noexcept;
    double processHfLoss (int channel, float x) noexcept;

    void prepareWobble() noexcept;
    void resetWobble() noexcept;
    void nextWobbleDelays (float* offsets, float wow, float flutter, float drift, float rate, float spread2) noexcept;

    void prepareHiss() noexcept;
    void resetHiss() noexcept;
    void processHiss (float level, float& left, float& right) noexcept;

    void prepareAutoGain() noexcept;
    void resetAutoGain() noexcept;
    void detectLevels (int channel, float dry, float wetTimesMakeup) noexcept;
    void updateAutoGain (int numSamples) noexcept;

    void blendVintageInto (juce::AudioBuffer<float>& modern, const juce::AudioBuffer<float>& vintage, int numChannels,
                           int numSamples, bool modernRan) noexcept;

    void primeModernPath (float au, float blend) noexcept;
    void primeModernDryTwin() noexcept;
    void primeVintagePath() noexcept;
    void primeVintageDryTwin() noexcept;
    template <typename PathFunction>
    void replay (const HistoryRing& ring, int numChannels, PathFunction&& path) noexcept;

    using Linear = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;
    using Multiplicative = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative>;

    double sampleRate = 48000.0;
    TapeSettings settings;
    int quality = -1;
    std::atomic<int> baseDelay{ 120 };

    SwitchableOversampler modernOversampler, modernDryOversampler;
    ModernSaturator modernSaturator; // the residual low-pass and the previous inputs

    DcBlocker wetDcBlocker;
    Svf headBumpFilter;
    HfLossFilter hfLossFilter;

    DelayLine wobbleLines[2], dryLines[2];
    HissGenerator hiss;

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
    bool emphasisWasActive = false;
    EmphasisFilter emphasisFilter;

    SwitchableOversampler vintageOversampler, vintageDryOversampler;
    juce::AudioBuffer<float> vintageBuffer, vintageDryBuffer;

    HysteresisState hysteresis[2];
    float vintageWeights[maxChunk]{};
    float vintageBias = 0.0f;
    std::atomic<int> vintageMinimumQuality{ 3 };

    bool modernActive = true, vintageActive = false, vintageDryActive = false;
    HistoryRing wetHistory, dryHistory;
    juce::AudioBuffer<float> scratchBuffer;

    // Automatic gain: the detector measures `correction`, the flow glides `applied` towards it.
    AutoGainDetector autoGainDetector;
    float correction = 1.0f, applied = 1.0f, glideCoef = 0.0f;
    int samplesSinceUpdate = 0;

    // Inputs the makeup gains were last estimated for; a change in any member re-estimates.
    struct ModernMakeupKey
    {
        float driveDb = -1000.0f, asymmetry = -1.0f, lowpassHz = -1.0f, blend = -1.0f;
    } modernMakeupKey;
    float modernMakeup = 1.0f;
    struct VintageMakeupKey
    {
        float driveDb = -1000.0f, asymmetry = -1.0f;
    } vintageMakeupKey;
    float vintageMakeup = 1.0f;
    float lastLowpassHz = -1.0f;

    Wobble wobble;
    float lastWobbleOffset = 0.0f;
    std::atomic<float> wobbleDelayMs{ 0.0f };
};

} // namespace tape
