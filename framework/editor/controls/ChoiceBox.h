#pragma once

#include "framework/editor/controls/ControlBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vorn
{

struct Palette;

/** The drop-down control of a choice parameter: a rounded box with an optional caption, the current choice
    and a chevron. A click or Return opens a menu of every choice; Up, Down and the mouse wheel step through
    them one at a time.

    Every change is one complete gesture through the parameter attachment, which carries the processor's
    undo manager, so each step is one undo step; a write of the choice already set changes nothing. A
    disabled box ignores all input and draws at 0.4 opacity. Message thread only. */
class ChoiceBox : public ControlBase
{
public:
    ChoiceBox (juce::AudioParameterChoice& parameter, juce::UndoManager* undoManager, const juce::String& label);
    ~ChoiceBox() override;

    /** Opens the menu of every choice below the box; it answers asynchronously, and not at all once the box
        is gone. */
    void showMenu();

    /** The menu showMenu presents: one item per choice (id = index + 1), the current one ticked. */
    juce::PopupMenu createMenu() const;

    /** The menu's answer: a positive result selects choice result - 1, 0 (dismissed) changes nothing. */
    void menuResultChosen (int result);

    /** The width the box needs to show every choice without squeezing. */
    int getIdealWidth() const;

    int getIndex() const noexcept { return index; }
    bool isHovered() const noexcept { return hover; }
    juce::AudioParameterChoice& getParameter() const noexcept { return parameter; }

    /** Selects a choice (clamped to the list) as one complete gesture; nothing when it is already set. */
    void selectIndex (int newIndex);

    /** The box's value for screen readers: the current choice's text, set by name ignoring case. */
    class Value : public juce::AccessibilityTextValueInterface
    {
    public:
        explicit Value (ChoiceBox& owner) : box (owner) {}

        bool isReadOnly() const override { return false; }
        juce::String getCurrentValueAsString() const override;
        void setValueAsString (const juce::String& newValue) override;

    private:
        ChoiceBox& box;
    };

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    void parameterChanged (float realValue);
    void showHover (bool shouldShow) override;
    /** Draws the box's body and focus ring; returns the body's area. */
    juce::Rectangle<float> paintBox (juce::Graphics& g, const Palette& palette);
    void paintContents (juce::Graphics& g, const Palette& palette, juce::Rectangle<float> body);
    int numChoices() const noexcept { return parameter.choices.size(); }

    juce::AudioParameterChoice& parameter;
    juce::ParameterAttachment attachment;
    juce::String label;
    int index = 0;
    bool hover = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChoiceBox)
};

} // namespace vorn
