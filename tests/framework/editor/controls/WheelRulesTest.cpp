/*
 * Checks vorn::wheel rules, functions that take a value, a wheel direction and a fine flag and
 * return the next value. The rules covered are fixed linear steps, a time rule, a ratio list built
 * by ratioSteps, and defaultFor, which picks a rule for a parameter from its type and displayed
 * text or returns an empty rule when none fits. Each case table gives a start value and the
 * expected results for up, down and, where listed, fine up.
 */
#include "framework/editor/controls/WheelRules.h"
#include "framework/processor/ParameterMakers.h"

#include <gtest/gtest.h>

namespace
{

// One case: the rule's name, the start value, the fine flag, and the expected results for up and
// down.
struct Step
{
    const char* rule;
    float value;
    bool fine;
    float up, down;
};

// Unknown names give an empty Rule, which the ASSERT_TRUE in the loop catches.
vorn::wheel::Rule ruleNamed (const juce::String& name)
{
    if (name == "linear 1")
        return vorn::wheel::linear (1.0f);
    if (name == "linear 0.5")
        return vorn::wheel::linear (0.5f);
    if (name == "linear 5")
        return vorn::wheel::linear (5.0f);
    if (name == "time")
        return vorn::wheel::time();
    if (name == "ratios 24")
        return vorn::wheel::list (vorn::wheel::ratioSteps (24.0f));
    return {};
}

TEST (WheelRules, EachRuleStepsToTheNextValueInBothDirections)
{
    // Linear rules snap to their grid: from 3.4, up goes to 4 and down to 3, while from exactly 3
    // each way moves a full step. Fine steps are a fifth, 0.2 for linear 1 and 0.1 for linear 0.5.
    // The ratio list clamps: from 24, up stays at 24, and 0.5, below the list, goes to 1 both
    // ways.
    const Step steps[] = {
        { "linear 1", 3.0f, false, 4.0f, 2.0f },      { "linear 1", 3.4f, false, 4.0f, 3.0f },
        { "linear 1", 2.9995f, false, 4.0f, 2.0f }, // within the tolerance of 3
        { "linear 1", -0.5f, false, 0.0f, -1.0f },    { "linear 1", 3.0f, true, 3.2f, 2.8f },
        { "linear 0.5", 1.0f, false, 1.5f, 0.5f },    { "linear 0.5", 1.0f, true, 1.1f, 0.9f },
        { "linear 0.5", 0.3f, true, 0.4f, 0.2f },     { "linear 5", 12.0f, false, 15.0f, 10.0f },
        { "time", 5.0f, false, 6.0f, 4.5f },          { "time", 1000.0f, false, 1100.0f, 950.0f },
        { "time", 0.05f, false, 0.06f, 0.04f },       { "time", 20.0f, false, 22.0f, 19.0f },
        { "time", 7000.0f, false, 7500.0f, 6500.0f }, { "time", 100.0f, true, 102.0f, 99.0f },
        { "ratios 24", 4.0f, false, 6.0f, 3.0f },     { "ratios 24", 5.0f, false, 6.0f, 4.0f },
        { "ratios 24", 24.0f, false, 24.0f, 22.0f },  { "ratios 24", 0.5f, false, 1.0f, 1.0f },
        { "ratios 24", 1.0f, false, 2.0f, 1.0f },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (juce::String (step.rule) + " from " + juce::String (step.value) + (step.fine ? " fine" : ""));
        const auto rule = ruleNamed (step.rule);
        ASSERT_TRUE (rule);
        EXPECT_NEAR (rule (step.value, 1, step.fine), step.up, 1.0e-4f);
        EXPECT_NEAR (rule (step.value, -1, step.fine), step.down, 1.0e-4f);
        // Both 0 and −1 give the same result, so any direction that is not positive counts as
        // down.
        EXPECT_NEAR (rule (step.value, 0, step.fine), step.down, 1.0e-4f) << "zero counts as down";
    }
}

TEST (WheelRules, RatioStepsEndOnTheMaximum)
{
    using List = std::vector<float>;
    // Steps run 1, 2, 3, 4, 6, 8 and so on, capped by the maximum, which is appended when it is
    // not itself a step (7). A maximum under 1 gives only itself.
    EXPECT_EQ (vorn::wheel::ratioSteps (10.0f), (List{ 1, 2, 3, 4, 6, 8, 10 }));
    EXPECT_EQ (vorn::wheel::ratioSteps (7.0f), (List{ 1, 2, 3, 4, 6, 7 }));
    EXPECT_EQ (vorn::wheel::ratioSteps (0.5f), (List{ 0.5f }));
    EXPECT_EQ (vorn::wheel::ratioSteps (30.0f).back(), 30.0f);
    EXPECT_EQ (vorn::wheel::ratioSteps (24.0f).size(), 14u);
}

// Builds a float parameter on the range, defaulting to its start, whose text comes from the given
// function with the length limit ignored.
std::unique_ptr<juce::AudioParameterFloat> floatWithText (juce::NormalisableRange<float> range,
                                                          std::function<juce::String (float)> text)
{
    return std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID{ "p", 1 }, "P", range, range.start,
        juce::AudioParameterFloatAttributes().withStringFromValueFunction ([text] (float v, int) { return text (v); }));
}

