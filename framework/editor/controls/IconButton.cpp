/*
 * Implements the icon button. Mouse down marks it pressed, and mouse up clears that and runs
 * onClick if released inside. Return and the accessibility press also run onClick. canRun gates
 * the mouse and key paths on onClick, active and enabled. Paint draws the hover background, focus
 * ring and icon from the hovered, pressed and active flags.
 */
#include "framework/editor/controls/IconButton.h"

#include "framework/editor/controls/HelpText.h"
#include "framework/editor/controls/LookAndFeel.h"
#include "framework/editor/look/Palette.h"
#include "framework/editor/controls/PressHandler.h"
#include "framework/editor/look/WidgetOutlines.h"

namespace vorn
{

// The title keeps only the text before the first colon: "Undo: revert the last edit" gives "Undo".
IconButton::IconButton (juce::Path iconPath, const juce::String& help)
    : ControlBase (help.upToFirstOccurrenceOf (":", false, false))
    , icon (std::move (iconPath))
{
    setHelp (help);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

IconButton::~IconButton() = default;

void IconButton::setHelp (const juce::String& help)
{
    setControlHelp (*this, help);
}

void IconButton::showHover (bool shouldShow)
{
    hovered = shouldShow;
    repaint();
}

void IconButton::mouseDown (const juce::MouseEvent&)
{
    // A disabled button never takes the pressed look.
    pressed = isEnabled();
    repaint();
}

void IconButton::mouseUp (const juce::MouseEvent& e)
{
    pressed = false;
    repaint();

    // The click fires on release, and only inside: a press dragged out and released outside runs nothing.
    if (getLocalBounds().contains (e.getPosition()) && canRun())
        onClick();
}

void IconButton::enablementChanged()
{
    // Clears a press left over when the button is disabled mid-click, so it does not stay drawn as
    // pressed.
    pressed = false;
    ControlBase::enablementChanged();
}

bool IconButton::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();

    // Return with Shift, Ctrl or Alt held is passed on unhandled.
    if (key.getKeyCode() != juce::KeyPress::returnKey || mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;

    // Return is used even when nothing runs, so an inactive button does not pass it on to the editor.
    if (canRun())
        onClick();

    return true;
}

std::unique_ptr<juce::AccessibilityHandler> IconButton::createAccessibilityHandler()
{
    return pressHandler (*this, juce::AccessibilityRole::button,
                         [this]
                         {
                             if (onClick != nullptr && active)
                                 onClick();
                         });
}

void IconButton::paint (juce::Graphics& g)
{
    const auto& palette = currentPalette();
    const auto r = getLocalBounds().toFloat().reduced (1.0f);

    // The background appears only when an active button is hovered. The instrument skin darkens
    // with translucent black rather than the button colour.
    if (hovered && active)
    {
        if (palette.skin == (int) Skin::instrument)
            g.setColour (juce::Colours::black.withAlpha (pressed ? 0.12f : 0.06f));
        else
            g.setColour (palette[Palette::button].withAlpha (pressed ? 1.0f : 0.7f));

        g.fillRoundedRectangle (r, 5.0f);
    }

    if (hasKeyboardFocus (false))
        drawFocusRing (g, r.reduced (3.0f), 5.0f);

    const auto colour = ! active ? palette[Palette::textMuted] : palette[hovered ? Palette::text : Palette::textDim];
    // The icon is inset by 20% per side. A 32-px button, reduced to 30, draws the icon in an 18-px
    // square.
    drawIcon (g, icon, r.reduced (0.2f * r.getHeight()), colour, 1.7f);
}

} // namespace vorn
