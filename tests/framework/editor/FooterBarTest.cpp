/*
 * Tests FooterBar, which shows the help text of the hovered component, or of its nearest ancestor
 * that has help. It also lays out added chips from right to left in a row near its top. The
 * fixture calls the footer's mouse handlers directly, with events made on chosen components. The
 * desktop test instead moves a real mouse over a peer, so the footer must pick up hovering over
 * the content's children by itself. Chip layout is checked again after each resize.
 */
#include "framework/editor/FooterBar.h"

#include "framework/editor/HelpText.h"
#include "support/MouseEvents.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using testsupport::mouseEventOn;

/** An editor's content with a footer along its bottom and a control (with help) holding a part without
    help of its own. */
class FooterBarTest : public ::testing::Test
{
protected:
    // The part is a grandchild of the content with no help of its own. The control above it has
    // help, and bare is a sibling of the control with none.
    FooterBarTest()
    {
        content.setBounds (0, 0, 820, 620);
        control.setBounds (20, 100, 80, 110);
        part.setBounds (10, 10, 40, 40);
        bare.setBounds (200, 100, 80, 80);
        vorn::setControlHelp (control, "Drive: how hard the tape is hit");
        control.addAndMakeVisible (part);
        content.addAndMakeVisible (control);
        content.addAndMakeVisible (bare);
        content.addAndMakeVisible (footer);
        // The footer spans the full 820 width and is 32 high, which puts the chips at y 6 with a
        // height of 22.
        footer.setBounds (0, 588, 820, 32);
    }

    // Each event is made on the given component at 1,1 inside it, so the footer resolves help from
    // that component.
    void enter (juce::Component& c) { footer.mouseEnter (mouseEventOn (c, { 1.0f, 1.0f })); }
    void exit (juce::Component& c) { footer.mouseExit (mouseEventOn (c, { 1.0f, 1.0f })); }

    juce::Component content, control, part, bare;
    vorn::FooterBar footer{ content };
};

TEST_F (FooterBarTest, HelpComesFromTheFirstComponentUpTheParentChainThatHasIt)
{
    enter (part);
    EXPECT_EQ (footer.getHelpText(), "Drive: how hard the tape is hit");
    // Leaving clears the text rather than keeping the control's help on show.
    exit (part);
    EXPECT_EQ (footer.getHelpText(), "");

    enter (control);
    EXPECT_EQ (footer.getHelpText(), "Drive: how hard the tape is hit");

    // Once the part has help of its own, that help wins over the control's, because the search
    // stops at the first component that has help.
    vorn::setControlHelp (part, "Part: its own text");
    enter (part);
    EXPECT_EQ (footer.getHelpText(), "Part: its own text");

    // The footer itself and the content it watches count as having no help.
    for (auto* none : { &bare, &content, static_cast<juce::Component*> (&footer) })
    {
        enter (*none);
        EXPECT_EQ (footer.getHelpText(), "");
    }
}

TEST_F (FooterBarTest, ChipsSitFromTheRightTwentyTwoHighSixBelowTheTop)
{
    juce::Component bypass, delta, match;
    footer.addChip (bypass, 96);
    footer.addChip (delta, 84);
    footer.addChip (match, 104);

    EXPECT_TRUE (bypass.isVisible());
    EXPECT_EQ (bypass.getParentComponent(), &footer);
    // Traced from the right: 820 less an 8 px margin puts the right edge at 812, so Bypass spans
    // 716 to 812. A gap of 8 puts Delta at 624 to 708 and Match at 512 to 616.
    EXPECT_EQ (bypass.getBounds(), juce::Rectangle<int> (716, 6, 96, 22));
    EXPECT_EQ (delta.getBounds(), juce::Rectangle<int> (624, 6, 84, 22));
    EXPECT_EQ (match.getBounds(), juce::Rectangle<int> (512, 6, 104, 22));
}

