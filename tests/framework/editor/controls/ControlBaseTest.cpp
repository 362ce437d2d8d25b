/*
 * Tests the shared control base through RedControl, a 20 by 20 subclass that fills itself red
 * inside the dimmed layer and records every hover change. The tests check that the control is
 * reachable by keyboard but a click does not take the focus. They check that hover shows only when
 * the pointer enters an enabled control, that any enablement change clears it, and that the
 * disabled paint comes out at about forty percent alpha.
 */
#include "framework/editor/controls/ControlBase.h"

#include "support/MouseEvents.h"

#include <gtest/gtest.h>

namespace
{
using testsupport::mouseEventOn;

/** A control that records its hover look and fills itself opaque red through the dimmed layer. */
class RedControl : public vorn::ControlBase
{
public:
    RedControl() : ControlBase ("Red") { setBounds (0, 0, 20, 20); }

    bool hovered = false;
    // Counts every showHover call, including calls that clear a hover that is already off.
    int hoverCalls = 0;

    void paint (juce::Graphics& g) override
    {
        const DimmedWhileDisabled dimmed (*this, g);
        g.fillAll (juce::Colours::red);
    }

private:
    void showHover (bool shouldShow) override
    {
        hovered = shouldShow;
        ++hoverCalls;
    }
};

TEST (ControlBase, IsReachedWithTheKeyboardButAClickDoesNotTakeTheFocus)
{
    RedControl control;
    EXPECT_EQ (control.getTitle(), "Red");
    EXPECT_TRUE (control.getWantsKeyboardFocus());
    EXPECT_FALSE (control.getMouseClickGrabsKeyboardFocus());
}

TEST (ControlBase, ShowsHoverOnlyWhenThePointerEntersAnEnabledControl)
{
    struct Case
    {
        const char* name;
        bool enabled;
        bool exitAfterwards;
        bool expectedHover;
    };

    const Case cases[] = {
        { "enter enabled", true, false, true },
        { "enter disabled", false, false, false },
        { "enter enabled, then exit", true, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RedControl control;
        control.setEnabled (c.enabled);
        control.mouseEnter (mouseEventOn (control, { 5.0f, 5.0f }));

        if (c.exitAfterwards)
            control.mouseExit (mouseEventOn (control, { 5.0f, 5.0f }));

        EXPECT_EQ (control.hovered, c.expectedHover);
    }
}

TEST (ControlBase, AnEnablementChangeClearsTheHoverEitherWay)
{
    RedControl control;
    control.mouseEnter (mouseEventOn (control, { 5.0f, 5.0f }));
    ASSERT_TRUE (control.hovered);

    control.setEnabled (false);
    // Disabling calls showHover (false) even though the pointer has not left.
    EXPECT_FALSE (control.hovered);

    // Enabled again under the pointer: no hover until the pointer enters again.
    control.setEnabled (true);
    EXPECT_FALSE (control.hovered);
    // Three calls in all: the enter sets hover, the disable clears it, and the re-enable clears it
    // again instead of restoring it.
    EXPECT_EQ (control.hoverCalls, 3);
}

TEST (ControlBase, DrawsItsDimmedPartAtFortyPercentOpacityWhileDisabled)
{
    RedControl control;
    const auto alpha = [&control]
    {
        // Snapshot of the whole control at scale 1. The red fill is opaque, so any alpha below 1
        // at the centre pixel can only come from the dimmed layer.
        return control.createComponentSnapshot (control.getLocalBounds(), true, 1.0f)
            .getPixelAt (10, 10)
            .getFloatAlpha();
    };

    EXPECT_FLOAT_EQ (alpha(), 1.0f);
    control.setEnabled (false);
    EXPECT_NEAR (alpha(), 0.4f, 0.01f);
    control.setEnabled (true);
    EXPECT_FLOAT_EQ (alpha(), 1.0f);
}

} // namespace
