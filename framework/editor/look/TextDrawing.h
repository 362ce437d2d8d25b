#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vorn
{

// Text drawing that lands every glyph's origin on a whole physical pixel, so text stays crisp at any
// editor scale. Each helper draws with the graphics context's current font and colour.

/** The scale glyphs snap at: the context's physical pixel scale, at least 0.25. */
float glyphSnapScale (const juce::Graphics& g);

/** Moves each glyph's baseline origin onto the nearest multiple of 1 / scale (halves away from zero). */
void snapGlyphs (juce::GlyphArrangement& glyphs, float scale);

/** Snaps the arrangement to the context's physical pixels and draws it. */
void drawSnappedGlyphs (juce::Graphics& g, juce::GlyphArrangement glyphs);

/** The pixel-snapped counterpart of juce::Graphics::drawFittedText. */
void drawFittedTextSnapped (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                            juce::Justification justification, int maximumNumberOfLines, float minimumHorizontalScale);

/** One line from (x, baselineY), the counterpart of juce::Graphics::drawSingleLineText: a right
    justification ends the line at x, a horizontally centred one centres it on x. */
void drawTextLine (juce::Graphics& g, const juce::String& text, int x, int baselineY,
                   juce::Justification justification);

/** The font drawTextInArea draws with: the font itself when the text fits the width (its width rounded up);
    otherwise without a positive extra kerning, and if that is still too wide, smaller by the factor
    max (width / text width, 0.8). */
juce::Font fitFontToWidth (juce::Font font, const juce::String& text, float width);

/** One line fitted into the area: the font shrinks a little (fitFontToWidth), then the line is cut to the
    area's width, with an ellipsis when asked, and justified within the area. */
void drawTextInArea (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                     juce::Justification justification, bool useEllipsis);

} // namespace vorn
