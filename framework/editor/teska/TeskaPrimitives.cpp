/*
 * Draws the panel pieces shared by teska controls: the glass well, the value readout, engraved
 * labels, the focus outline and the raised key. The text pieces fit their strings by measuring
 * them, dropping extra letter spacing, then scaling the font height down to a floor. They draw
 * through drawTextLine at rounded pixel positions. Unit and label fonts differ between the teska
 * skin and the others, read from the current palette on each call.
 */
#include "framework/editor/teska/TeskaPrimitives.h"

#include "framework/editor/look/Fonts.h"
#include "framework/editor/look/Palette.h"
#include "framework/editor/teska/ShadowCache.h"
#include "framework/editor/look/TextDrawing.h"

#include <cmath>

namespace vorn
{

namespace
{
bool teskaSkin()
{
    return currentPalette().skin == (int) Skin::teska;
}

bool isEmpty (juce::Rectangle<float> area)
{
    // Written as a negated test so that a NaN width or height also counts as empty.
    return ! (area.getWidth() > 0.0f && area.getHeight() > 0.0f);
}

int ceilWidth (const juce::Font& font, const juce::String& text)
{
    return (int) std::ceil (font.getStringWidthFloat (text));
}

/** The fonts of a value text and the widths they take (the unit's with its gap before it). */
struct ValueTextFonts
{
    juce::Font number;
    juce::Font unit;
    int numberWidth = 0;
    int unitWidth = 0;

    void measure (const juce::String& numberText, const juce::String& unitText)
    {
        numberWidth = ceilWidth (number, numberText);
        // An empty unit takes no width; otherwise a 3-unit gap precedes it, the same gap
        // drawValueText leaves.
        unitWidth = unitText.isEmpty() ? 0 : ceilWidth (unit, unitText) + 3;
    }

    int width() const noexcept { return numberWidth + unitWidth; }
};

/** The value text's fonts at `size`, fitted into `available`: a text too wide loses its extra kerning first, then
    shrinks as a whole, down to 0.78 of its size. */
ValueTextFonts fitValueText (const juce::String& number, const juce::String& unit, float size, float available)
{
    const float unitSize = 0.72f * size;
    ValueTextFonts fonts{ valueFont (size, 3),
                          teskaSkin() ? condensedFont (unitSize, 2, false) : uiFont (unitSize * 1.12f, 2, false) };
    fonts.measure (number, unit);

    // The width > 0 guard keeps the scaling below from dividing by zero.
    if ((float) fonts.width() > available && fonts.width() > 0)
    {
        fonts.number.setExtraKerningFactor (0.0f);
        fonts.unit.setExtraKerningFactor (0.0f);
        fonts.measure (number, unit);

        if ((float) fonts.width() > available)
        {
            // For example, 60 units wide for 50 available and 56 after dropping kerning gives
            // factor = max(50 / 56, 0.78) = 0.89. A text that would need less than 0.78 stays at
            // 0.78 and overflows.
            const float factor = juce::jmax (available / (float) fonts.width(), 0.78f);
            fonts.number.setHeight (fonts.number.getHeight() * factor);
            fonts.unit.setHeight (fonts.unit.getHeight() * factor);
            fonts.measure (number, unit);
        }
    }

    return fonts;
}
} // namespace

namespace teska
{

void drawWell (juce::Graphics& g, juce::Rectangle<float> area, Finish finish)
{
    if (isEmpty (area))
        return;

    const auto& p = finishColours (finish);
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    g.setColour (juce::Colours::black.withAlpha (0.5f));
    // A dark rim 1 unit outside the body, with a slightly larger corner radius so it follows the
    // rounded corners.
    g.fillRoundedRectangle (area.expanded (1.0f), 3.5f);

    g.setGradientFill (juce::ColourGradient (p.wellTop, 0.0f, y, p.wellBottom, 0.0f, y + h, false));
    g.fillRoundedRectangle (area, 2.5f);

    {
        juce::Graphics::ScopedSaveState state (g);
        juce::Path clip;
        clip.addRoundedRectangle (area, 2.5f);
        // Keeps the inner shadow and the gloss inside the rounded well.
        g.reduceClipRegion (clip);

        // Only the frame between the outer rectangle and the well's outline is solid, so its shadow falls inwards.
        juce::Path frame;
        frame.addRectangle (area.expanded (8.0f));
        frame.addRoundedRectangle (area.expanded (1.0f), 3.0f);
        // Even-odd winding makes the inner shape a hole whichever direction each shape is wound
        // in.
        frame.setUsingNonZeroWinding (false);
        // Offset 2 down with blur 6, so the shadow is deepest under the top edge. The 8-unit outer
        // margin keeps the blur of the frame's own outer edge away from the clipped well.
        ShadowCache::getInstance()->draw (g, frame, juce::Colours::black.withAlpha (0.9f), 6, { 0, 2 }, "glass");

        // A faint gloss from the top-left corner, fading out by 0.4 of the width and height.
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.07f), x, y,
                                                 juce::Colours::white.withAlpha (0.0f), x + 0.4f * w, y + 0.4f * h,
                                                 false));
        g.fillRect (area);
    }

    g.setColour (p.highlight.withAlpha (0.22f));
    g.drawLine (x + 3.0f, y + h + 1.2f, x + w - 3.0f, y + h + 1.2f, 0.8f);
}

