#include "framework/editor/look/FitWithDots.h"

namespace vorn
{

juce::String fitWithDots (const juce::String& text, float room,
                          const std::function<float (const juce::String&)>& widthOf)
{
    if (widthOf (text) <= room)
        return text;

    const juce::String dots ("...");
    const auto startOf = [&text] (int length)
    {
        return text.substring (0, length);
    };

    // The longest start of 1 to `length` characters that fits with the dots; 0 while none is known to.
    int fits = 0, doesNotFit = text.length() + 1;

    while (doesNotFit - fits > 1)
    {
        const auto middle = fits + (doesNotFit - fits) / 2;

        if (widthOf (startOf (middle) + dots) <= room)
            fits = middle;
        else
            doesNotFit = middle;
    }

    return startOf (juce::jmax (fits, 1)).trimEnd() + dots;
}

} // namespace vorn
