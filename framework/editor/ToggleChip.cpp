/*
 * Shows an on/off chip, optionally bound to a parameter, with eased hover and on animations driven
 * by a frame ticker. Clicks, Return and accessibility presses all go through toggle, which writes
 * the parameter or shows the state directly, then calls onToggle.
 */
#include "framework/editor/ToggleChip.h"

#include "framework/editor/Palette.h"
#include "framework/editor/PressHandler.h"

namespace vorn
{

ToggleChip::ToggleChip (const juce::String& labelText, juce::RangedAudioParameter* parameter,
                        juce::UndoManager* undoManager)
    : label (labelText)
    , frameTicker (*this, [this] (double t) { advanceFrame (t); })
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);
    setTitle (label);

    if (parameter != nullptr)
    {
        attachment = std::make_unique<juce::ParameterAttachment> (
            *parameter, [this] (float realValue) { showState (realValue >= 0.5f); }, undoManager);
        attachment->sendInitialUpdate();

        // A chip opens showing its parameter's state, without easing into it.
        onAnimator.current = onAnimator.target;
    }
}

ToggleChip::~ToggleChip() = default;

void ToggleChip::showState (bool shouldBeOn)
{
    on = shouldBeOn;
    // Only the target changes here; advanceFrame eases the drawn state towards it.
    onAnimator.target = on ? 1.0f : 0.0f;
    repaint();
}

void ToggleChip::toggle()
{
    // Taken before the write, because the attachment's callback changes on during it.
    const auto newState = ! on;

    // With a parameter the attachment's callback shows the new state before onToggle runs.
    if (attachment != nullptr)
        attachment->setValueAsCompleteGesture (newState ? 1.0f : 0.0f);
    else
        showState (newState);

    if (onToggle != nullptr)
        onToggle (newState);
}

void ToggleChip::setOn (bool shouldBeOn)
{
    // Changes only what is shown: no parameter is written and onToggle is not called.
    showState (shouldBeOn);
}

void ToggleChip::setLabel (const juce::String& newLabel)
{
    label = newLabel;
    setTitle (label);
    repaint();
}

void ToggleChip::setIcon (juce::Path newIcon)
{
    icon = std::move (newIcon);
    hasIcon = true;
    repaint();
}

void ToggleChip::setDangerStyle (bool shouldUseDangerColour)
{
    dangerStyle = shouldUseDangerColour;
    repaint();
}

void ToggleChip::advanceFrame (double frameTimeSeconds)
{
    if (advanceAll (frameTimeStep (lastFrameTime, frameTimeSeconds), hoverAnimator, onAnimator))
        repaint();
}

void ToggleChip::mouseEnter (const juce::MouseEvent&)
{
    // A disabled chip gets no hover glow.
    hoverAnimator.target = isEnabled() ? 1.0f : 0.0f;
}

void ToggleChip::mouseExit (const juce::MouseEvent&)
{
    hoverAnimator.target = 0.0f;
}

void ToggleChip::mouseUp (const juce::MouseEvent& e)
{
    // A release outside the bounds cancels the click; an Alt-click goes to onAltClick only when
    // that is set, and otherwise toggles.
    if (! isEnabled() || ! getLocalBounds().contains (e.getPosition()))
        return;

    if (e.mods.isAltDown() && onAltClick != nullptr)
        onAltClick();
    else
        toggle();
}

void ToggleChip::enablementChanged()
{
    // Enabling under the mouse leaves the glow off until the mouse enters again.
    hoverAnimator.target = 0.0f;
    repaint();
}

bool ToggleChip::keyPressed (const juce::KeyPress& key)
{
    // Other keys return false so they pass on to other handlers.
    if (! isEnabled() || key.getKeyCode() != juce::KeyPress::returnKey)
        return false;

    toggle();
    return true;
}

void ToggleChip::focusGained (FocusChangeType)
{
    repaint();
}

void ToggleChip::focusLost (FocusChangeType)
{
    repaint();
}

std::unique_ptr<juce::AccessibilityHandler> ToggleChip::createAccessibilityHandler()
{
    // The press action toggles, and the state reports the chip as checkable and, while on,
    // checked.
    return pressHandler (
        *this, juce::AccessibilityRole::toggleButton, [this] { toggle(); },
        [this]
        {
            const auto checkable = juce::AccessibleState().withCheckable();
            return on ? checkable.withChecked() : checkable;
        });
}

void ToggleChip::paint (juce::Graphics& g)
{
    // Chooses the key drawing for the instrument skin and the pill drawing for every other skin.
    if (currentPalette().skin == (int) Skin::instrument)
        paintKey (g);
    else
        paintPill (g);
}

void ToggleChip::paintPill (juce::Graphics&) {}

void ToggleChip::paintKey (juce::Graphics&) {}

} // namespace vorn
