/*
 * Measures the string width of each digit from 1 to 9 against that of 0, and answers false at the
 * first mismatch.
 */
#include "TabularFigures.h"

namespace vorn::compat
{

bool hasTabularFigures (const juce::Font& font)
{
    const auto zeroWidth = font.getStringWidthFloat ("0");

    for (auto digit = '1'; digit <= '9'; ++digit)
        if (font.getStringWidthFloat (juce::String::charToString (digit)) != zeroWidth)
            return false;

    return true;
}

} // namespace vorn::compat
