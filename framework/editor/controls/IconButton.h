#pragma once

#include "framework/editor/controls/ControlBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vorn
{

/** The framework's small square button with a stroked icon in place of a caption.

    A click (released inside the button), the Return key and the accessibility press all run onClick.
    Beside the enabled state the owner can clear `active` to grey out an action that is momentarily
    unavailable: the button keeps its place, its hover handling and its keyboard focus, but runs nothing.
    The button can be reached with the keyboard, but a click does not move the focus to it. Message thread
    only; onClick runs synchronously inside the mouse, key or accessibility callback.
*/
class IconButton : public ControlBase
{
public:
    /** The icon is drawn from a 24 x 24 box. The title (what accessibility reads) is the help text up to its
        first colon, or all of it. */
    IconButton (juce::Path icon, const juce::String& help);
    ~IconButton() override;

    std::function<void()> onClick;
    juce::Path icon;
    /** When false the action does not run and the icon is muted. The owner writes it and repaints. */
    bool active = true;

    /** Stores the help text for the footer and as the accessible description. */
    void setHelp (const juce::String& help);

    bool isHovered() const noexcept { return hovered; }
    bool isPressed() const noexcept { return pressed; }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    bool canRun() const { return onClick != nullptr && active && isEnabled(); }
    void showHover (bool shouldShow) override;

    bool hovered = false;
    bool pressed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconButton)
};

} // namespace vorn
