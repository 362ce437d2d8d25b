/*
 * Checks the plug-in's identity and what it presents to a host: its description, each parameter in
 * order against an expected table, text parsing and formatting, and which bus layouts it accepts.
 * Every test loads its own instance through the host helpers, so no state carries over between
 * tests.
 */
#include "PluginHost.h"

#include <gtest/gtest.h>

namespace
{

// One row of the expected table. Rows are compared by index, so their order must match the order
// the host lists the parameters in.
struct ExpectedParameter
{
    const char* id;
    const char* name;
    const char* defaultText;
    // In the table, only oversampling is expected to be non-automatable.
    bool automatable;
};

// Bypass is deliberately the last row, matching the check that the host's bypass parameter is the
// final parameter.
const ExpectedParameter expectedParameters[] = {
    { "input", "Input", "+4.0 dB", true },
    { "output", "Output", "0.0 dB", true },
    { "autoGain", "Auto Gain", "On", true },
    { "asymmetry", "Asymmetry", "15%", true },
    { "speed", "Tape Speed", "15 ips", true },
    { "headBump", "Head Bump", "30%", true },
    { "hfLoss", "HF Loss", "20%", true },
    { "wow", "Wow", "0%", true },
    { "flutter", "Flutter", "0%", true },
    { "drift", "Drift", "0%", true },
    { "rate", "Wobble Rate", "50%", true },
    { "spread", "Stereo Spread", "30%", true },
    { "hiss", "Hiss", "0%", true },
    { "mix", "Mix", "100%", true },
    { "oversampling", "Quality", "4x", false },
    { "emphasis", "Emphasis", "0%", true },
    { "mode", "Mode", "Modern", true },
    { "tapeType", "Tape Type", "Warm", true },
    { "bypass", "Bypass", "Off", true },
};

TEST (HostModule, DescribesItselfAsTheTapeMachine)
{
    const auto description = host::describePlugin();
    EXPECT_EQ (description.name, "Quarn Tape Machine");
    EXPECT_EQ (description.manufacturerName, "Corvane Engineering");
    EXPECT_EQ (description.version, "1.0.12");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_TRUE (description.category.contains ("Fx"));
    EXPECT_TRUE (description.category.contains ("Distortion"));
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);
}

TEST (HostModule, ListsTheTapeParametersInOrderWithBypassLast)
{
    auto plugin = host::loadPlugin();
    ASSERT_NE (plugin, nullptr);

    const auto& parameters = plugin->getParameters();
    // The count is asserted first, so indexing the table inside the loop cannot run past its end.
    ASSERT_EQ (parameters.size(), (int) std::size (expectedParameters));

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto& expected = expectedParameters[i];
        auto* parameter = parameters[i];
        // Labels any failure inside this iteration with the parameter id.
        SCOPED_TRACE (expected.id);

        // An ASSERT inside the loop ends the whole test at the first parameter that is not a
        // hosted parameter.
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter);
        ASSERT_NE (hosted, nullptr);
        // The host sees a derived id, not the plain string, so the expected id goes through the
        // same mapping.
        EXPECT_EQ (hosted->getParameterID(), host::vstParamIdFor (expected.id));
        EXPECT_EQ (parameter->getName (100), expected.name);
        EXPECT_EQ (parameter->isAutomatable(), expected.automatable);
        // The default text comes from formatting the default value. It then has to match the
        // table, for example "+4.0 dB" for input.
        EXPECT_EQ (parameter->getText (parameter->getDefaultValue(), 100), expected.defaultText);
        // A fresh instance must start with every parameter at its default.
        EXPECT_FLOAT_EQ (parameter->getValue(), parameter->getDefaultValue());
    }

    // The module's own bypass is the host's bypass: the wrapper adds no second one.
    EXPECT_EQ (plugin->getBypassParameter(), parameters.getLast());
}

TEST (HostModule, ReadsTypedValuesBack)
{
    auto plugin = host::loadPlugin();
    ASSERT_NE (plugin, nullptr);

    auto* input = host::findParameter (*plugin, "input");
    auto* mix = host::findParameter (*plugin, "mix");
    ASSERT_NE (input, nullptr);
    ASSERT_NE (mix, nullptr);

    // The expected value implies a linear map from -12 to +24 dB onto 0 to 1, so +3.5 dB gives
    // 15.5 / 36, about 0.4306. The comma decimal separator must also parse.
    EXPECT_NEAR (input->getValueForText ("+3,5 dB"), (3.5f + 12.0f) / 36.0f, 1.0e-4f);
    EXPECT_NEAR (mix->getValueForText ("25%"), 0.25f, 1.0e-4f);
    // 0.025 is 2.5 percent, and it is expected to show as "2%", not rounded up to 3.
    EXPECT_EQ (mix->getText (0.025f, 100), "2%");
}

TEST (HostModule, AcceptsMonoAndStereoButNotMixedLayouts)
{
    auto plugin = host::loadPlugin();
    ASSERT_NE (plugin, nullptr);

    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();

    // The layout has a single input bus and a single output bus, changed in place between checks.
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (mono);
    layout.outputBuses.add (mono);
    EXPECT_TRUE (plugin->checkBusesLayoutSupported (layout));

    layout.inputBuses.getReference (0) = stereo;
    layout.outputBuses.getReference (0) = stereo;
    EXPECT_TRUE (plugin->checkBusesLayoutSupported (layout));

    // Stereo in with mono out must be refused. The next case refuses mono in with stereo out.
    layout.outputBuses.getReference (0) = mono;
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (layout));

    layout.inputBuses.getReference (0) = mono;
    layout.outputBuses.getReference (0) = stereo;
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (layout));
}

} // namespace
