#pragma once

#include "framework/compat/FrameTicker.h"
#include "framework/editor/controls/Animator.h"
#include "framework/editor/controls/ControlBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace vorn
{

/** The framework's pill-shaped on/off button with a caption and an optional stroke icon.

    Given a parameter, the chip follows it (host automation, undo, presets) and every click writes it as
    one complete gesture through an attachment carrying the undo manager, so it is one undo step. Without
    a parameter the chip keeps its own state, changed only by toggle and setOn. It acts on release (or
    Return, or the accessibility press) only; a click does not take the keyboard focus. The lamp and the
    hover glow ease on display frames. Message thread only.
*/
class ToggleChip : public ControlBase
{
public:
    ToggleChip (const juce::String& label, juce::RangedAudioParameter* parameter = nullptr,
                juce::UndoManager* undoManager = nullptr);
    ~ToggleChip() override;

    /** Called after every toggle with the new state (the chip shows it already). */
    std::function<void (bool isOn)> onToggle;
    /** When set, an Alt-click calls it instead of toggling. */
    std::function<void()> onAltClick;

    /** Flips the state as a click does: through the parameter when there is one, then onToggle. */
    void toggle();

    /** Mirrors outside state: sets the state and the lamp's target without calling onToggle and without
        touching the parameter. */
    void setOn (bool shouldBeOn);
    void setLabel (const juce::String& newLabel);
    void setIcon (juce::Path newIcon);
    void setDangerStyle (bool shouldUseDangerColour);

    bool isOn() const noexcept { return on; }
    const juce::String& getLabel() const noexcept { return label; }
    bool hasDangerStyle() const noexcept { return dangerStyle; }
    const Animator& getHoverAnimator() const noexcept { return hoverAnimator; }
    const Animator& getOnAnimator() const noexcept { return onAnimator; }

    /** One display frame stamped frameTimeSeconds: steps both animators and repaints when either moved. */
    void advanceFrame (double frameTimeSeconds);

    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    void showHover (bool shouldShow) override;
    void showState (bool shouldBeOn);
    /** The studio and teska pill, and the instrument skin's raised key, in the chip's bounds r. */
    void paintPill (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour accent);
    void paintKey (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour accent);
    /** The key's lamp in its top right corner, lit while the chip is on. */
    void paintKeyLamp (juce::Graphics& g, juce::Rectangle<float> key, juce::Colour face, bool lit);
    /** The key's icon and label on its face, bolder while the chip is on. */
    void paintKeyLabel (juce::Graphics& g, juce::Rectangle<float> key, juce::Rectangle<float> keyFace, bool lit);

    juce::String label;
    std::unique_ptr<juce::ParameterAttachment> attachment;
    bool on = false;
    bool dangerStyle = false;
    bool hasIcon = false;
    juce::Path icon;
    Animator hoverAnimator{ 0.0f, 0.0f, 80.0f };
    Animator onAnimator{ 0.0f, 0.0f, 70.0f };
    double lastFrameTime = 0.0;
    FrameTicker frameTicker;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleChip)
};

} // namespace vorn
