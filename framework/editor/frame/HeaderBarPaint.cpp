/*
 * Paints the plugin's header in one of three skins chosen from the current palette, and paints the
 * preset field that sits inside it. paint picks the skin: teska draws a dark brand block with
 * logo, tilted gradient wordmark and two name lines, all clipped to brandArea; instrument draws a
 * glyph and a title that shrinks to fit before the previous button; any other skin gets the studio
 * look with a gradient background, an accent tile and a two-row name column. Each skin then
 * frames, fills or raises presetGroupBounds. The logo image is decoded lazily, on the first teska
 * paint. PresetField takes its text width from textAreaWidth, which must match the chevron layout
 * in its paint.
 */
#include "framework/editor/look/FitWithDots.h"
#include "framework/editor/look/Fonts.h"
#include "framework/editor/frame/HeaderBar.h"
#include "framework/editor/frame/HeaderIcons.h"
#include "framework/editor/controls/LookAndFeel.h"
#include "framework/editor/frame/ProductTables.h"
#include "framework/editor/teska/TeskaPrimitives.h"
#include "framework/editor/look/TextDrawing.h"
#include "framework/editor/look/WidgetOutlines.h"

#include <cmath>

namespace vorn
{

namespace
{
const juce::String wordmark = "Quarn";
const juce::String makerName = "Corvane Engineering";

// Rounds up to whole pixels, so a width built from this measure does not fall short of the text by
// a fraction.
float ceilWidth (const juce::Font& font, const juce::String& text)
{
    return std::ceil (font.getStringWidthFloat (text));
}

/** The baseline that centres a line of the font vertically on centreY. */
float centredBaseline (const juce::Font& font, float centreY)
{
    // Ascent lies above the baseline and descent below, so shifting by half their difference
    // centres the line: ascent 10, descent 4 and centreY 20 give baseline 23, so the text spans 13
    // to 27.
    return centreY + (font.getAscent() - font.getDescent()) / 2.0f;
}
} // namespace

// A diagonal gradient from the area's top-left to its bottom-right, with seven fixed stops; alpha
// scales each stop, so 1 leaves them as listed.
juce::ColourGradient wordmarkGradient (juce::Rectangle<float> area, float alpha)
{
    // Multiplies the stop's own alpha by alpha rather than replacing it.
    const auto colour = [alpha] (juce::uint32 argb)
    {
        const juce::Colour c (argb);
        return c.withAlpha (c.getFloatAlpha() * alpha);
    };

    // The last argument makes the gradient linear rather than radial; both ends share one colour.
    juce::ColourGradient gradient (colour (0xfff7f7f9), area.getTopLeft(), colour (0xfff7f7f9), area.getBottomRight(),
                                   false);
    gradient.addColour (0.2, colour (0xffdcdde2));
    gradient.addColour (0.38, colour (0xfff4f4f6));
    gradient.addColour (0.56, colour (0xffd4d5da));
    gradient.addColour (0.74, colour (0xfff5f5f7));
    gradient.addColour (0.9, colour (0xffdedfe4));
    return gradient;
}

//==============================================================================
void HeaderBar::paint (juce::Graphics& g)
{
    // skin is an int compared against the enum's values; anything other than teska or instrument
    // falls through to the studio look.
    switch (currentPalette().skin)
    {
    case (int) Skin::teska:
        paintBrandBlock (g);
        break;
    case (int) Skin::instrument:
        paintInstrument (g);
        break;
    default:
        paintStudio (g);
        break;
    }
}

void HeaderBar::loadLogo()
{
    // One attempt per header: an image that does not decode leaves the logo's box empty for good.
    logoLoaded = true;

    // Without data the logo stays invalid, and paintBrandLogo returns before drawing.
    if (logoData != nullptr && logoDataSize > 0)
        logo = juce::ImageCache::getFromMemory (logoData, (int) logoDataSize);
}

void HeaderBar::paintBrandBlock (juce::Graphics& g)
{
    const auto& P = currentPalette();
    const auto brand = brandArea.toFloat();

    // Solid fill, then a hairline on the last pixel row across the full width.
    g.fillAll (teska::ink);
    g.setColour (P[Palette::line]);
    g.drawHorizontalLine (getHeight() - 1, 0.0f, (float) getWidth());

    {
        // Nothing of the brand block reaches past its own columns, however little room the header leaves it
        // (the wordmark is laid out whole and would otherwise run on).
        const juce::Graphics::ScopedSaveState state (g);
        // Clips only sideways; the brand block keeps the header's full height.
        g.reduceClipRegion (brandArea.getX(), 0, brandArea.getWidth(), getHeight());

        // In a very small header the pieces of the brand block shrink to nothing rather than turn negative.
        const auto logoSlot = juce::jmax (0.0f, juce::jmin (brand.getWidth(), 46.0f));
        paintBrandLogo (g, brand, logoSlot);

        // With a 50 px brand area: logoSlot is 46, logoGap min(4, 8) = 4, rest is 0, so the
        // wordmark gets width 0 and the names are skipped.
        const auto logoGap = juce::jmax (0.0f, juce::jmin (brand.getWidth() - logoSlot, 8.0f));
        const auto wordmarkX = brand.getX() + logoSlot + logoGap;
        const auto rest = juce::jmax (0.0f, brand.getWidth() - logoSlot - logoGap);
        // The width returned, not the glyphs' real extent, places the names; the clip region
        // bounds the glyphs.
        const auto wordmarkWidth = paintRisingWordmark (g, brand, wordmarkX, rest);

        const auto namesGap = juce::jmax (0.0f, juce::jmin (rest - wordmarkWidth, 10.0f));
        paintBrandNames (g, brand, wordmarkX + wordmarkWidth + namesGap, rest - wordmarkWidth - namesGap);
    }

    // Drawn after the saved state is restored, so the group outline is not clipped to the brand
    // columns.
    const auto group = presetGroupBounds().toFloat();

    if (! group.isEmpty())
    {
        g.setColour (P[Palette::line]);
        // The half-pixel offset puts the 1 px stroke on whole pixels, and taking 1 off each side
        // keeps it inside the group; the jmax stops a tiny group giving a negative size.
        g.drawRoundedRectangle (group.getX() + 0.5f, group.getY() + 0.5f, juce::jmax (group.getWidth() - 1.0f, 0.0f),
                                juce::jmax (group.getHeight() - 1.0f, 0.0f), 4.0f, 1.0f);
    }
}

void HeaderBar::paintBrandLogo (juce::Graphics& g, juce::Rectangle<float> brand, float slotWidth)
{
    // loadLogo sets logoLoaded even when decoding fails, so later paints skip straight to the
    // validity check.
    if (! logoLoaded)
        loadLogo();

    if (! logo.isValid())
        return;

    // At most 42 px tall, leaving 4 px above and below in shorter areas; width keeps the image's
    // aspect, so a 200 x 100 image in a 40 px area draws 32 tall and 64 wide, which can exceed
    // slotWidth.
    const auto logoHeight = juce::jmax (0.0f, juce::jmin (42.0f, brand.getHeight() - 8.0f));
    const auto logoWidth = (float) logo.getWidth() * logoHeight / (float) logo.getHeight();

    if (logoHeight > 0.0f && logoWidth > 0.0f)
    {
        const juce::Point<float> centre (brand.getX() + slotWidth / 2.0f, brand.getY() + brand.getHeight() / 2.0f);
        g.setColour (juce::Colours::black);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (logo, juce::Rectangle<float> (logoWidth, logoHeight).withCentre (centre),
                     juce::RectanglePlacement::stretchToFit, false);
    }
}

float HeaderBar::paintRisingWordmark (juce::Graphics& g, juce::Rectangle<float> brand, float x, float availableWidth)
{
    const auto font = wordmarkFont (31.0f, true);
    // Measured text plus 8 px, capped at the room given; only this returned width is capped, the
    // path is not.
    const auto width = juce::jmin (availableWidth, ceilWidth (font, wordmark) + 8.0f);

    if (width > 0.0f)
    {
        // The word rises a little towards its right end.
        const auto centreY = brand.getY() + brand.getHeight() / 2.0f;
        juce::GlyphArrangement glyphs;
        // Puts the baseline 0.36 of the ascent below the centre line, roughly centring the
        // capitals.
        glyphs.addLineOfText (font, wordmark, x, centreY + 0.36f * font.getAscent());
        juce::Path path;
        glyphs.createPath (path);
        // Pivots at the middle of the reserved width on the centre line; a negative angle in
        // y-down coordinates turns anticlockwise, lifting the right end.
        path.applyTransform (juce::AffineTransform::rotation (-0.0523599f, x + width / 2.0f, centreY));
        // The gradient spans the rotated outline's bounds, so its stops run across the word as
        // drawn.
        g.setGradientFill (wordmarkGradient (path.getBounds(), 1.0f));
        g.fillPath (path);
    }

    return width;
}

void HeaderBar::paintBrandNames (juce::Graphics& g, juce::Rectangle<float> brand, float x, float width)
{
    const auto by = brand.getY(), bh = brand.getHeight();

    // Nothing to draw with no width or height.
    if (width <= 0.0f || bh <= 0.0f)
        return;

    const auto& P = currentPalette();
    g.setFont (teskaBodyFont (14.0f, 3));
    g.setColour (P[Palette::text]);
    // The product name fills the upper 52 % aligned to its bottom, and the maker's name the lower
    // 48 % aligned to its top, so the two lines meet at the split.
    drawTextInArea (g, productDisplayName (productId), { x, by, width, 0.52f * bh }, juce::Justification::bottomLeft,
                    true);

    g.setFont (teskaBodyFont (11.0f, 2));
    g.setColour (P[Palette::textFaint]);
    drawTextInArea (g, makerName, { x, by + 0.52f * bh, width, 0.48f * bh }, juce::Justification::topLeft, true);
}

void HeaderBar::paintStudio (juce::Graphics& g)
{
    const auto& P = currentPalette();
    const auto H = getHeight();
    const auto brand = brandArea.toFloat();

    // Vertical gradient from panel to window colour, both at 90 % alpha.
    g.setGradientFill (juce::ColourGradient::vertical (P[Palette::panel].withMultipliedAlpha (0.9f), 0.0f,
                                                       P[Palette::window].withMultipliedAlpha (0.9f), (float) H));
    g.fillAll();
    g.setColour (P[Palette::line]);
    g.drawHorizontalLine (H - 1, 0.0f, (float) getWidth());

    // The product's tile.
    const auto tileSlot = juce::jmin (brand.getWidth(), 34.0f);
    // The tile is always 32 x 32, centred in a slot of at most 34 px; a narrower brand area shifts
    // it left instead of shrinking it (width 20 gives an offset of (20 - 32) / 2 = -6).
    const juce::Rectangle<float> tile (brand.getX() + (tileSlot - 32.0f) / 2.0f,
                                       brand.getY() + (brand.getHeight() - 32.0f) / 2.0f, 32.0f, 32.0f);
    g.setGradientFill (P.accentGradient (tile.getTopLeft(), tile.getBottomRight(), 0.2f));
    g.fillRoundedRectangle (tile, 8.0f);
    // A 20 x 20 glyph inset 6 px on every side of the tile.
    drawIcon (g, makeProductGlyph (productId), { tile.getX() + 6.0f, tile.getY() + 6.0f, 20.0f, 20.0f },
              P.accent.primary, 2.0f);

    const auto gap = juce::jmax (0.0f, juce::jmin (brand.getWidth() - tileSlot, 10.0f));
    // Can be zero or negative when the brand area is narrower than the tile slot plus gap.
    const auto columnWidth = brand.getWidth() - tileSlot - gap;

    // This return also skips the preset group's panel below.
    if (columnWidth <= 0.0f || brand.getHeight() <= 0.0f)
        return;

    paintStudioNames (g, brand, brand.getX() + tileSlot + gap, columnWidth);

    const auto group = presetGroupBounds().toFloat();

    if (! group.isEmpty())
    {
        g.setColour (P[Palette::inset].withMultipliedAlpha (0.55f));
        g.fillRoundedRectangle (group, 8.0f);
        g.setColour (P[Palette::line]);
        // Reducing by half a pixel keeps the 1 px stroke inside the filled shape.
        g.drawRoundedRectangle (group.reduced (0.5f), 8.0f, 1.0f);
    }
}

void HeaderBar::paintStudioNames (juce::Graphics& g, juce::Rectangle<float> brand, float columnX, float columnWidth)
{
    const auto& P = currentPalette();
    const auto by = brand.getY(), bh = brand.getHeight();

    // Upper row: the maker's mark and name; lower row: the product.
    const auto upperHeight = 0.4f * bh;
    // The mark is always drawn 12 x 12, centred in a slot that shrinks when the column is narrower
    // than 12.
    const auto markSlot = juce::jmin (columnWidth, 12.0f);
    drawIcon (g, makeBrandMark(),
              juce::Rectangle<float> (12.0f, 12.0f).withCentre ({ columnX + markSlot / 2.0f, by + upperHeight / 2.0f }),
              P[Palette::textFaint], 1.8f);

    // Never negative, since markSlot is at most columnWidth.
    const auto markGap = juce::jmin (columnWidth - markSlot, 4.0f);
    const auto nameWidth = columnWidth - markSlot - markGap;

    if (nameWidth > 0.0f)
    {
        g.setFont (smallLabelFont (9.5f));
        g.setColour (P[Palette::textFaint]);
        drawTextInArea (g, "VORN AUDIO", { columnX + markSlot + markGap, by, nameWidth, upperHeight },
                        juce::Justification::centredLeft, true);
    }

    g.setFont (uiFont (19.04f, 3, false));
    g.setColour (P[Palette::text]);
    drawTextInArea (g, productDisplayName (productId), { columnX, by + upperHeight, columnWidth, bh - upperHeight },
                    juce::Justification::topLeft, true);
}

void HeaderBar::paintInstrument (juce::Graphics& g)
{
    // No background: the editor's instrument panel shows through.
    const auto& P = currentPalette();
    const auto W = getWidth();
    const auto H = getHeight();
    const auto brand = brandArea.toFloat();
    const auto bx = brand.getX(), by = brand.getY(), bw = brand.getWidth(), bh = brand.getHeight();

    const auto gw = juce::jmin (bw, 26.0f);
    drawIcon (g, makeProductGlyph (productId), { bx + (gw - 24.0f) / 2.0f, by + (bh - 24.0f) / 2.0f, 24.0f, 24.0f },
              P[Palette::text], 2.1f);

    // The title shrinks from 26 px to fit before the preset group, down to 17 px.
    const auto titleX = bx + gw + juce::jmax (0.0f, juce::jmin (bw - gw, 10.0f));
    const auto title = productDisplayName (productId).toLowerCase();
    // The title may run up to 16 px before the previous button's left edge.
    const auto available = (float) previousButton.getX() - 16.0f - titleX;
    auto size = 26.0f;
    auto font = headingFont (size, 800.0f);

    // Shrinks one pixel at a time; at 17 px it stops and draws even if the title still overflows.
    while (size > 17.0f && ceilWidth (font, title) > available)
        font = headingFont (--size, 800.0f);

    g.setFont (font);
    g.setColour (P[Palette::text]);
    // x and baseline are rounded to whole pixels.
    drawTextLine (g, title, juce::roundToInt (titleX), juce::roundToInt (centredBaseline (font, by + bh / 2.0f)),
                  juce::Justification::left);

    const auto brandWord = juce::String ("vorn audio");
    // The area starts 14 px right of the save button and spans this width, so it ends 12 px before
    // the undo button.
    const auto space = (float) (undoButton.getX() - saveButton.getRight() - 26);
    const auto brandFont = uiFont (12.88f, 1, false);

    // The word is drawn whole or not at all.
    if (space >= ceilWidth (brandFont, brandWord))
    {
        g.setFont (brandFont);
        g.setColour (P[Palette::textDim]);
        drawTextInArea (g, brandWord, { (float) saveButton.getRight() + 14.0f, 0.0f, space, (float) H },
                        juce::Justification::centredRight, true);
    }

    g.setColour (P[Palette::text]);
    g.fillRect (0.0f, (float) H - 2.0f, (float) W, 1.5f);

    auto group = presetGroupBounds().toFloat();
    // Height is trimmed by 3 px and clamped at zero before the raised key is drawn.
    group.setHeight (juce::jmax (0.0f, group.getHeight() - 3.0f));
    drawRaisedKey (g, group, 4.0f, P[Palette::button], 0.0f);
}

//==============================================================================
float HeaderBar::PresetField::textAreaWidth() const
{
    // Mirrors paint's layout: 10 px padding on each side, the chevron up to 12 px at the right,
    // then a gap up to 4 px; a 120 px field gives iw 100, cw 12 and text width 84.
    const auto iw = juce::jmax ((float) getWidth() - 20.0f, 0.0f);
    const auto cw = juce::jmin (iw, 12.0f);
    return (iw - cw) - juce::jmin (iw - cw, 4.0f);
}

namespace
{
bool teskaSkin()
{
    return currentPalette().skin == (int) Skin::teska;
}

juce::Font presetNameFont()
{
    // fittedName and paint both use this font, so the fitted width matches what is drawn.
    return teskaSkin() ? teskaBodyFont (14.0f, 1) : uiFont (15.68f, 1, false);
}

juce::Font editedMarkFont()
{
    return teskaSkin() ? teskaBodyFont (15.0f, 3) : uiFont (16.8f, 3, false);
}

float markReserve (bool edited)
{
    // The mark's width plus the 3 px gap paint leaves before it.
    return edited ? ceilWidth (editedMarkFont(), "*") + 3.0f : 0.0f;
}
} // namespace

juce::String HeaderBar::PresetField::fittedName (float textWidth) const
{
    // Reserving twice the mark keeps the name centred with room for the mark on one side.
    const auto font = presetNameFont();
    // Room on both sides of the centred name, so the mark beside it does not push it off centre.
    const auto room = textWidth - 2.0f * markReserve (edited);

    // Painted on every repaint, whatever the name's length: a bounded number of measurements.
    return fitWithDots (displayedName, room, [&font] (const juce::String& text) { return ceilWidth (font, text); });
}

void HeaderBar::PresetField::paint (juce::Graphics& g)
{
    const auto& P = currentPalette();
    const auto bounds = getLocalBounds().toFloat();
    const auto w = bounds.getWidth();
    const auto h = bounds.getHeight();

    // Hover fill: a faint black wash in the instrument skin, a dimmed button colour elsewhere.
    if (hovered)
    {
        g.setColour (P.skin == (int) Skin::instrument ? juce::Colours::black.withAlpha (0.05f)
                                                      : P[Palette::button].withMultipliedAlpha (0.7f));
        g.fillRoundedRectangle (bounds, 5.0f);
    }

    const auto iw = juce::jmax (w - 20.0f, 0.0f);
    const auto cw = juce::jmin (iw, 12.0f);
    // The chevron sits at the right end of the inner area, right of the text area that
    // textAreaWidth computes.
    drawIcon (g, makeChevronIcon(), { 10.0f + iw - cw, 0.0f, cw, h }, P[Palette::textDim], 1.8f);

    const auto tw = textAreaWidth();
    const auto font = presetNameFont();
    const auto name = fittedName (tw);
    const auto nameWidth = ceilWidth (font, name);
    // Centres the fitted name in the text area that starts after the 10 px padding; the mark then
    // lands within the reserved room.
    const auto nameX = 10.0f + tw / 2.0f - nameWidth / 2.0f;
    const auto baseline = juce::roundToInt (centredBaseline (font, h / 2.0f));

    g.setFont (font);
    g.setColour (P[Palette::text]);
    drawTextLine (g, name, juce::roundToInt (nameX), baseline, juce::Justification::left);

    if (edited)
    {
        g.setFont (editedMarkFont());
        g.setColour (P.highlightAccent());
        // Placed 3 px after the name, the gap markReserve allows for.
        drawTextLine (g, "*", juce::roundToInt (nameX + nameWidth + 3.0f), baseline, juce::Justification::left);
    }

    // The icon buttons' ring, at the same inset.
    if (hasKeyboardFocus (false))
        drawFocusRing (g, bounds.reduced (4.0f), 5.0f);
}

} // namespace vorn
