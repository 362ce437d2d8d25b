#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorn
{

/** What the framework's controls have in common, so each control's own file holds only its own behaviour.

    A control can be reached with the keyboard, but a click does not move the focus to it; it repaints when
    it gains or loses the focus (its focus ring follows); it shows a hover look only when the pointer entered
    while it was enabled, and drops it when the enabled state changes; and a control that fades while
    disabled draws that part through DimmedWhileDisabled. Message thread only.
*/
class ControlBase : public juce::Component
{
public:
    /** The title is what accessibility reads. */
    explicit ControlBase (const juce::String& title);

    /** Shows the hover look when the control is enabled, and clears it on exit. */
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    /** Clears the hover look and repaints: a control enabled under the pointer shows no hover until the
        pointer enters again. */
    void enablementChanged() override;
    /** Both only repaint. */
    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;

protected:
    /** Sets or clears the control's hover look; a control without one keeps this empty default. */
    virtual void showHover (bool shouldShow);

    /** Draws everything painted during its life in a layer of 0.4 opacity while the control is disabled. */
    class DimmedWhileDisabled
    {
    public:
        DimmedWhileDisabled (const juce::Component& control, juce::Graphics& g);
        ~DimmedWhileDisabled();

    private:
        juce::Graphics& graphics;
        const bool dimmed;

        JUCE_DECLARE_NON_COPYABLE (DimmedWhileDisabled)
    };
};

} // namespace vorn
