/*
 * Draws the editor's stock JUCE widgets: buttons, text editors, alert boxes, popup menus, tooltips
 * and the corner resizer. Most of it reads currentPalette at paint time and changes shapes for the
 * instrument and teska skins. applyPaletteToLookAndFeel copies the palette into JUCE colour ids,
 * which LookAndFeel_V4's own drawing and the tooltip code here read. Those colours only follow a
 * palette change when that function runs again. sharedLookAndFeel hands out one instance while any
 * caller keeps it alive, and creates and colours a new one otherwise.
 */
#include "framework/editor/controls/LookAndFeel.h"

#include "framework/editor/look/Fonts.h"
#include "framework/editor/look/Palette.h"
#include "framework/editor/teska/TeskaPrimitives.h"
#include "framework/editor/look/TextDrawing.h"
#include "framework/editor/look/WidgetOutlines.h"

#include <cmath>

namespace vorn
{

namespace
{
// The skin is read from the palette on every call, so drawing follows a skin switch without a new
// LookAndFeel.
bool isSkin (Skin skin)
{
    return currentPalette().skin == (int) skin;
}

// The area inside a 1 px outline, never of negative size.
juce::Rectangle<float> insetByHalfPixel (juce::Rectangle<float> r)
{
    // For example, a 0,0 40x20 box gives 0.5,0.5 39x19, so a 1 px stroke covers whole pixels; a
    // box under 1 px shrinks to size 0.
    return { r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax (r.getWidth() - 1.0f, 0.0f),
             juce::jmax (r.getHeight() - 1.0f, 0.0f) };
}

juce::Font tooltipFont()
{
    return bodyFont (12.5f, 0);
}

/** The dot that marks a ticked menu item. */
void drawMenuTick (juce::Graphics& g, const Palette& p, juce::Rectangle<float> dot)
{
    // The instrument skin ticks in a flat highlight colour; the other skins fill the dot with the
    // accent gradient.
    if (isSkin (Skin::instrument))
        g.setColour (p.highlightAccent());
    else
        g.setGradientFill (p.accentGradient (dot.getTopLeft(), dot.getBottomRight(), 1.0f));

    g.fillEllipse (dot);
}

/** The chevron of an item that opens a sub-menu, 6 by 8 from its top left. */
void drawSubMenuArrow (juce::Graphics& g, const Palette& p, juce::Point<float> topLeft)
{
    juce::Path arrow;
    arrow.startNewSubPath (topLeft);
    arrow.lineTo (topLeft.x + 6.0f, topLeft.y + 4.0f);
    arrow.lineTo (topLeft.x, topLeft.y + 8.0f);
    g.setColour (p[Palette::textDim]);
    g.strokePath (arrow, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

/** The line between groups of menu items, across the item's area short of 8 px at each end. */
void drawMenuSeparator (juce::Graphics& g, const Palette& p, juce::Rectangle<int> area)
{
    g.setColour (p[Palette::line]);
    // The 1 px line sits at the vertical middle; its width is held at 0 for items narrower than 16
    // px.
    g.fillRect (area.getX() + 8, area.getY() + area.getHeight() / 2, juce::jmax (area.getWidth() - 16, 0), 1);
}

/** What ends a menu item at the right of its text area: the chevron of a sub-menu, else the shortcut text. */
void drawMenuItemEnd (juce::Graphics& g, const Palette& p, juce::Rectangle<float> textArea, bool hasSubMenu,
                      const juce::String& shortcutKeyText)
{
    if (hasSubMenu)
    {
        // The chevron is centred in a slot of up to 10 px at the right end of the text area.
        const float arrowSlot = juce::jmin (textArea.getWidth(), 10.0f);
        drawSubMenuArrow (g, p,
                          { textArea.getRight() - arrowSlot + (arrowSlot - 6.0f) / 2.0f,
                            textArea.getY() + (textArea.getHeight() - 8.0f) / 2.0f });
    }
    else if (shortcutKeyText.isNotEmpty())
    {
        g.setColour (p[Palette::textFaint]);
        // Shortcut text is right-aligned in the same area as the item text and drawn after it.
        drawTextInArea (g, shortcutKeyText, textArea, juce::Justification::centredRight, true);
    }
}
} // namespace

juce::Typeface::Ptr LookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // Only fonts that ask for the default sans-serif are remapped. Teska uses the condensed face,
    // and the other skins use the UI face with a weight chosen by isBold. Named fonts go to JUCE's
    // own lookup.
    if (font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
        return isSkin (Skin::teska) ? condensedTypeface (0) : uiTypeface (font.isBold() ? 2 : 0);

    return juce::LookAndFeel_V4::getTypefaceForFont (font);
}

void LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                        bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto& p = currentPalette();
    const auto bounds = button.getLocalBounds().toFloat();

    if (isSkin (Skin::instrument))
    {
        // The key is inset 1.5 px at the top and sides and 4.5 px at the bottom. Being pressed
        // passes 0.7 to drawRaisedKey.
        const juce::Rectangle<float> key (bounds.getX() + 1.5f, bounds.getY() + 1.5f,
                                          juce::jmax (bounds.getWidth() - 3.0f, 0.0f),
                                          juce::jmax (bounds.getHeight() - 6.0f, 0.0f));
        drawRaisedKey (g, key, 4.0f, shouldDrawButtonAsHighlighted ? p[Palette::hover] : p[Palette::button],
                       shouldDrawButtonAsDown ? 0.7f : 0.0f);
        if (button.hasKeyboardFocus (false))
            drawFocusRing (g, key, 4.0f);
        return;
    }

    const auto r = insetByHalfPixel (bounds);
    // On other skins, pressed shows the popup colour, hover the hover colour and rest the button
    // colour, with a 1 px border over the fill.
    g.setColour (shouldDrawButtonAsDown          ? p[Palette::popup]
                 : shouldDrawButtonAsHighlighted ? p[Palette::hover]
                                                 : p[Palette::button]);
    g.fillRoundedRectangle (r, 5.0f);
    g.setColour (p[Palette::border]);
    g.drawRoundedRectangle (r, 5.0f, 1.0f);
}

juce::Font LookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return bodyFont (13.0f, 1);
}

void LookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    g.setColour (currentPalette()[Palette::inset]);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 5.0f);
}

void LookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    const auto& p = currentPalette();
    // With true, the outline stays lit while the editor or any child of it has focus.
    g.setColour (editor.hasKeyboardFocus (true) ? p.highlightAccent() : p[Palette::border]);
    g.drawRoundedRectangle (insetByHalfPixel ({ (float) width, (float) height }), 5.0f, 1.0f);
}

void LookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& window, const juce::Rectangle<int>& textArea,
                                juce::TextLayout& textLayout)
{
    const auto& p = currentPalette();
    const auto bounds = window.getLocalBounds().toFloat();
    g.setColour (p[Palette::popup]);
    g.fillRoundedRectangle (bounds, 8.0f);
    g.setColour (p[Palette::border]);
    g.drawRoundedRectangle (insetByHalfPixel (bounds), 8.0f, 1.0f);
    // No icon is drawn; the laid-out text goes into the given text area over the rounded plate.
    textLayout.draw (g, textArea.toFloat());
}

juce::Font LookAndFeel::getAlertWindowTitleFont()
{
    return bodyFont (16.0f, 2);
}

juce::Font LookAndFeel::getAlertWindowMessageFont()
{
    return bodyFont (14.0f, 0);
}

juce::Font LookAndFeel::getAlertWindowFont()
{
    return bodyFont (13.5f, 0);
}

void LookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto& p = currentPalette();
    g.setColour (p[Palette::popup]);
    // Square corners, with a 1 px border inside the bounds.
    g.fillRect (0, 0, width, height);
    g.setColour (p[Palette::border]);
    g.drawRect (0, 0, width, height, 1);
}

void LookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                     bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                     const juce::String& text, const juce::String& shortcutKeyText,
                                     const juce::Drawable*, const juce::Colour*)
{
    const auto& p = currentPalette();

    if (isSeparator)
    {
        drawMenuSeparator (g, p, area);
        return;
    }

    // Each item is inset 4 px at the sides and 1 px at the top and bottom, so neighbouring
    // highlights do not touch.
    const juce::Rectangle<float> r ((float) area.getX() + 4.0f, (float) area.getY() + 1.0f,
                                    (float) juce::jmax (area.getWidth() - 8, 0),
                                    (float) juce::jmax (area.getHeight() - 2, 0));

    if (isHighlighted && isActive)
    {
        g.setColour (menuHighlightColour (p));
        g.fillRoundedRectangle (r, isSkin (Skin::instrument) ? 4.0f : 5.0f);
    }

    // For example, a 200 px item has r 192 wide, inner 172 and a 12 px tick column, so the text is
    // 160 wide starting 22 px into r. The 6 px tick dot sits 13 px into r.
    const float inner = juce::jmax (r.getWidth() - 20.0f, 0.0f);
    const float tickColumn = juce::jmin (inner, 12.0f);
    const float textWidth = inner - tickColumn;
    const float textStart = r.getX() + 10.0f + tickColumn;

    if (isTicked)
        drawMenuTick (
            g, p,
            { (tickColumn - 6.0f) / 2.0f + r.getX() + 10.0f, (r.getHeight() - 6.0f) / 2.0f + r.getY(), 6.0f, 6.0f });

    const juce::Rectangle<float> textArea (textStart, r.getY(), textWidth, r.getHeight());
    g.setColour (isActive ? p[Palette::text] : p[Palette::textFaint]);
    // Ticked items use a different body font style from getPopupMenuFont.
    g.setFont (isTicked ? bodyFont (13.0f, 2) : getPopupMenuFont());
    // Rounded to ints for the snapped text drawing; the float textArea is kept for the item end.
    drawFittedTextSnapped (g, text,
                           { juce::roundToInt (textStart), juce::roundToInt (r.getY()), juce::roundToInt (textWidth),
                             juce::roundToInt (r.getHeight()) },
                           juce::Justification::centredLeft, 1, 0.0f);
    drawMenuItemEnd (g, p, textArea, hasSubMenu, shortcutKeyText);
}

void LookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                              const juce::String& sectionName)
{
    g.setFont (bodyFont (11.5f, 2));
    g.setColour (currentPalette()[Palette::textFaint]);
    // Headers sit 14 px in from each side and 3 px above the item's bottom, aligned bottom-left.
    drawFittedTextSnapped (
        g, sectionName,
        { area.getX() + 14, area.getY(), juce::jmax (area.getWidth() - 28, 0), juce::jmax (area.getHeight() - 3, 0) },
        juce::Justification::bottomLeft, 1, 0.0f);
}

juce::Font LookAndFeel::getPopupMenuFont()
{
    return bodyFont (13.0f, 0);
}

void LookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int, int& idealWidth,
                                             int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = 9;
        return;
    }

    idealHeight = 30;
    // Measured with the ticked item's font. Of the 56 extra px, 40 go to the insets and the tick
    // column, leaving the text 16 px to spare.
    idealWidth = (int) std::ceil (bodyFont (13.0f, 2).getStringWidthFloat (text)) + 56;
}

int LookAndFeel::getPopupMenuBorderSize()
{
    return 6;
}

void LookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging)
{
    // Lit while hovered or dragged, always at scale 1.
    drawResizeGrip (g, (float) w, (float) h, isMouseOver || isMouseDragging, 1.0f);
}

void LookAndFeel::drawResizeGrip (juce::Graphics& g, float w, float h, bool lit, float scale)
{
    // The instrument skin draws no grip.
    if (isSkin (Skin::instrument))
        return;

    // Dots grow with scale up to 1.5 times; for example, scale 2 gives dots 3.6 px across.
    const auto k = juce::jmin (scale, 1.5f);
    const auto diameter = 2.4f * k;
    g.setColour (currentPalette()[Palette::textDim].withAlpha (lit ? 0.9f : 0.45f));

    // Three dots form a corner triangle: two in a column 4 px from the right edge, and one further
    // left at the bottom.
    for (const auto centre :
         { juce::Point<float> (w - 4.0f * k, h - 2.0f * k), juce::Point<float> (w - 4.0f * k, h - 7.0f * k),
           juce::Point<float> (w - 9.0f * k, h - 2.0f * k) })
        g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (centre));
}

juce::Rectangle<int> LookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                    juce::Rectangle<int> parentArea)
{
    const auto font = tooltipFont();
    const int textWidth = (int) std::ceil (font.getStringWidthFloat (tipText));
    const int textHeight = (int) std::ceil (font.getHeight());

    // Width is the text plus 24 px of padding, at most 360; height is the font height plus 14.
    const int w = juce::jmin (textWidth + 24, 360);
    const int h = textHeight + 14;
    // In the right or lower half of the parent area the tip goes left of or above the pointer,
    // otherwise right and below; it is then pushed inside the area. For example, with the pointer
    // at x 800 of a 1000-wide area and w 200, x = 588.
    const int x = screenPos.x > parentArea.getCentreX() ? screenPos.x - w - 12 : screenPos.x + 24;
    const int y = screenPos.y > parentArea.getCentreY() ? screenPos.y - h - 6 : screenPos.y + 6;

    return juce::Rectangle<int> (x, y, w, h).constrainedWithin (parentArea);
}

void LookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const juce::Rectangle<float> bounds ((float) width, (float) height);
    // These colours come from the ids set in applyPaletteToLookAndFeel.
    g.setColour (findColour (juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle (bounds, 5.0f);
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRoundedRectangle (insetByHalfPixel (bounds), 5.0f, 1.0f);

    g.setColour (findColour (juce::TooltipWindow::textColourId));
    g.setFont (tooltipFont());
    drawFittedTextSnapped (g, text, { 12, 4, juce::jmax (width - 24, 0), juce::jmax (height - 8, 0) },
                           juce::Justification::centredLeft, 1, 0.0f);
}

void drawIcon (juce::Graphics& g, const juce::Path& icon, juce::Rectangle<float> area, juce::Colour colour,
               float strokeWidth)
{
    // Icons are drawn on a 24-unit grid, scaled by the smaller side over 24 and centred; for
    // example, a 48x36 area gives s 1.5 and a 36 px icon. A zero, negative or NaN size draws
    // nothing.
    const float s = juce::jmin (area.getWidth(), area.getHeight()) / 24.0f;
    if (! (s > 0.0f))
        return;

    const auto transform =
        juce::AffineTransform::scale (s).translated (area.getCentreX() - 12.0f * s, area.getCentreY() - 12.0f * s);
    g.setColour (colour);
    g.strokePath (icon, juce::PathStrokeType (strokeWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                  transform);
}

void applyPaletteToLookAndFeel (LookAndFeel& lookAndFeel)
{
    const auto& p = currentPalette();
    const bool instrument = p.skin == (int) Skin::instrument;
    const auto highlight = p.highlightAccent();

    using Scheme = juce::LookAndFeel_V4::ColourScheme;
    // The V4 colour scheme covers widgets this class does not draw itself.
    lookAndFeel.setColourScheme (Scheme (p[Palette::window], p[Palette::widget], p[Palette::popup], p[Palette::line],
                                         p[Palette::text], p[Palette::popup], p[Palette::inset], p.accent.primary,
                                         p[Palette::text]));

    const std::pair<int, juce::Colour> colours[] = {
        { juce::PopupMenu::backgroundColourId, p[Palette::popup] },
        { juce::PopupMenu::textColourId, p[Palette::text] },
        { juce::PopupMenu::highlightedBackgroundColourId, menuHighlightColour (p) },
        { juce::PopupMenu::highlightedTextColourId, p[Palette::text] },
        { juce::TextEditor::backgroundColourId, p[Palette::inset] },
        { juce::TextEditor::textColourId, p[Palette::text] },
        { juce::TextEditor::highlightColourId, highlight.withAlpha (0.35f) },
        // Selected text keeps the normal text colour: the colour scheme's highlighted text (the inset colour)
        // would sink into the translucent selection, light on light or dark on dark.
        { juce::TextEditor::highlightedTextColourId, p[Palette::text] },
        { juce::TextEditor::outlineColourId, p[Palette::border] },
        { juce::TextEditor::focusedOutlineColourId, highlight },
        { juce::CaretComponent::caretColourId, instrument ? p[Palette::text] : p.accent.primary },
        { juce::AlertWindow::backgroundColourId, p[Palette::popup] },
        { juce::AlertWindow::textColourId, p[Palette::text] },
        { juce::AlertWindow::outlineColourId, p[Palette::border] },
        { juce::TextButton::buttonColourId, p[Palette::button] },
        { juce::TextButton::textColourOffId, p[Palette::text] },
        { juce::TextButton::textColourOnId, p[Palette::text] },
        { juce::ScrollBar::thumbColourId, p[Palette::border] },
        // The light skin shows dark tooltips with light text.
        { juce::TooltipWindow::backgroundColourId, instrument ? p[Palette::text] : p[Palette::popup] },
        { juce::TooltipWindow::textColourId, instrument ? p[Palette::popup] : p[Palette::text] },
        { juce::TooltipWindow::outlineColourId, p[Palette::border] },
    };

    for (const auto& [id, colour] : colours)
        lookAndFeel.setColour (id, colour);
}

std::shared_ptr<LookAndFeel> sharedLookAndFeel()
{
    struct Holder
    {
        // The SpinLock serialises callers. Only a weak reference is kept, so the LookAndFeel goes
        // away with the last shared_ptr handed out, and the next call builds and colours a new
        // one.
        juce::SpinLock lock;
        std::weak_ptr<LookAndFeel> instance;
    };

    static Holder holder;
    const juce::SpinLock::ScopedLockType sl (holder.lock);

    if (auto live = holder.instance.lock())
        return live;

    auto created = std::make_shared<LookAndFeel>();
    applyPaletteToLookAndFeel (*created);
    holder.instance = created;
    return created;
}

} // namespace vorn
