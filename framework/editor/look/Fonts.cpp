/*
 * Builds every editor font from a cached embedded typeface, picking the typeface and its scale by
 * the current palette's skin. The anonymous helpers map a weight or index onto consecutive
 * FontCache slots and wrap a typeface at a height and kerning. The public getters then apply
 * per-role size factors: Geist or Inter in one branch, Roboto Condensed in the teska one. Each
 * call reads currentPalette(), so the font returned follows whichever skin applySkin last
 * installed.
 */
#include "Fonts.h"

#include "FontCache.h"
#include "Palette.h"
#include "framework/compat/FontOptions.h"

namespace vorn
{

namespace
{
bool teskaSkin()
{
    // Read at every call rather than cached, so a skin change takes effect on the next font
    // request without rebuilding anything.
    return currentPalette().skin == (int) Skin::teska;
}

juce::Font makeFont (juce::Typeface::Ptr typeface, float height, float kerningFactor = 0.0f)
{
    return compat::FontOptions (std::move (typeface)).withHeight (height).withKerningFactor (kerningFactor).toFont();
}

juce::Typeface::Ptr geist (int weight, bool tabular)
{
    // The slot is an offset from geistRegular, which works only while the five Geist slots stay
    // consecutive in FontCache::Slot; weight 7 clamps to 4 and gives geistExtraBold.
    const auto slot = FontCache::geistRegular + juce::jlimit (0, 4, weight);
    return FontCache::getInstance().getTypeface ((FontCache::Slot) slot, tabular);
}

juce::Typeface::Ptr robotoCondensed (int index, bool tabular)
{
    // Same offset scheme over the two adjacent Roboto Condensed slots: any index above 1 gives
    // Bold, any below 0 gives Medium.
    const auto slot = FontCache::robotoCondensedMedium + juce::jlimit (0, 1, index);
    return FontCache::getInstance().getTypeface ((FontCache::Slot) slot, tabular);
}

// Small sizes grow a little so that values and labels stay legible.
float smallTextSize (float size)
{
    // Only sizes under 13 change: 8 and 10 both become 11, 12 becomes 13, while 13 and above pass
    // through unchanged.
    return size < 13.0f ? juce::jmax (size + 1.0f, 11.0f) : size;
}
} // namespace

juce::Typeface::Ptr uiTypeface (int weight)
{
    return geist (weight, false);
}

juce::Typeface::Ptr condensedTypeface (int index)
{
    return robotoCondensed (index, false);
}

juce::Font uiFont (float height, int weight, bool tabular)
{
    return makeFont (geist (weight, tabular), height);
}

juce::Font teskaBodyFont (float height, int weight)
{
    // The Inter slots are offset from interRegular the same way; the height floor means 10 is
    // drawn at 12.5 while 14 stays 14.
    const auto slot = FontCache::interRegular + juce::jlimit (0, 3, weight);
    return makeFont (FontCache::getInstance().getTypeface ((FontCache::Slot) slot), juce::jmax (height, 12.5f));
}

juce::Font condensedFont (float size, int weight, bool tabular)
{
    // Weights 0 to 3 share Medium; a size of 12 gives a pixel height of 16.26.
    return makeFont (robotoCondensed (weight > 3 ? 1 : 0, tabular), size * 1.355f, 0.02f);
}

juce::Font bodyFont (float size, int weight)
{
    return teskaSkin() ? teskaBodyFont (size, weight) : uiFont (size * 1.12f, weight, false);
}

juce::Font valueFont (float size, int weight)
{
    size = smallTextSize (size);
    // The size rule runs before either branch, so in the non-teska skins a size of 10 becomes 11
    // and then 11.88 px.
    return teskaSkin() ? condensedFont (size, weight, true) : uiFont (size * 1.08f, weight, true);
}

juce::Font smallLabelFont (float size)
{
    size = smallTextSize (size);
    return teskaSkin() ? condensedFont (size, 2, false) : makeFont (geist (1, false), size * 1.12f, 0.01f);
}

juce::Font headingFont (float size, float cssWeight)
{
    // The thresholds round to the nearest hundred: a CSS weight of 600 gives index 2 (SemiBold),
    // and 449 still gives 0.
    const auto index = cssWeight < 450.0f   ? 0
                       : cssWeight < 550.0f ? 1
                       : cssWeight < 650.0f ? 2
                       : cssWeight < 750.0f ? 3
                                            : 4;

    if (teskaSkin())
        return condensedFont (size, index, false);

    // Heavier headings get the tighter negative kerning; index 3 at size 20 is Geist Bold at 22.4
    // px with -0.025.
    return makeFont (geist (index, false), size * 1.12f, index <= 2 ? -0.005f : -0.025f);
}

juce::Font wordmarkFont (float height, bool display)
{
    const auto slot = display ? FontCache::sedgwickAveDisplay : FontCache::sedgwickAve;
    return makeFont (FontCache::getInstance().getTypeface (slot), height);
}

} // namespace vorn
