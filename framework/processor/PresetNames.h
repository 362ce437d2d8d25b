#pragma once

#include <juce_core/juce_core.h>

namespace vorn
{

/** The longest preset name kept from outside: no file system holds a longer file name, so the name of
    every preset the library can list fits, while a name stored by anything else cannot make the editor
    measure, draw or compare text without end. */
constexpr int maxPresetNameLength = 255;

/** C0 controls, DEL and the C1 controls: nothing a preset name may show. */
bool isControlCharacter (juce::juce_wchar c);

/** The text with every control character removed, in time linear in its length. */
juce::String withoutControlCharacters (const juce::String& text);

/** A preset name that came from outside (a host's state, a file name found in the presets folder) as the
    framework keeps it: control characters dropped, the rest cut to at most maxPresetNameLength code points,
    at the end of a grapheme (what a reader sees as one character). */
juce::String cleanPresetName (const juce::String& name);

} // namespace vorn
