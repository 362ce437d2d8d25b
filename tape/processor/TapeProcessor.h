#pragma once

#include "framework/processor/VornProcessor.h"
#include "tape/engine/TapeEngine.h"
#include "tape/engine/TapeSettings.h"

#include <atomic>

namespace tape
{

/** The tape machine's audio processor: the eighteen tape parameters and nine factory presets on the
    framework processor, the tape engine behind its hooks, a fade-and-hold around Quality changes, and the
    feed the animated deck reads (input peak and its time stamp, relaxed atomics). */
class TapeProcessor : public vorn::VornProcessor
{
public:
    TapeProcessor();
    ~TapeProcessor() override;

    double getTailLengthSeconds() const override;
    juce::AudioProcessorEditor* createEditor() override;

    void prepareDsp (double sampleRate, int maximumBlockSize) override;
    void processDsp (juce::AudioBuffer<float>& main, juce::AudioBuffer<float>* sidechain) override;
    void resetDsp() override;
    int getDspLatencySamples() override;

    /** The current value of every tape parameter but Quality. Safe on any thread. */
    TapeSettings readSettings() const;

    float getInputPeak() const noexcept { return inputPeak.load (std::memory_order_relaxed); }
    juce::uint32 getInputPeakTimeMs() const noexcept { return inputPeakTimeMs.load (std::memory_order_relaxed); }
    float getWobbleDelayMs() const noexcept { return engine.getWobbleDelayMs(); }

    const TapeEngine& getEngine() const noexcept { return engine; }

private:
    int readQualityIndex() const;
    void decideQualitySwitch (int qualityIndex);
    void feedDeck (const juce::AudioBuffer<float>& buffer, int numChannels);
    void applyQualityFade (juce::AudioBuffer<float>& buffer, int numChannels);

    juce::AudioParameterFloat *input, *output, *asymmetry, *headBump, *hfLoss, *wow, *flutter, *drift, *rate, *spread,
        *hiss, *mix, *emphasis;
    juce::AudioParameterBool* autoGain;
    juce::AudioParameterChoice *speed, *oversampling, *mode, *tapeType;

    TapeEngine engine;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> qualityFade;
    int qualityHoldSamples = 0;
    std::atomic<float> inputPeak{ 0.0f };
    std::atomic<juce::uint32> inputPeakTimeMs{ 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TapeProcessor)
};

} // namespace tape
