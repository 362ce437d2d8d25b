#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace vorn
{

/** The text as shown in `room`: whole when widthOf (text) fits, else its longest start that fits with
    "..." after it, trailing blanks removed before the dots; a start of one character when none fits.

    Widths grow with the length of a start, so the longest start is found by halving: the fit takes
    about log2 (length) + 2 measurements whatever the text's length, never one per character. */
juce::String fitWithDots (const juce::String& text, float room,
                          const std::function<float (const juce::String&)>& widthOf);

} // namespace vorn
