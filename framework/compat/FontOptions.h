#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vorn::compat
{

/** Stands in for juce::FontOptions, which JUCE 7 lacks: a typeface, a pixel height and an extra kerning
    factor, turned into a juce::Font that keeps the given typeface.

    A font built from a typeface object must never be renamed or restyled afterwards (setBold, boldened,
    setTypefaceName...): typefaces loaded from memory cannot be found by name, so JUCE would replace them
    by a system font. Take every weight from the font cache instead.
*/
class FontOptions
{
public:
    FontOptions() = default;
    explicit FontOptions (juce::Typeface::Ptr typefaceToUse) : typeface (std::move (typefaceToUse)) {}

    [[nodiscard]] FontOptions withTypeface (juce::Typeface::Ptr newTypeface) const;
    /** The height in pixels; the point height stays unset. */
    [[nodiscard]] FontOptions withHeight (float newHeight) const;
    [[nodiscard]] FontOptions withKerningFactor (float newKerningFactor) const;

    const juce::Typeface::Ptr& getTypeface() const noexcept { return typeface; }
    float getHeight() const noexcept { return height; }
    float getKerningFactor() const noexcept { return kerningFactor; }

    /** The font: the typeface at the height with the kerning factor. Without a typeface it is JUCE's
        default font, which the editors never draw with. */
    juce::Font toFont() const;

private:
    juce::Typeface::Ptr typeface;
    float height = 14.0f;
    float kerningFactor = 0.0f;
};

} // namespace vorn::compat
