/*
 * Gives every control shared focus, hover and disabled-dimming behaviour. Mouse and enablement
 * callbacks go through the virtual showHover, and focus changes only repaint so the focus ring
 * updates.
 */
#include "framework/editor/controls/ControlBase.h"

namespace vorn
{

ControlBase::ControlBase (const juce::String& title)
{
    setTitle (title);
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);
}

void ControlBase::mouseEnter (const juce::MouseEvent&)
{
    showHover (isEnabled());
}

void ControlBase::mouseExit (const juce::MouseEvent&)
{
    showHover (false);
}

void ControlBase::enablementChanged()
{
    showHover (false);
    repaint();
}

void ControlBase::focusGained (FocusChangeType)
{
    repaint();
}

void ControlBase::focusLost (FocusChangeType)
{
    repaint();
}

void ControlBase::showHover (bool) {}

ControlBase::DimmedWhileDisabled::DimmedWhileDisabled (const juce::Component& control, juce::Graphics& g)
    : graphics (g)
    , dimmed (! control.isEnabled())
{
    // The layer begun here is ended by the destructor, so the object must outlive all the drawing
    // it dims.
    if (dimmed)
        graphics.beginTransparencyLayer (0.4f);
}

ControlBase::DimmedWhileDisabled::~DimmedWhileDisabled()
{
    if (dimmed)
        graphics.endTransparencyLayer();
}

} // namespace vorn
