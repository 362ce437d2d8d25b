#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace vorn
{

/** The family's look-and-feel: one instance shared by all open editors, made the process default, so
    that everything JUCE draws for them follows the current palette. Every override reads the current
    palette when it runs; the class keeps no state of its own. Message thread only. */
class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    LookAndFeel() = default;
    ~LookAndFeel() override = default;

    /** JUCE's default sans-serif font becomes an embedded face: Roboto Condensed Medium in the teska skin (bold or
        not), Geist Regular or, for a bold font, Geist SemiBold in the others. */
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;

    void fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    void drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;

    void drawAlertBox (juce::Graphics& g, juce::AlertWindow& window, const juce::Rectangle<int>& textArea,
                       juce::TextLayout& textLayout) override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;
    /** Items are 30 px high whatever the standard height, and 56 px wider than their SemiBold text; separators
        50 x 9. */
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    int getPopupMenuBorderSize() override;

    void drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging) override;
    /** The corner resizer's three dots in a w x h corner, at a window's content scale (at most 1.5 of it, so the
        grip stays inside its corner): two stand 4 px in from the right edge, 2 and 7 px above the bottom, one 9 px
        in and 2 px above the bottom, so they keep to a margin of 8 px on the right and 4 px at the bottom. None in
        the instrument skin, whose panel draws its own. */
    void drawResizeGrip (juce::Graphics& g, float w, float h, bool lit, float scale);

    /** One line, at most 360 px wide, beside the mouse on the side of the parent area's centre, kept inside it. */
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel)
};

/** Strokes an icon designed in a 24 x 24 box, scaled uniformly and centred in the area, with curved joints and
    rounded ends. The stroke width is in the caller's units and is not scaled with the icon. */
void drawIcon (juce::Graphics& g, const juce::Path& icon, juce::Rectangle<float> area, juce::Colour colour,
               float strokeWidth);

/** Pushes the current palette into the look-and-feel's colour scheme and colour settings. */
void applyPaletteToLookAndFeel (LookAndFeel& lookAndFeel);

/** The look-and-feel all open editors share. Each editor holds the returned pointer for its whole life;
    once the last one lets go the instance is deleted, and the next call creates and colours a new one. */
std::shared_ptr<LookAndFeel> sharedLookAndFeel();

} // namespace vorn
