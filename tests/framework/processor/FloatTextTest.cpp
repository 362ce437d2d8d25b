#include "framework/processor/FloatText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace
{

struct FloatTextCase
{
    const char* name;
    float value;
    const char* text; // the expected text, or nullptr where only the round trip is checked
};

/** The float the preset reader makes of a value's text. */
float readBack (const juce::String& text)
{
    return static_cast<float> (text.getDoubleValue());
}

/** The significant digits of a text in plain or exponent form: leading and trailing zeros do not count. */
int significantDigits (const juce::String& text)
{
    return text.upToFirstOccurrenceOf ("e", false, false)
        .retainCharacters ("0123456789")
        .trimCharactersAtStart ("0")
        .trimCharactersAtEnd ("0")
        .length();
}

class FloatTextRoundTrip : public ::testing::TestWithParam<FloatTextCase>
{
};

TEST_P (FloatTextRoundTrip, ReadsBackAsTheSameFloatFromTheShortestText)
{
    const auto& c = GetParam();
    const auto text = vorn::floatText (c.value);

    EXPECT_EQ (readBack (text), c.value) << text; // exactly; the reader makes 0 of -0
    if (c.text != nullptr)
    {
        EXPECT_EQ (text, c.text);
    }

    // Shortest: the value rounded to one significant digit fewer, in plain or exponent form, no longer
    // reads back as the value, or is no shorter.
    if (const auto digits = significantDigits (text); digits > 1)
    {
        char fewer[320];
        std::snprintf (fewer, sizeof (fewer), "%.*g", digits - 1, (double) c.value);
        if (readBack (fewer) == c.value)
        {
            EXPECT_GE (std::strlen (fewer), (size_t) text.length()) << text << " against " << fewer;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (
    Values, FloatTextRoundTrip,
    ::testing::Values (FloatTextCase{ "Zero", 0.0f, "0" }, FloatTextCase{ "NegativeZero", -0.0f, "-0" },
                       FloatTextCase{ "Whole", 30.0f, "30" }, FloatTextCase{ "Negative", -2.5f, "-2.5" },
                       FloatTextCase{ "Tenth", 0.1f, "0.1" }, FloatTextCase{ "Percent", 15.0f, "15" },
                       FloatTextCase{ "JustAboveThirty", 30.000002f, "30.000002" },
                       FloatTextCase{ "JustBelowThirty", std::nextafter (30.0f, 0.0f), "29.999998" },
                       FloatTextCase{ "DecibelsFromANormalisedValue", -12.0f + 36.0f * 0.425f, nullptr },
                       FloatTextCase{ "Third", 1.0f / 3.0f, "0.33333334" },
                       FloatTextCase{ "NinetyNinePointNine", 99.9f, "99.9" },
                       FloatTextCase{ "NeedsNineDigits", 16777216.0f + 2.0f, "16777218" },
                       FloatTextCase{ "LargeWhole", 123456792.0f, "123456792" },
                       FloatTextCase{ "Tiny", 1.0e-10f, "1e-10" },
                       // Its shortest text, 7.038531e-26, rounds to a double that rounds to the next float up.
                       FloatTextCase{ "RoundedTwiceOntoANeighbour", 0x1.5c87fap-84f, nullptr },
                       FloatTextCase{ "RoundedTwiceOntoANeighbourNegative", -0x1.5c87fap-84f, nullptr },
                       FloatTextCase{ "SmallestNormal", std::numeric_limits<float>::min(), "1.1754944e-38" },
                       FloatTextCase{ "SmallestSubnormal", std::numeric_limits<float>::denorm_min(), "1e-45" },
                       FloatTextCase{ "Largest", std::numeric_limits<float>::max(), "3.4028235e+38" },
                       FloatTextCase{ "LowestNegative", std::numeric_limits<float>::lowest(), "-3.4028235e+38" }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (FloatText, EveryValueOfAParameterRangeReadsBackExactly)
{
    // Every float a percent or decibel parameter can hold at a normalised step of 2^-16: values made by
    // the parameters' own conversion, which are what reach preset files.
    for (int step = 0; step <= 65536; ++step)
        for (const auto& [start, length] :
             { std::pair{ 0.0f, 100.0f }, std::pair{ -12.0f, 36.0f }, std::pair{ -24.0f, 48.0f } })
        {
            const float value = start + length * ((float) step / 65536.0f);
            const auto text = vorn::floatText (value);
            ASSERT_EQ (readBack (text), value) << text;
            ASSERT_LE (significantDigits (text), 9) << text;
        }
}

} // namespace
