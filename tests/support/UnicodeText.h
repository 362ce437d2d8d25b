#pragma once

#include <juce_core/juce_core.h>

#include <initializer_list>

namespace testsupport
{

/** Text made of the given code points, so that a test says exactly which characters it holds. */
inline juce::String fromCodePoints (std::initializer_list<juce::juce_wchar> codePoints)
{
    juce::String text;

    for (const auto c : codePoints)
        text << juce::String::charToString (c);

    return text;
}

} // namespace testsupport
