#include "framework/processor/ParameterMakers.h"

#include <cmath>
#include <limits>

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

juce::String withAsciiMinus (const juce::String& text)
{
    // The value texts show the typographic minus (U+2212), and word processors turn a typed hyphen into an en
    // dash (U+2013): both are read as the minus sign they stand for, so a copied readout keeps its sign.
    return text.replaceCharacter ((juce::juce_wchar) 0x2212, '-').replaceCharacter ((juce::juce_wchar) 0x2013, '-');
}

float textToValue (const juce::String& text)
{
    const auto trimmed = withAsciiMinus (text).trim();

    if (! trimmed.containsAnyOf ("0123456789")
        && (trimmed.containsIgnoreCase ("inf") || trimmed.contains (juce::CharPointer_UTF8 ("\xe2\x88\x9e"))))
        return trimmed.startsWithChar ('-') ? -std::numeric_limits<float>::infinity()
                                            : std::numeric_limits<float>::infinity();

    return trimmed.retainCharacters ("0123456789.,-+eE").replaceCharacter (',', '.').getFloatValue();
}

namespace params
{

namespace
{

// An infinity ("-inf", "\u221e", or a number too large for a float) stands for the end of the range it points
// to, so that typing "-inf" into a decibel field gives the quietest setting.
std::function<float (const juce::String&)> valueFromText (float min, float max)
{
    return [min, max] (const juce::String& text)
    {
        const auto value = textToValue (text);
        return std::isinf (value) ? (value < 0.0f ? min : max) : value;
    };
}

} // namespace

std::unique_ptr<juce::AudioParameterFloat> decibels (const juce::String& id, const juce::String& name, float min,
                                                     float max, float defaultValue, float interval)
{
    auto attributes = juce::AudioParameterFloatAttributes()
                          .withStringFromValueFunction ([] (float v, int) { return decibelsToText (v, true); })
                          .withValueFromStringFunction (valueFromText (min, max));

    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{ id, 1 }, name,
                                                        juce::NormalisableRange<float> (min, max, interval, 1.0f),
                                                        defaultValue, attributes);
}

std::unique_ptr<juce::AudioParameterFloat> percent (const juce::String& id, const juce::String& name, float min,
                                                    float max, float defaultValue)
{
    auto attributes = juce::AudioParameterFloatAttributes()
                          .withStringFromValueFunction ([] (float v, int) { return percentToText (v); })
                          .withValueFromStringFunction (valueFromText (min, max));

    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{ id, 1 }, name,
                                                        juce::NormalisableRange<float> (min, max, 0.0f, 1.0f),
                                                        defaultValue, attributes);
}

} // namespace params
} // namespace vorn
