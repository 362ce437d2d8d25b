/*
 * Assembles the small test product and hands its product info, parameters, product word and
 * factory presets to VornProcessor in the base initialiser. The body runs only after the base is
 * built, so it can look up "input" and "output" in valueTreeState and keep typed pointers to them.
 * processDsp reads those two pointers on every block and turns their decibel sum into one gain for
 * the main buffer. The static makers are public, so tests can also call them without building a
 * product.
 */
#include "support/TestProduct.h"

#include "framework/processor/ParameterMakers.h"
#include "support/TestProductInfo.h"

namespace testing_support
{

TestProduct::TestProduct (Options options)
    : vorn::VornProcessor (makeProductInfo(), makeParameters(), productWord, makeFactoryPresets(), options)
{
    // A missing id or a parameter of another type would leave the pointer null, and processDsp
    // dereferences both pointers with no check; the jassert catches that in debug builds.
    input = dynamic_cast<juce::AudioParameterFloat*> (valueTreeState.getParameter ("input"));
    output = dynamic_cast<juce::AudioParameterFloat*> (valueTreeState.getParameter ("output"));
    jassert (input != nullptr && output != nullptr);
}

vorn::ProductInfo TestProduct::makeProductInfo()
{
    auto product = testProductInfo();
    // This puts "autoGain" in keptByEveryLoad, on top of the rules that testProductInfo sets.
    product.rules.keptByEveryLoad = { "autoGain" };
    return product;
}

std::vector<std::unique_ptr<juce::RangedAudioParameter>> TestProduct::makeParameters()
{
    using vorn::params::decibels;
    using vorn::params::percent;

    auto choice = [] (const juce::String& id, const juce::String& name, juce::StringArray choices, int defaultIndex)
    {
        // Each choice is built at parameter version 1, the same as the bool; defaultIndex counts
        // from 0 in `choices`.
        return std::make_unique<juce::AudioParameterChoice> (juce::ParameterID{ id, 1 }, name, choices, defaultIndex);
    };

    std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters;
    parameters.push_back (decibels ("input", "Input", -12.0f, 24.0f, 2.0f, 0.0f));
    parameters.push_back (decibels ("output", "Output", -24.0f, 24.0f, 0.0f, 0.0f));
    parameters.push_back (
        std::make_unique<juce::AudioParameterBool> (juce::ParameterID{ "autoGain", 1 }, "Auto Gain", true));
    parameters.push_back (percent ("drive", "Drive", 0.0f, 100.0f, 30.0f));
    parameters.push_back (percent ("tone", "Tone", 0.0f, 100.0f, 50.0f));
    parameters.push_back (percent ("noise", "Noise", 0.0f, 100.0f, 0.0f));
    parameters.push_back (percent ("mix", "Mix", 0.0f, 100.0f, 100.0f));
    // Default index 1 is "Warm".
    parameters.push_back (choice ("mode", "Mode", { "Clean", "Warm", "Hot" }, 1));
    // Default index 2 is "Normal", out of five choices.
    parameters.push_back (choice ("quality", "Quality", { "Draft", "Low", "Normal", "High", "Best" }, 2));
    return parameters;
}

std::vector<vorn::FactoryPreset> TestProduct::makeFactoryPresets()
{
    // Each entry gives a name, a category, values in real parameter units and a description ({}
    // when it has none). Choices are given by index, so "mode" 2.0 means "Hot" and "quality" 4.0
    // means "Best".
    return {
        { "Gentle Lift", "Mix", { { "input", 3.0f }, { "drive", 20.0f }, { "tone", 55.0f } }, {} },
        { "Bright Bus", "Mix", { { "tone", 80.0f }, { "mode", 0.0f } }, "Opens up the top of a mix bus." },
        { "Loud Master",
          "Mastering",
          { { "input", 6.0f }, { "output", -2.0f }, { "quality", 4.0f } },
          "More level for the final master, at the best quality." },
        { "Night Drive",
          "Creative",
          { { "drive", 90.0f }, { "noise", 40.0f }, { "mode", 2.0f }, { "mix", 60.0f } },
          "Hot and noisy, blended with the clean signal." },
        { "Warm Keys",
          "Keys",
          { { "drive", 35.0f }, { "tone", 30.0f } },
          "Soft and round for pianos and tone-wheel organs." },
        { "Thin Radio",
          "Creative",
          { { "tone", 95.0f }, { "noise", 20.0f }, { "mix", 80.0f } },
          "A small speaker: bright, narrow and a little noisy." },
    };
}

void TestProduct::processDsp (juce::AudioBuffer<float>& main, juce::AudioBuffer<float>*)
{
    // The decibels are added before the conversion: input 6 dB and output -12 dB give -6 dB, a
    // gain of about 0.501. The sidechain is ignored.
    main.applyGain (juce::Decibels::decibelsToGain (input->get() + output->get()));
}

} // namespace testing_support
