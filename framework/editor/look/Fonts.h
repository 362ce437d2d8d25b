#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vorn
{

// The font getters of the editors. Every font is built on a typeface from the font cache at a pixel
// height, so no system font is ever drawn with. Message thread only.

/** Geist of weight clamp (weight, 0, 4): Regular, Medium, SemiBold, Bold, ExtraBold. */
juce::Typeface::Ptr uiTypeface (int weight);

/** Roboto Condensed Medium (index 0) or Bold (1); the index is clamped to 0..1. */
juce::Typeface::Ptr condensedTypeface (int index);

/** Geist of the weight (clamped as uiTypeface) at the height, with tabular figures when asked. */
juce::Font uiFont (float height, int weight, bool tabular);

/** Inter of weight clamp (weight, 0, 3) (Regular, Medium, SemiBold, Bold) at max (height, 12.5). */
juce::Font teskaBodyFont (float height, int weight);

/** Roboto Condensed, Bold when weight > 3 else Medium, at height size x 1.355 with an extra kerning
    factor of 0.02, and tabular figures when asked. */
juce::Font condensedFont (float size, int weight, bool tabular);

/** The body text of the look-and-feel and most widgets at design size `size`: Inter (teskaBodyFont) in the
    teska skin, Geist at size x 1.12 in the others (so 13 becomes 14.56). */
juce::Font bodyFont (float size, int weight);

/** The font of numeric values, always with tabular figures: sizes below 13 grow to max (size + 1, 11);
    condensedFont in the teska skin, uiFont at size x 1.08 in the others. */
juce::Font valueFont (float size, int weight);

/** The font of small labels: the size rule of valueFont; condensedFont of weight 2 in the teska skin,
    Geist Medium at size x 1.12 with an extra kerning factor of 0.01 in the others. */
juce::Font smallLabelFont (float size);

/** The heading font for a CSS weight (below 450, 550, 650, 750 and above give weight indices 0 to 4):
    condensedFont in the teska skin (so only index 4 is Bold), uiFont at size x 1.12 in the others with an
    extra kerning factor of -0.005 for indices 0 to 2 and -0.025 for 3 and 4. */
juce::Font headingFont (float size, float cssWeight);

/** The family wordmark's font: Sedgwick Ave Display when `display`, Sedgwick Ave otherwise, at the
    height. */
juce::Font wordmarkFont (float height, bool display);

} // namespace vorn
