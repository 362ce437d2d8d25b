/*
 * Draws text through GlyphArrangements whose glyph origins are rounded to whole physical pixels
 * before drawing. Each entry point lays out glyphs with the context's current font: fitted into a
 * rectangle, as one line from a baseline point, or as one shrunk and curtailed line in an area. It
 * then hands them to drawSnappedGlyphs, which snaps them at the context's pixel scale. The two
 * area-based helpers return early when the text is empty, the area is degenerate, or it misses the
 * clip, so no layout work is spent on text that cannot show.
 */
#include "TextDrawing.h"

#include <cmath>

namespace vorn
{

namespace
{
bool clipMeets (const juce::Graphics& g, juce::Rectangle<int> area)
{
    // Skips the costly layout when the area lies wholly outside what is being repainted.
    return g.getClipBounds().intersects (area);
}
} // namespace

float glyphSnapScale (const juce::Graphics& g)
{
    // The floor keeps the later division by the scale away from zero or tiny values, which would
    // throw glyphs far off.
    return juce::jmax (g.getInternalContext().getPhysicalPixelScaleFactor(), 0.25f);
}

void snapGlyphs (juce::GlyphArrangement& glyphs, float scale)
{
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
    {
        auto& glyph = glyphs.getGlyph (i);
        const auto x = glyph.getLeft();
        const auto y = glyph.getBaselineY();
        // At scale 2, a left edge of 10.3 becomes round(20.6) / 2 = 10.5, so the glyph moves by
        // 0.2; the baseline is snapped the same way.
        glyph.moveBy (std::round (x * scale) / scale - x, std::round (y * scale) / scale - y);
    }
}

void drawSnappedGlyphs (juce::Graphics& g, juce::GlyphArrangement glyphs)
{
    snapGlyphs (glyphs, glyphSnapScale (g));
    glyphs.draw (g);
}

void drawFittedTextSnapped (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                            juce::Justification justification, int maximumNumberOfLines, float minimumHorizontalScale)
{
    if (text.isEmpty() || area.getWidth() <= 0 || area.getHeight() <= 0 || ! clipMeets (g, area))
        return;

    juce::GlyphArrangement glyphs;
    glyphs.addFittedText (g.getCurrentFont(), text, (float) area.getX(), (float) area.getY(), (float) area.getWidth(),
                          (float) area.getHeight(), justification, maximumNumberOfLines, minimumHorizontalScale);
    // The arrangement is moved in, so drawSnappedGlyphs snaps its own copy without another
    // allocation.
    drawSnappedGlyphs (g, std::move (glyphs));
}

void drawTextLine (juce::Graphics& g, const juce::String& text, int x, int baselineY, juce::Justification justification)
{
    if (text.isEmpty())
        return;

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (g.getCurrentFont(), text, (float) x, (float) baselineY);

    // testFlags is true when either flag is set, so the line moves for right and for centred
    // justification; left is drawn from x as laid out.
    if (justification.testFlags (juce::Justification::right | juce::Justification::horizontallyCentred))
    {
        // The width includes trailing whitespace; a 40 px line moves by -40 when right-justified,
        // ending at x, or by -20 when centred on x.
        auto width = glyphs.getBoundingBox (0, -1, true).getWidth();

        if (! justification.testFlags (juce::Justification::right))
            width *= 0.5f;

        glyphs.moveRangeOfGlyphs (0, -1, -width, 0.0f);
    }

    drawSnappedGlyphs (g, std::move (glyphs));
}

juce::Font fitFontToWidth (juce::Font font, const juce::String& text, float width)
{
    auto textWidth = font.getStringWidthFloat (text);

    // Widths are compared rounded up: a 49.2 px text fits a 50 px area untouched.
    if (width >= std::ceil (textWidth))
        return font;

    // Positive extra kerning is dropped before any shrinking, since spacing costs less legibility
    // than a smaller height.
    if (font.getExtraKerningFactor() > 0.0f)
    {
        font.setExtraKerningFactor (0.0f);
        textWidth = font.getStringWidthFloat (text);
    }

    if (width < std::ceil (textWidth) && textWidth > 0.0f)
        font.setHeight (font.getHeight() * juce::jmax (width / textWidth, 0.8f));

    return font;
}

void drawTextInArea (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                     juce::Justification justification, bool useEllipsis)
{
    if (text.isEmpty() || area.getWidth() <= 0.0f || area.getHeight() <= 0.0f
        || ! clipMeets (g, area.getSmallestIntegerContainer()))
        return;

    const auto font = fitFontToWidth (g.getCurrentFont(), text, area.getWidth());

    juce::GlyphArrangement glyphs;
    // Laid out at the origin because justifyGlyphs then moves the whole line into the area by its
    // justification.
    glyphs.addCurtailedLineOfText (font, text, 0.0f, 0.0f, area.getWidth(), useEllipsis);
    glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                          justification);
    drawSnappedGlyphs (g, std::move (glyphs));
}

} // namespace vorn
