#pragma once

#include "framework/editor/controls/ControlBase.h"
#include "framework/editor/teska/TeskaFinish.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vorn::teska
{

/** A read-only text value for screen readers, read from a function (an empty text when it has none). */
class TextValue : public juce::AccessibilityTextValueInterface
{
public:
    explicit TextValue (std::function<juce::String()> textFunction) : text (std::move (textFunction)) {}

    bool isReadOnly() const override { return true; }
    juce::String getCurrentValueAsString() const override { return text ? text() : juce::String(); }
    void setValueAsString (const juce::String&) override {}

private:
    std::function<juce::String()> text;
};

/** The teska kit's segmented selector: a recessed well of equal segments, the selected one lit as a light
    raised key.

    One segment makes an on/off lamp (index -1 off, 0 lit); the two segments "OFF" and "ON" make a toggle
    that a click anywhere flips; more segments pick one of several by position. The switch knows nothing of
    parameters: user changes go out through onChange, and binders set the index with setIndexSilently.
    A disabled switch ignores the user but still takes silent updates. Message thread only. */
class SegmentSwitch : public ControlBase
{
public:
    SegmentSwitch (juce::StringArray segments, const juce::String& title);

    /** Called with the new index after every user change, also when the change was clamped back to the
        current index. */
    std::function<void (int)> onChange;
    /** The finish of the well; purple when empty. */
    std::function<Finish()> finishProvider;

    /** The user's path: ignored while disabled or when equal to the index; otherwise clamps, stores,
        repaints and reports through onChange. */
    void setSelectedIndex (int newIndex);
    /** The binders' path: clamps and stores; never reports, works while disabled. */
    void setIndexSilently (int newIndex);

    int getSelectedIndex() const noexcept { return index; }
    int getNumSegments() const noexcept { return segments.size(); }
    const juce::StringArray& getSegments() const noexcept { return segments; }

    /** Whether the segments are exactly "OFF" and "ON", in this order and letter case. */
    bool isOffOnToggle() const noexcept;

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    int clampIndex (int value) const noexcept;
    /** What a click (or Return on a lamp, or an accessibility press) on a one- or two-state switch selects. */
    int flippedIndex() const noexcept;

    juce::StringArray segments;
    int index = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SegmentSwitch)
};

} // namespace vorn::teska
