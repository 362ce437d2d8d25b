/*
 * Checks the test product from the outside. It checks the parameter ids in order, with the
 * framework's "bypass" at the end, and the defaults read in real units. It checks that every
 * factory preset names only existing parameters, with values inside their ranges. It also checks
 * that processing is only the summed input and output gain.
 */
#include "support/ParameterProbe.h"
#include "support/TestProduct.h"

#include <gtest/gtest.h>

using testing_support::realValue;
using testing_support::setRealValue;
using testing_support::TestProduct;

TEST (TestProduct, OffersEachKindOfParameterWithBypassLast)
{
    TestProduct product;
    juce::StringArray ids;

    for (auto* each : product.getParameters())
        ids.add (dynamic_cast<juce::RangedAudioParameter&> (*each).getParameterID());

    EXPECT_EQ (ids, (juce::StringArray{ "input", "output", "autoGain", "drive", "tone", "noise", "mix", "mode",
                                        "quality", "bypass" }));
    EXPECT_FLOAT_EQ (realValue (product.valueTreeState, "input"), 2.0f);
    // For a choice the real value is the index, so 1 is "Warm".
    EXPECT_FLOAT_EQ (realValue (product.valueTreeState, "mode"), 1.0f);
    EXPECT_EQ (
        dynamic_cast<juce::AudioParameterChoice&> (*product.valueTreeState.getParameter ("quality")).choices.size(), 5);
    EXPECT_EQ (product.getProduct().rules.keptByEveryLoad, juce::StringArray{ "autoGain" });
}

TEST (TestProduct, FactoryPresetsNameOnlyItsParametersInTheirRanges)
{
    TestProduct product;

    for (const auto& preset : TestProduct::makeFactoryPresets())
        for (const auto& value : preset.values)
        {
            auto* parameter = product.valueTreeState.getParameter (value.parameterId);
            // ASSERT stops the test here, because the next lines would dereference a null
            // parameter.
            ASSERT_NE (parameter, nullptr) << preset.name << " " << value.parameterId;
            // The range is in real units, like the preset values: "output" -2 falls within -24 to
            // 24.
            const auto range = parameter->getNormalisableRange();
            EXPECT_GE (value.value, range.start) << preset.name << " " << value.parameterId;
            EXPECT_LE (value.value, range.end) << preset.name << " " << value.parameterId;
        }
}

TEST (TestProduct, ProcessingIsTheInputAndOutputGain)
{
    TestProduct product;
    setRealValue (product.valueTreeState, "input", 6.0f);
    setRealValue (product.valueTreeState, "output", -12.0f);

    juce::AudioBuffer<float> buffer (2, 16);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 16; ++i)
            buffer.setSample (channel, i, 0.25f);

    // processDsp is called directly, without preparing the processor first.
    product.processDsp (buffer, nullptr);
    // 6 dB + (-12 dB) = -6 dB, a gain of about 0.501.
    const auto gain = juce::Decibels::decibelsToGain (-6.0f);
    EXPECT_FLOAT_EQ (buffer.getSample (0, 0), 0.25f * gain);
    EXPECT_FLOAT_EQ (buffer.getSample (1, 15), 0.25f * gain);
}
