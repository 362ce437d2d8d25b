#include "framework/processor/PresetNames.h"

#include "framework/processor/Graphemes.h"

namespace vorn
{

bool isControlCharacter (juce::juce_wchar c)
{
    return c < 0x20 || (c >= 0x7f && c < 0xa0);
}

juce::String withoutControlCharacters (const juce::String& text)
{
    static const auto controls = []
    {
        juce::String all;

        for (juce::juce_wchar c = 1; c < 0xa0; ++c)
            if (isControlCharacter (c))
                all << juce::String::charToString (c);

        return all;
    }();

    return text.removeCharacters (controls);
}

juce::String cleanPresetName (const juce::String& name)
{
    // Cut between two graphemes, never between a letter and its accent or inside an emoji sequence.
    return graphemePrefix (withoutControlCharacters (name), maxPresetNameLength);
}

} // namespace vorn
