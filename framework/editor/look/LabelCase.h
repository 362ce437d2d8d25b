#pragma once

#include <juce_core/juce_core.h>

namespace vorn
{

/** The text in the framework's label case: each word between spaces is lower-cased, except the units
    "dB", "Hz", "kHz", "dBTP", "LUFS" and "LU" and short marks in capitals (one to four ASCII letters, none
    of them lower case, such as "A/B" or "OFF"). Spaces, runs of them included, pass through unchanged. */
juce::String toLabelCase (const juce::String& text);

} // namespace vorn
