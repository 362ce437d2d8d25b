/*
 * Builds the tape machine's host parameter list and its nine factory presets from one set of ID
 * strings. The same IDs name each parameter in createParameterLayout, key each value a preset sets
 * in createFactoryPresets, and are what TapeProcessor looks its parameters up by. The order of
 * each choice list is the index the processor reads back, so the lists and the processor's enums
 * must stay in step.
 */
#include "tape/processor/TapeParameters.h"

#include "framework/processor/ParameterMakers.h"

namespace tape
{

namespace ParamIDs
{
// Each string must match its ParameterID below exactly, since TapeProcessor's constructor finds
// every parameter by these same IDs.
const juce::String input{ "input" };
const juce::String output{ "output" };
const juce::String autoGain{ "autoGain" };
const juce::String asymmetry{ "asymmetry" };
const juce::String speed{ "speed" };
const juce::String headBump{ "headBump" };
const juce::String hfLoss{ "hfLoss" };
const juce::String wow{ "wow" };
const juce::String flutter{ "flutter" };
const juce::String drift{ "drift" };
const juce::String rate{ "rate" };
const juce::String spread{ "spread" };
const juce::String hiss{ "hiss" };
const juce::String mix{ "mix" };
const juce::String oversampling{ "oversampling" };
const juce::String emphasis{ "emphasis" };
const juce::String mode{ "mode" };
const juce::String tapeType{ "tapeType" };
} // namespace ParamIDs

std::vector<std::unique_ptr<juce::RangedAudioParameter>> createParameterLayout()
{
    namespace id = ParamIDs;
    using vorn::params::decibels;
    using vorn::params::percent;

    // Gives every choice parameter a version-1 ParameterID, as the bool below is given, and no
    // attributes unless passed in.
    auto choice = [] (const juce::String& paramId, const juce::String& name, juce::StringArray choices,
                      int defaultIndex, juce::AudioParameterChoiceAttributes attributes = {})
    {
        return std::make_unique<juce::AudioParameterChoice> (juce::ParameterID{ paramId, 1 }, name, choices,
                                                             defaultIndex, attributes);
    };

    std::vector<std::unique_ptr<juce::RangedAudioParameter>> layout;
    layout.push_back (decibels (id::input, "Input", -12.0f, 24.0f, 4.0f, 0.0f));
    layout.push_back (decibels (id::output, "Output", -24.0f, 24.0f, 0.0f, 0.0f));
    // TapeProcessor's productInfo lists autoGain as kept by every load.
    layout.push_back (
        std::make_unique<juce::AudioParameterBool> (juce::ParameterID{ id::autoGain, 1 }, "Auto Gain", true));
    // Percent parameters reach the engine as fractions: readSettings multiplies by 0.01, so 15
    // becomes 0.15.
    layout.push_back (percent (id::asymmetry, "Asymmetry", 0.0f, 100.0f, 15.0f));
    // The index of each entry is cast straight to TapeSpeed in readSettings, so index 0 is 15 ips
    // and a preset value of 1 selects 7.5 ips; reordering the list changes what saved states and
    // presets mean.
    layout.push_back (choice (id::speed, "Tape Speed", { "15 ips", "7.5 ips", "30 ips" }, 0));
    layout.push_back (percent (id::headBump, "Head Bump", 0.0f, 100.0f, 30.0f));
    layout.push_back (percent (id::hfLoss, "HF Loss", 0.0f, 100.0f, 20.0f));
    layout.push_back (percent (id::wow, "Wow", 0.0f, 100.0f, 0.0f));
    layout.push_back (percent (id::flutter, "Flutter", 0.0f, 100.0f, 0.0f));
    layout.push_back (percent (id::drift, "Drift", 0.0f, 100.0f, 0.0f));
    layout.push_back (percent (id::rate, "Wobble Rate", 0.0f, 100.0f, 50.0f));
    layout.push_back (percent (id::spread, "Stereo Spread", 0.0f, 100.0f, 30.0f));
    layout.push_back (percent (id::hiss, "Hiss", 0.0f, 100.0f, 0.0f));
    layout.push_back (percent (id::mix, "Mix", 0.0f, 100.0f, 100.0f));
    // Default index 2 is 4x. A change is never automated; TapeProcessor fades the output out,
    // switches and holds silence for the new latency plus 128 samples, then fades back in, and its
    // readQualityIndex rounds and clamps the index into 0 to 4.
    layout.push_back (choice (id::oversampling, "Quality", { "Off", "2x", "4x", "8x", "16x" }, 2,
                              juce::AudioParameterChoiceAttributes().withAutomatable (false)));
    layout.push_back (percent (id::emphasis, "Emphasis", 0.0f, 100.0f, 0.0f));
    // Index 1 (Vintage) makes getDspLatencySamples use the Vintage latency at no less than the
    // engine's Vintage minimum quality.
    layout.push_back (choice (id::mode, "Mode", { "Modern", "Vintage" }, 0));
    // Cast to TapeType in readSettings; the default, index 1, is Warm.
    layout.push_back (choice (id::tapeType, "Tape Type", { "Clean", "Warm", "Crushed" }, 1));
    return layout;
}

std::vector<vorn::FactoryPreset> createFactoryPresets()
{
    namespace id = ParamIDs;

    // Each preset gives a name, a label such as Mix or Drums, values by ID in each parameter's own
    // units, and an optional note, with {} for none. For example, output -2.5 in Bass Weight is
    // decibels, mix 70 in Parallel Tape Crunch is percent, and speed 1.0 is the choice index for
    // 7.5 ips.
    return {
        { "Subtle Glue",
          "Mix",
          { { id::input, 3.0f },
            { id::headBump, 25.0f },
            { id::hfLoss, 12.0f },
            { id::wow, 0.0f },
            { id::flutter, 0.0f },
            { id::drift, 0.0f } },
          {} },
        { "Warm Bus",
          "Mix",
          { { id::input, 6.0f },
            { id::asymmetry, 25.0f },
            { id::headBump, 45.0f },
            { id::hfLoss, 30.0f },
            { id::wow, 5.0f },
            { id::flutter, 3.0f },
            { id::drift, 5.0f } },
          {} },
        { "Master Polish",
          "Mastering",
          { { id::input, 2.5f },
            { id::asymmetry, 8.0f },
            { id::headBump, 20.0f },
            { id::hfLoss, 8.0f },
            { id::wow, 0.0f },
            { id::flutter, 0.0f },
            { id::drift, 0.0f },
            { id::spread, 0.0f } },
          {} },
        { "70s Drums",
          "Drums",
          { { id::input, 9.0f },
            { id::asymmetry, 35.0f },
            { id::speed, 1.0f },
            { id::headBump, 55.0f },
            { id::hfLoss, 35.0f },
            { id::wow, 10.0f },
            { id::flutter, 8.0f },
            { id::drift, 5.0f } },
          "Hot, dark 7.5 ips tape with a little wobble, for a drum bus. The wobble moves the timing: on one mic "
          "of a multi-miked kit set Wow, Flutter and Drift to 0." },
        { "Vocal Warmth",
          "Vocals",
          { { id::input, 4.0f },
            { id::asymmetry, 20.0f },
            { id::headBump, 15.0f },
            { id::hfLoss, 18.0f },
            { id::wow, 3.0f },
            { id::flutter, 2.0f },
            { id::drift, 5.0f } },
          {} },
        { "Bass Weight",
          "Bass",
          { { id::input, 7.0f },
            { id::asymmetry, 22.0f },
            { id::headBump, 85.0f },
            { id::hfLoss, 40.0f },
            { id::wow, 0.0f },
            { id::flutter, 0.0f },
            { id::drift, 0.0f },
            { id::output, -2.5f } },
          {} },
        { "Parallel Tape Crunch",
          "Creative",
          { { id::input, 10.0f },
            { id::asymmetry, 30.0f },
            { id::speed, 1.0f },
            { id::headBump, 50.0f },
            { id::hfLoss, 45.0f },
            { id::wow, 18.0f },
            { id::flutter, 12.0f },
            { id::drift, 12.0f },
            { id::mix, 70.0f } },
          "Pushes the tape hard and blends it 70% with the clean signal: crunchy, dark and a bit wobbly while "
          "the original punch stays." },
        { "Lo-Fi Cassette",
          "Creative",
          { { id::input, 8.0f },
            { id::asymmetry, 40.0f },
            { id::speed, 1.0f },
            { id::headBump, 40.0f },
            { id::hfLoss, 70.0f },
            { id::wow, 38.0f },
            { id::flutter, 30.0f },
            { id::drift, 30.0f },
            { id::spread, 60.0f },
            { id::hiss, 30.0f } },
          {} },
        { "Worn Reel",
          "Creative",
          { { id::input, 7.0f },
            { id::asymmetry, 30.0f },
            { id::headBump, 35.0f },
            { id::hfLoss, 55.0f },
            { id::wow, 28.0f },
            { id::flutter, 20.0f },
            { id::drift, 40.0f },
            { id::rate, 35.0f },
            { id::spread, 50.0f },
            { id::hiss, 22.0f } },
          {} },
    };
}

} // namespace tape
