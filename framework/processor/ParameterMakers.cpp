#include "framework/processor/ParameterMakers.h"

#include <cmath>

namespace vorn
{

juce::String decibelsToText (float x, bool plusSign)
{
    if (std::abs (x) < 0.05f)
        x = 0.0f;

    juce::String number = std::abs (x) < 100.0f ? juce::String (x, 1) : juce::String (x);

    if (plusSign && x > 0.0f)
        number = "+" + number;

    return number + " dB";
}

juce::String percentToText (float x)
{
    return juce::String (juce::roundToInt (x)) + "%";
}

float textToValue (const juce::String& text)
{
    return text.trim().retainCharacters ("0123456789.,-+eE").replaceCharacter (',', '.').getFloatValue();
}

namespace params
{

std::unique_ptr<juce::AudioParameterFloat> decibels (const juce::String& id, const juce::String& name, float min,
                                                     float max, float defaultValue, float interval)
{
    auto attributes = juce::AudioParameterFloatAttributes()
                          .withStringFromValueFunction ([] (float v, int) { return decibelsToText (v, true); })
                          .withValueFromStringFunction ([] (const juce::String& t) { return textToValue (t); });

    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{ id, 1 }, name,
                                                        juce::NormalisableRange<float> (min, max, interval, 1.0f),
                                                        defaultValue, attributes);
}

std::unique_ptr<juce::AudioParameterFloat> percent (const juce::String& id, const juce::String& name, float min,
                                                    float max, float defaultValue)
{
    auto attributes = juce::AudioParameterFloatAttributes()
                          .withStringFromValueFunction ([] (float v, int) { return percentToText (v); })
                          .withValueFromStringFunction ([] (const juce::String& t) { return textToValue (t); });

    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{ id, 1 }, name,
                                                        juce::NormalisableRange<float> (min, max, 0.0f, 1.0f),
                                                        defaultValue, attributes);
}

} // namespace params
} // namespace vorn
