#pragma once

#include "framework/compat/FrameTicker.h"
#include "framework/editor/controls/Animator.h"
#include "framework/editor/controls/ControlBase.h"
#include "framework/editor/controls/DialState.h"
#include "framework/editor/look/Palette.h"
#include "framework/editor/teska/TeskaKnob.h"
#include "framework/editor/controls/WheelRules.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace vorn
{

/** Whether the clipboard holds something worth offering as "Paste value": trimmed text shorter than 24
    characters with at least one digit. */
bool clipboardHasNumber();

/** The rotary control of one host parameter: drag (Shift for fine), wheel with per-parameter step rules,
    keys, reset by modifier-click or key, a context menu and an inline text field.

    Every edit goes through setNormalisedValue and the parameter attachment, which carries the processor's
    undo manager: a drag is one change gesture from its start to mouse-up, every other edit a complete
    gesture of its own, so each is one undo step. Message thread only. */
class Knob : public ControlBase
{
public:
    enum Style
    {
        unipolar = 0, // value arc from the start of the range
        bipolar = 1   // value arc from the centre
    };

    Knob (juce::RangedAudioParameter& parameter, juce::UndoManager* undoManager, const juce::String& label,
          Style style);
    ~Knob() override;

    /** Called after every value the user sets, also when the value did not change. */
    std::function<void()> onUserEdit;
    /** Adjusts every proposed value (normalised) given the parameter's current one. */
    std::function<float (float proposed, float current)> constrainValue;
    /** A custom value text; used when it returns a non-empty string. */
    std::function<juce::String()> valueText;
    /** Replaces the parameter's default for resets (real units). */
    std::function<float()> customDefault;

    /** Colours used instead of the palette accent while hasOwnAccent is set. */
    Accent ownAccent;
    bool hasOwnAccent = false;
    bool showValue = true;
    bool bare = false; // teska: the value box only
    int sizeClass = 1; // 0 large, 1 medium, 2 small
    /** Normalised step of one wheel notch when there is no wheel rule. */
    float wheelStep = 0.04f;
    wheel::Rule wheelRule;

    /** The one path by which the knob writes its parameter. */
    void setNormalisedValue (float value, bool partOfDrag);
    void resetToDefault();
    juce::String getValueText() const;
    /** Applies typed or pasted text; false (and nothing changes) when it is ignored. */
    bool applyTextValue (const juce::String& text);

    void showMenu();
    void showTextEntry();
    /** Closes the inline editor. Left with Return or Escape, the focus comes back to the knob (its value was
        typed from the keyboard, which goes on from here); closed otherwise, it leaves the knob. */
    void closeTextEntry (bool keepKeyboardFocus = false);

    /** A value text as the teska value box draws it: the part after the last space is the unit, unless it
        holds a digit ("12.5 dB" is 12.5 and dB; "+3.0" and "1 : 4" stay whole). */
    static std::pair<juce::String, juce::String> splitValueText (const juce::String& text);

    /** The context menu as showMenu presents it, and the action for one of its item ids. */
    juce::PopupMenu createMenu() const;
    void menuItemChosen (int itemId);

    float getNormalisedValue() const noexcept { return normalisedValue; }
    const Animator& getValueAnimator() const noexcept { return valueAnimator; }
    const Animator& getHoverAnimator() const noexcept { return hoverAnimator; }
    const Animator& getDragAnimator() const noexcept { return dragAnimator; }
    bool isArmed() const noexcept { return armed; }
    bool isDragging() const noexcept { return dragging; }
    float getWheelRemainder() const noexcept { return wheelRemainder; }
    juce::TextEditor* getTextEntry() const noexcept { return textEntry.get(); }
    juce::Rectangle<float> getDialArea() const noexcept { return dialArea; }
    juce::Rectangle<int> getLabelArea() const noexcept { return labelArea; }
    juce::Rectangle<int> getValueArea() const noexcept { return valueArea; }

    /** The magnitude of the wheel delta one physical notch reports on this platform. */
#if JUCE_LINUX || JUCE_BSD
    static constexpr float wheelNotch = 50.0f / 256.0f;
#else
    static constexpr float wheelNotch = 0.234375f;
#endif

    /** One display frame: eases the pointer and the glows, and repaints once if any of them moved. */
    void advanceFrame (double frameTimeSeconds);

    /** Calls its callback on every mouse-down anywhere on the desktop while registered. */
    class OutsideClickWatcher : public juce::MouseListener
    {
    public:
        ~OutsideClickWatcher() override;

        void mouseDown (const juce::MouseEvent& e) override;
        void setRegistered (bool shouldBeRegistered);
        bool isRegistered() const noexcept { return registered; }

        std::function<void (const juce::MouseEvent&)> callback;

    private:
        bool registered = false;
    };

    OutsideClickWatcher& getOutsideClickWatcher() noexcept
    {
        return outsideClickWatcher;
    }

    /** Reads and sets the knob for screen readers; every set is one complete gesture. */
    class ValueInterface : public juce::AccessibilityValueInterface
    {
    public:
        explicit ValueInterface (Knob& owner) : knob (owner) {}

        bool isReadOnly() const override { return false; }
        double getCurrentValue() const override;
        juce::String getCurrentValueAsString() const override;
        void setValue (double newValue) override;
        void setValueAsString (const juce::String& newValue) override;
        AccessibleValueRange getRange() const override { return { { 0.0, 1.0 }, 0.01 }; }

    private:
        Knob& knob;
    };

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void lookAndFeelChanged() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    void showHover (bool shouldShow) override;
    void parameterChanged (float realValue);
    float wheelTarget (float from, int notches, bool fine);
    void closeTextEntryLater (bool keepKeyboardFocus = false);
    void layOut (Skin skin);
    void paintTeskaDial (juce::Graphics& g);
    void paintTeskaTexts (juce::Graphics& g);
    /** What the studio and instrument dials draw this frame. */
    DialState dialState() const;
    void paintKnobTexts (juce::Graphics& g, const Palette& palette, float labelSize, float valueSize);

    juce::RangedAudioParameter& parameter;
    juce::ParameterAttachment attachment;
    juce::String label;
    Style style;

    float normalisedValue = 0.0f;
    Animator valueAnimator{ 0.0f, 0.0f, 45.0f };
    Animator hoverAnimator{ 0.0f, 0.0f, 80.0f };
    Animator dragAnimator{ 0.0f, 0.0f, 60.0f };
    double lastFrameTime = 0.0;
    FrameTicker frameTicker;

    bool armed = false;
    bool dragging = false;
    juce::Point<int> dragAnchor;
    bool dragFine = false;
    float dragStartValue = 0.0f;

    juce::Rectangle<float> dialArea;
    teska::TeskaKnobImage dialImage;
    juce::Rectangle<int> labelArea;
    juce::Rectangle<int> valueArea;

    std::unique_ptr<juce::TextEditor> textEntry;
    OutsideClickWatcher outsideClickWatcher;

    float wheelRemainder = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};

} // namespace vorn
