#pragma once

#include "framework/processor/VornProcessor.h"

namespace testing_support
{

/** A small product for the framework's own tests: enough parameters of each kind the framework and its
    widgets handle, a few factory presets and a plain gain as its processing.

    Parameters, in order (then the framework's "bypass"):
        "input"    Input, -12 to +24 dB, default +2 dB
        "output"   Output, -24 to +24 dB, default 0 dB
        "autoGain" Auto Gain, on by default; every load keeps it
        "drive"    Drive, percent, default 30 %
        "tone"     Tone, percent, default 50 %
        "noise"    Noise, percent, default 0 %
        "mix"      Mix, percent, default 100 %
        "mode"     Mode: "Clean", "Warm", "Hot", default "Warm"
        "quality"  Quality: "Draft", "Low", "Normal", "High", "Best", default "Normal"

    processDsp applies the input and output gains and nothing else; the product reports no latency, and
    createEditor gives none (tests build the editors they look at). */
class TestProduct : public vorn::VornProcessor
{
public:
    /** The word its preset files carry and its folder is named after. */
    static constexpr const char* productWord = "Test";

    explicit TestProduct (Options options = {});

    static vorn::ProductInfo makeProductInfo();
    static std::vector<std::unique_ptr<juce::RangedAudioParameter>> makeParameters();
    /** Six presets in four categories, "Creative" coming back after "Keys" began. */
    static std::vector<vorn::FactoryPreset> makeFactoryPresets();

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    void prepareDsp (double, int) override {}
    void processDsp (juce::AudioBuffer<float>& main, juce::AudioBuffer<float>* sidechain) override;

private:
    juce::AudioParameterFloat* input = nullptr;
    juce::AudioParameterFloat* output = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TestProduct)
};

} // namespace testing_support
