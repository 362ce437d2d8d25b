#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace vorn
{

/** Text forms shared by every product's parameters. */
juce::String decibelsToText (float x, bool plusSign);
juce::String percentToText (float x);
/** The text with every typographic minus (U+2212) and en dash (U+2013) replaced by the ASCII minus. */
juce::String withAsciiMinus (const juce::String& text);
/** Reads typed text leniently ("+3,5 dB" is 3.5; a typographic minus or an en dash is a minus). Text without
    digits that names an infinity ("inf", "-inf", "\u221e") gives an infinity of that sign; other text without
    digits gives 0. */
float textToValue (const juce::String& text);

namespace params
{

/** A continuous decibel parameter: "+4.0 dB", and typed text such as "+3,5 dB" is read back. */
std::unique_ptr<juce::AudioParameterFloat> decibels (const juce::String& id, const juce::String& name, float min,
                                                     float max, float defaultValue, float interval);

/** A continuous percent parameter shown as a whole number: "50%". */
std::unique_ptr<juce::AudioParameterFloat> percent (const juce::String& id, const juce::String& name, float min,
                                                    float max, float defaultValue);

} // namespace params
} // namespace vorn