void drawValueText (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& number, float size,
                    const juce::String& unit, float alpha, juce::Justification justification, juce::Colour colour)
{
    if (isEmpty (area))
        return;

    const auto fonts = fitValueText (number, unit, size, area.getWidth());
    const auto& numberFont = fonts.number;
    // Centring uses the fitted width of number and unit together, so the pair is centred as one.
    // Any justification without the left flag centres.
    const float x = justification.testFlags (juce::Justification::left)
                        ? area.getX()
                        : area.getCentreX() - (float) fonts.width() / 2.0f;
    // The baseline centres the number's ascent-and-descent box on the area: ascent 20 and descent
    // 5 with a centre of 50 give 57.5.
    const float baseline = area.getCentreY() + (numberFont.getAscent() - numberFont.getDescent()) / 2.0f;

    g.setFont (numberFont);
    g.setColour (colour.withAlpha (alpha));
    drawTextLine (g, number, juce::roundToInt (x), juce::roundToInt (baseline), juce::Justification::left);

    if (unit.isNotEmpty())
    {
        g.setFont (fonts.unit);
        g.setColour (juce::Colour (0xffc4c4cc).withAlpha (alpha));
        // The unit starts after the number's measured width plus the same 3-unit gap counted in
        // unitWidth.
        drawTextLine (g, unit, juce::roundToInt (x + (float) fonts.numberWidth + 3.0f), juce::roundToInt (baseline),
                      juce::Justification::left);
    }
}

void drawLabel (juce::Graphics& g, const juce::String& text, float centreX, float baselineY, float size, float alpha,
                float maxWidth)
{
    const auto upper = text.toUpperCase();
    auto font = teskaSkin() ? condensedFont (size, 3, false) : uiFont (size * 1.12f, 3, false);
    font.setExtraKerningFactor (0.08f);

    // The letter space after the last glyph does not count.
    const auto widthOf = [&upper] (const juce::Font& f)
    {
        // Extra kerning is a fraction of the height added after each glyph, so one height times
        // the factor is taken off.
        return f.getStringWidthFloat (upper) - f.getExtraKerningFactor() * f.getHeight();
    };
    float width = widthOf (font);

    // Squeezes only when a limit is given: first kerning drops from 0.08 to 0.03, then height is
    // multiplied by max(maxWidth / width, 0.8).
    if (maxWidth > 0.0f && width > maxWidth)
    {
        font.setExtraKerningFactor (0.03f);
        width = widthOf (font);
        if (width > maxWidth)
        {
            font.setHeight (font.getHeight() * juce::jmax (maxWidth / width, 0.8f));
            width = widthOf (font);
        }
    }

    // The measured width, without the trailing letter space, is centred on centreX.
    const int x = juce::roundToInt (centreX - width / 2.0f);
    g.setFont (font);
    g.setColour (juce::Colours::black.withAlpha (0.35f * alpha));
    // A dark copy 0.8 lower, beneath the label, gives the engraved look.
    drawTextLine (g, upper, x, juce::roundToInt (baselineY + 0.8f), juce::Justification::left);
    g.setColour (juce::Colour (0xfff2f2f5).withAlpha (alpha));
    drawTextLine (g, upper, x, juce::roundToInt (baselineY), juce::Justification::left);
}

void drawFocusOutline (juce::Component& component, juce::Graphics& g, float cornerRadius)
{
    if (! component.hasKeyboardFocus (false))
        return;

    g.setColour (light);
    // The 0.5 inset and the size minus 1 keep the 1.5-wide line inside the component's bounds.
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (component.getWidth() - 1, 0),
                            (float) juce::jmax (component.getHeight() - 1, 0), cornerRadius, 1.5f);
}

} // namespace teska

void drawRaisedKey (juce::Graphics& g, juce::Rectangle<float> area, float radius, juce::Colour face, float press)
{
    if (isEmpty (area))
        return;

    const float x = area.getX(), w = area.getWidth(), h = area.getHeight();
    // press moves the face down by up to 3, while the base bottom stays 3 below the area. At press
    // 0, 3 units of darker side show under the face; at press 1, none do.
    const float faceTop = area.getY() + 3.0f * press;
    const float baseBottom = area.getY() + h + 3.0f;
    const float bodyHeight = juce::jmax (baseBottom - faceTop, 0.0f);

    g.setColour (juce::Colours::black.withAlpha (0.1f));
    // A faint shadow 1 unit below the body.
    g.fillRoundedRectangle (x, faceTop + 1.0f, w, bodyHeight, radius);

    g.setColour (face.darker (0.32f));
    g.fillRoundedRectangle (x, faceTop, w, bodyHeight, radius);

    g.setColour (face);
    g.fillRoundedRectangle (x, faceTop, w, h, radius);

    // Brighter faces get a stronger top highlight: a 1-unit line inset by the corner radius at
    // each end.
    g.setColour (juce::Colours::white.withAlpha (face.getPerceivedBrightness() > 0.6f ? 0.55f : 0.22f));
    g.fillRect (x + radius, faceTop + 1.0f, juce::jmax (w - 2.0f * radius, 0.0f), 1.0f);

    g.setColour (juce::Colours::black.withAlpha (0.13f));
    // The outline is inset by 0.5 so that its 1-unit line lies inside the face.
    g.drawRoundedRectangle (x + 0.5f, faceTop + 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f), radius,
                            1.0f);
}

} // namespace vorn
