/*
 * Checks the text conversions behind decibel and percent parameters, and the parameters the makers
 * build. Decibels show one decimal with an optional plus sign, and percents round to whole
 * numbers. Typed text is read leniently, accepting commas, units, spaces, typographic minus signs
 * and infinity spellings, and the parameters clamp what they read to their range.
 */
#include "framework/processor/ParameterMakers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

TEST (ParameterMakers, DecibelTextForms)
{
    struct Case
    {
        float value;
        bool plusSign;
        const char* text;
    };

    // Both 0.04 and -0.04 round to 0.0 and show no sign, 0.05 rounds up to +0.1, and at 150 the
    // decimal is dropped.
    const Case cases[] = {
        { 4.0f, true, "+4.0 dB" },    { 0.04f, true, "0.0 dB" }, { -0.04f, true, "0.0 dB" },
        { -12.5f, true, "-12.5 dB" }, { 4.0f, false, "4.0 dB" }, { 0.05f, true, "+0.1 dB" },
        { 150.0f, true, "+150 dB" },  { 0.0f, true, "0.0 dB" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (vorn::decibelsToText (c.value, c.plusSign), c.text) << c.value;
}

TEST (ParameterMakers, PercentTextRoundsHalvesToEven)
{
    EXPECT_EQ (vorn::percentToText (50.0f), "50%");
    EXPECT_EQ (vorn::percentToText (2.5f), "2%");
    EXPECT_EQ (vorn::percentToText (3.5f), "4%");
    EXPECT_EQ (vorn::percentToText (99.6f), "100%");
}

TEST (ParameterMakers, TypedTextIsReadLeniently)
{
    EXPECT_FLOAT_EQ (vorn::textToValue ("+3,5 dB"), 3.5f);
    EXPECT_FLOAT_EQ (vorn::textToValue ("  -12.25dB "), -12.25f);
    EXPECT_FLOAT_EQ (vorn::textToValue ("75%"), 75.0f);
    // Text holding no number reads as 0.
    EXPECT_FLOAT_EQ (vorn::textToValue ("loud"), 0.0f);
}

TEST (ParameterMakers, ATypographicMinusOrAnEnDashIsAMinus)
{
    // The peak readout writes its minus as U+2212; word processors turn a typed hyphen into U+2013.
    const juce::String minus (juce::CharPointer_UTF8 ("\xe2\x88\x92"));
    const juce::String enDash (juce::CharPointer_UTF8 ("\xe2\x80\x93"));
    const juce::String infinity (juce::CharPointer_UTF8 ("\xe2\x88\x9e"));
    constexpr auto negativeInfinity = -std::numeric_limits<float>::infinity();

    auto output = vorn::params::decibels ("output", "Output", -24.0f, 24.0f, 0.0f, 0.0f);
    // Reading through the base-class reference calls getValueForText as a host would.
    const juce::AudioProcessorParameter& outputAsHostSeesIt = *output;

    const struct
    {
        juce::String text;
        float value;    // what textToValue reads
        float decibels; // what the Output parameter takes
    } cases[] = {
        { minus + "12 dB", -12.0f, -12.0f },
        { minus + "3,5", -3.5f, -3.5f },
        { enDash + "6.0 dB", -6.0f, -6.0f },
        { "  " + minus + "0.5 ", -0.5f, -0.5f },
        { minus + "inf", negativeInfinity, -24.0f },
        { enDash + infinity, negativeInfinity, -24.0f },
        { "-12 dB", -12.0f, -12.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (vorn::textToValue (c.text), c.value);
        // textToValue gives minus infinity for the infinity spellings, and the parameter turns
        // that into -24 dB, the bottom of its range. The tolerance absorbs the round trip through
        // 0 to 1.
        EXPECT_NEAR (output->convertFrom0to1 (outputAsHostSeesIt.getValueForText (c.text)), c.decibels, 1.0e-4f);
    }
}

TEST (ParameterMakers, InfinityTextGivesTheEndOfTheRange)
{
    auto gain = vorn::params::decibels ("gain", "Gain", -12.0f, 24.0f, 4.0f, 0.0f);
    auto amount = vorn::params::percent ("amount", "Amount", 0.0f, 100.0f, 50.0f);
    const juce::AudioProcessorParameter& gainAsHostSeesIt = *gain;
    const juce::AudioProcessorParameter& amountAsHostSeesIt = *amount;

    const struct
    {
        const char* text;
        float normalised;
    } cases[] = {
        { "-inf", 0.0f },          { "inf", 1.0f },          { "+inf", 1.0f }, { "-INF dB", 0.0f }, { " Inf ", 1.0f },
        { "-\xe2\x88\x9e", 0.0f }, { "\xe2\x88\x9e", 1.0f }, { "1e99", 1.0f }, { "-1e99", 0.0f },
    };

    for (const auto& c : cases)
    {
        const juce::String text (juce::CharPointer_UTF8 (c.text));
        SCOPED_TRACE (text);
        // Every spelling, in any case, with a sign or with the infinity sign, reads as infinite,
        // as does 1e99, which overflows float. Both parameters then map it to the end of their
        // range, 0 or 1.
        EXPECT_TRUE (std::isinf (vorn::textToValue (text)));
        EXPECT_FLOAT_EQ (gainAsHostSeesIt.getValueForText (text), c.normalised);
        EXPECT_FLOAT_EQ (amountAsHostSeesIt.getValueForText (text), c.normalised);
    }

    // Digits win over the letters; text naming no infinity still reads as 0.
    EXPECT_FLOAT_EQ (vorn::textToValue ("info 3"), 3.0f);
    // nan reads as 0, not as a NaN.
    EXPECT_FLOAT_EQ (vorn::textToValue ("nan"), 0.0f);
}

TEST (ParameterMakers, MakersBuildContinuousParametersWithTheirTexts)
{
    auto gain = vorn::params::decibels ("gain", "Gain", -12.0f, 24.0f, 4.0f, 0.0f);
    EXPECT_EQ (gain->getParameterID(), "gain");
    // The version hint 1 comes from the parameter ID the maker builds.
    EXPECT_EQ (gain->getVersionHint(), 1);
    EXPECT_FLOAT_EQ (gain->get(), 4.0f);
    EXPECT_EQ (gain->getCurrentValueAsText(), "+4.0 dB");
    const juce::AudioProcessorParameter& asParameter = *gain;
    // A comma decimal typed by the user lands on the same normalised value as 3.5.
    EXPECT_NEAR (asParameter.getValueForText ("+3,5 dB"), gain->convertTo0to1 (3.5f), 1.0e-6f);

    auto amount = vorn::params::percent ("amount", "Amount", 0.0f, 100.0f, 100.0f);
    EXPECT_EQ (amount->getCurrentValueAsText(), "100%");
    // Interval 0 makes the percent parameter continuous rather than stepped.
    EXPECT_FLOAT_EQ (amount->getNormalisableRange().interval, 0.0f);
}

} // namespace