TEST_F (FooterBarTest, ChipsAreNarrowedToTheRowAndThoseAfterGetNothing)
{
    juce::Component bypass, delta, match;
    footer.addChip (bypass, 96);
    footer.addChip (delta, 84);
    footer.addChip (match, 104);

    const struct
    {
        int width, height;
        juce::Rectangle<int> bypass, delta, match;
    } cases[] = {
        // row 184 wide: Bypass 96, a gap of 8, Delta gets the 80 left, no gap, Match nothing
        { 200, 32, { 96, 6, 96, 22 }, { 8, 6, 80, 22 }, { 8, 6, 0, 22 } },
        // row 100 wide: Bypass 96, a gap of the 4 left, then nothing
        { 116, 32, { 12, 6, 96, 22 }, { 8, 6, 0, 22 }, { 8, 6, 0, 22 } },
        // row 50 wide: Bypass narrowed to 50
        { 66, 32, { 8, 6, 50, 22 }, { 8, 6, 0, 22 }, { 8, 6, 0, 22 } },
        // a taller footer centres a 22 px row below its top line; a short one gives shorter chips
        { 820, 40, { 716, 10, 96, 22 }, { 624, 10, 84, 22 }, { 512, 10, 104, 22 } },
        { 820, 24, { 716, 6, 96, 14 }, { 624, 6, 84, 14 }, { 512, 6, 104, 14 } },
        { 10, 5, { 8, 6, 0, 0 }, { 8, 6, 0, 0 }, { 8, 6, 0, 0 } },
    };

    // Resizing alone must lay the chips out again, with no new addChip call.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        footer.setSize (c.width, c.height);
        EXPECT_EQ (bypass.getBounds(), c.bypass);
        EXPECT_EQ (delta.getBounds(), c.delta);
        EXPECT_EQ (match.getBounds(), c.match);
    }
}

/** The footer listens to the whole content: hovering a control on the desktop sets the help text. */
TEST (FooterBarOnDesktop, HoveringAControlOfTheContentShowsItsHelp)
{
    // Without an X display the content cannot go on the desktop and get a peer, so the test is
    // skipped rather than failed.
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    juce::Component content, control, part;
    content.setBounds (0, 0, 300, 200);
    control.setBounds (20, 20, 100, 100);
    part.setBounds (10, 10, 30, 30);
    vorn::setControlHelp (control, "Wow: slow pitch drift");
    control.addAndMakeVisible (part);
    content.addAndMakeVisible (control);

    {
        // The footer lives in an inner scope, so it is destroyed while the content is still on the
        // desktop, before removeFromDesktop runs.
        vorn::FooterBar footer (content);
        content.addAndMakeVisible (footer);
        footer.setBounds (0, 168, 300, 32);
        content.addToDesktop (0);
        content.setVisible (true);

        auto* peer = content.getPeer();
        ASSERT_NE (peer, nullptr);
        // Each move takes the next timestamp counting up from 1000, so event times strictly
        // increase.
        juce::int64 time = 1000;
        const auto moveTo = [&] (float x, float y)
        {
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, { x, y }, {},
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    time++);
        };

        moveTo (250.0f, 100.0f);
        EXPECT_EQ (footer.getHelpText(), "");
        // Content 40,40 is 20,20 inside the control, which lies inside the part that spans 10 to
        // 40.
        moveTo (40.0f, 40.0f); // over the part inside the control
        EXPECT_EQ (footer.getHelpText(), "Wow: slow pitch drift");
        moveTo (250.0f, 100.0f);
        EXPECT_EQ (footer.getHelpText(), "");
        // 25,25 is inside the control but above and left of the part, which starts at content
        // 30,30, so the control's own help shows.
        moveTo (25.0f, 25.0f);
        EXPECT_EQ (footer.getHelpText(), "Wow: slow pitch drift");
        // y 180 falls within the footer's band, which starts at 168.
        moveTo (150.0f, 180.0f); // over the footer itself
        EXPECT_EQ (footer.getHelpText(), "");
    }

    content.removeFromDesktop();
}

} // namespace