TEST (WheelRules, DefaultRuleFollowsTheParametersText)
{
    struct Case
    {
        const char* name;
        std::unique_ptr<juce::RangedAudioParameter> parameter;
        // A NaN in up means no rule is expected, and the other fields are then unused.
        float from, up, down, fineUp; // NaN up: no rule
    };

    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto ms = [] (float v)
    {
        return juce::String (v, 1) + " ms";
    };
    const auto secondsAsMs = [] (float v)
    {
        return juce::String (juce::roundToInt (v * 1000.0f)) + " ms";
    };
    const auto secondsAsS = [] (float v)
    {
        return juce::String (v, 2) + " s";
    };
    const auto ratio = [] (float v)
    {
        return juce::String (v, 1) + ": 1";
    };
    const auto plain = [] (float v)
    {
        return juce::String (v, 2);
    };

    // Decibel and percent steps scale with the span (24 dB → 1, 10 dB → 0.5, 100 % → 5, 40 % → 1),
    // and fine steps are a fifth of these. "ms" text picks the time rule, and seconds shown in ms
    // step like milliseconds (0.005 → 0.006). Ratio text steps through the ratio list, fine steps
    // included (4 → 6). Choice, int and bool parameters step by 1, with a fine step of 0.2.
    Case cases[] = {
        { "decibels spanning 24", vorn::params::decibels ("g", "G", -12.0f, 12.0f, 0.0f, 0.0f), 0.0f, 1.0f, -1.0f,
          0.2f },
        { "decibels spanning 10", vorn::params::decibels ("g", "G", 0.0f, 10.0f, 0.0f, 0.0f), 3.0f, 3.5f, 2.5f, 3.1f },
        { "percent spanning 100", vorn::params::percent ("m", "M", 0.0f, 100.0f, 0.0f), 50.0f, 55.0f, 45.0f, 51.0f },
        { "percent spanning 40", vorn::params::percent ("m", "M", 0.0f, 40.0f, 0.0f), 20.0f, 21.0f, 19.0f, 20.2f },
        { "milliseconds", floatWithText ({ 0.0f, 500.0f }, ms), 5.0f, 6.0f, 4.5f, 5.2f },
        { "seconds shown in ms", floatWithText ({ 0.0f, 0.5f }, secondsAsMs), 0.005f, 0.006f, 0.0045f, 0.0052f },
        { "seconds shown in s", floatWithText ({ 0.0f, 4.0f }, secondsAsS), 1.0f, 1.1f, 0.95f, 1.02f },
        { "ratio", floatWithText ({ 1.0f, 10.0f }, ratio), 4.0f, 6.0f, 3.0f, 6.0f },
        { "plain number", floatWithText ({ 0.0f, 1.0f }, plain), 0.5f, nan, nan, nan },
        { "choice",
          std::make_unique<juce::AudioParameterChoice> (juce::ParameterID{ "c", 1 }, "C",
                                                        juce::StringArray{ "a", "b", "c" }, 0),
          1.0f, 2.0f, 0.0f, 1.2f },
        { "int", std::make_unique<juce::AudioParameterInt> (juce::ParameterID{ "i", 1 }, "I", 0, 10, 0), 4.0f, 5.0f,
          3.0f, 4.2f },
        { "bool", std::make_unique<juce::AudioParameterBool> (juce::ParameterID{ "b", 1 }, "B", false), 0.0f, 1.0f,
          -1.0f, 0.2f },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto rule = vorn::wheel::defaultFor (*c.parameter);

        if (std::isnan (c.up))
        {
            EXPECT_FALSE (rule);
            continue;
        }

        ASSERT_TRUE (rule);
        EXPECT_NEAR (rule (c.from, 1, false), c.up, 1.0e-5f);
        EXPECT_NEAR (rule (c.from, -1, false), c.down, 1.0e-5f);
        EXPECT_NEAR (rule (c.from, 1, true), c.fineUp, 1.0e-5f);
    }
}

TEST (WheelRules, MidTextOf250MsOverAMidValueOfAQuarterIsSeconds)
{
    // The range maps 0.5 to 0.25 through its skew; its text shows milliseconds.
    juce::NormalisableRange<float> range (0.0f, 1.0f);
    range.setSkewForCentre (0.25f);
    auto parameter =
        floatWithText (range, [] (float v) { return juce::String (juce::roundToInt (v * 1000.0f)) + " ms"; });
    const juce::AudioProcessorParameter& asParameter = *parameter;
    ASSERT_EQ (asParameter.getText (0.5f, 32), "250 ms");

    // The text at normalised 0.5 reads 250 ms, so values in seconds step as milliseconds: 0.25
    // moves by 10 ms to 0.26 or 0.24.
    const auto rule = vorn::wheel::defaultFor (*parameter);
    ASSERT_TRUE (rule);
    EXPECT_NEAR (rule (0.25f, 1, false), 0.26f, 1.0e-6f);
    EXPECT_NEAR (rule (0.25f, -1, false), 0.24f, 1.0e-6f);
}

} // namespace
