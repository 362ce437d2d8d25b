/*
 * Builder-style options: each with-method returns a changed copy and leaves the original as it
 * was, and toFont turns the result into a juce::Font.
 */
#include "FontOptions.h"

namespace vorn::compat
{

FontOptions FontOptions::withTypeface (juce::Typeface::Ptr newTypeface) const
{
    auto copy = *this;
    copy.typeface = std::move (newTypeface);
    return copy;
}

FontOptions FontOptions::withHeight (float newHeight) const
{
    auto copy = *this;
    copy.height = newHeight;
    return copy;
}

FontOptions FontOptions::withKerningFactor (float newKerningFactor) const
{
    auto copy = *this;
    copy.kerningFactor = newKerningFactor;
    return copy;
}

juce::Font FontOptions::toFont() const
{
    // Without a typeface, the font falls back to JUCE's default font.
    auto font = typeface != nullptr ? juce::Font (typeface) : juce::Font();
    return font.withHeight (height).withExtraKerningFactor (kerningFactor);
}

} // namespace vorn::compat
