/*
 * Tests vorn::teska::SwitchAttachment, which binds a SegmentSwitch to a parameter. First come its
 * static value-to-index and index-to-value rules. Then, through the SwitchAttachmentTest fixture,
 * it is bound to the test product's autoGain parameter, the undo manager and a GestureCounter. The
 * tests expect parameter changes to show on the switch without writing back, each user edit to be
 * one complete gesture and one undo step, and a switch built off the message thread to show the
 * value of that moment. They also expect the attachment to remove only its own onChange and to
 * allow either object to be destroyed first.
 */
#include "framework/editor/controls/SwitchAttachment.h"

#include "support/MouseEvents.h"
#include "support/ParameterProbe.h"
#include "support/TemporaryPresetPlatform.h"
#include "support/TestProduct.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace
{

using vorn::teska::SegmentSwitch;
using vorn::teska::SwitchAttachment;

TEST (SwitchAttachmentRules, MapOnAndOffToTheSegments)
{
    const struct
    {
        int segments;
        float value;
        int index;
    } toSwitch[] = {
        { 1, 1.0f, 0 }, { 1, 0.0f, -1 }, { 1, 0.5f, 0 }, { 1, 0.49f, -1 }, { 2, 1.0f, 1 },
        { 2, 0.0f, 0 }, { 3, 1.0f, 1 },  { 3, 0.0f, 0 }, { 4, 0.7f, 1 },
    };

    for (const auto& c : toSwitch)
        EXPECT_EQ (SwitchAttachment::indexForValue (c.value, c.segments), c.index)
            << c.segments << " segments, value " << c.value;

    const struct
    {
        int segments, index;
        float value;
    } toParameter[] = {
        { 1, 0, 1.0f }, { 1, -1, 0.0f }, { 2, 1, 1.0f }, { 2, 0, 0.0f },
        { 3, 0, 0.0f }, { 3, 1, 1.0f },  { 3, 2, 0.0f }, // only index 1 means on
    };

    for (const auto& c : toParameter)
        EXPECT_EQ (SwitchAttachment::valueForIndex (c.index, c.segments), c.value)
            << c.segments << " segments, index " << c.index;
}

/** Switches bound to the test product's Auto Gain (on by default), with its undo history. */
class SwitchAttachmentTest : public ::testing::Test
{
protected:
    // Clearing the history makes the undo steps counted start from this test's own edits.
    SwitchAttachmentTest() { processor.undoManager.clearUndoHistory(); }

    juce::RangedAudioParameter& autoGain() { return *processor.valueTreeState.getParameter ("autoGain"); }
    float autoGainValue() { return testing_support::realValue (processor.valueTreeState, "autoGain"); }
    void setAutoGain (float v) { testing_support::setRealValue (processor.valueTreeState, "autoGain", v); }

    static void click (SegmentSwitch& s, float x) { s.mouseDown (testsupport::mouseEventOn (s, { x, 10.0f })); }

    // Members are built in declaration order, so the temporary preset platform exists before the
    // processor is constructed.
    testsupport::TemporaryPresetPlatform platform{ testing_support::TestProduct::productWord };
    testing_support::TestProduct processor;
    testing_support::GestureCounter gestures{ processor };
};

TEST_F (SwitchAttachmentTest, ALampIsLitWhileTheParameterIsOn)
{
    SegmentSwitch lamp ({ "AUTO" }, "Auto gain");
    lamp.setBounds (0, 0, 51, 22);
    SwitchAttachment attachment (lamp, autoGain(), &processor.undoManager);
    // Constructing the attachment must set the switch at once, without waiting for a parameter
    // change.
    EXPECT_EQ (lamp.getSelectedIndex(), 0) << "the initial update shows the parameter at once";

    setAutoGain (0.0f);
    EXPECT_EQ (lamp.getSelectedIndex(), -1);
    setAutoGain (1.0f);
    EXPECT_EQ (lamp.getSelectedIndex(), 0);
    EXPECT_EQ (gestures.total(), 0) << "showing the parameter writes nothing back";

    // On a lamp any click toggles, so x 10 turns auto gain off.
    click (lamp, 10.0f);
    EXPECT_EQ (autoGainValue(), 0.0f);
    EXPECT_EQ (lamp.getSelectedIndex(), -1);
    EXPECT_EQ (gestures.total(), 1);
    // begins is keyed per parameter; the one parameter that began a gesture must also have ended
    // exactly one.
    EXPECT_EQ (gestures.ends[gestures.begins.begin()->first], 1) << "a complete gesture";

    // Undo must restore both the parameter and what the lamp shows.
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_EQ (autoGainValue(), 1.0f);
    EXPECT_EQ (lamp.getSelectedIndex(), 0);
}

TEST_F (SwitchAttachmentTest, BuiltOffTheMessageThreadTheSwitchOpensShowingTheParameter)
{
    setAutoGain (0.0f);

    // A VST 3 host builds the editor on its own thread before the messages move there.
    SegmentSwitch lamp ({ "AUTO" }, "Auto gain"), toggle ({ "OFF", "ON" }, "Auto gain");
    std::unique_ptr<SwitchAttachment> lampAttachment, toggleAttachment;
    // The lamp is attached while auto gain is off, then the value is set to on and the toggle
    // attached, all on another thread.
    std::thread host (
        [&]
        {
            lampAttachment = std::make_unique<SwitchAttachment> (lamp, autoGain(), &processor.undoManager);
            setAutoGain (1.0f);
            toggleAttachment = std::make_unique<SwitchAttachment> (toggle, autoGain(), &processor.undoManager);
        });
    host.join();

    // No message loop runs between the join and these checks, so each switch shows the value read
    // at its construction.
    EXPECT_EQ (lamp.getSelectedIndex(), -1) << "dark: the parameter was off when the lamp was built";
    EXPECT_EQ (toggle.getSelectedIndex(), 1);
    EXPECT_EQ (gestures.total(), 0);
}

TEST_F (SwitchAttachmentTest, EveryUserChangeIsOneGestureAndOneUndoStep)
{
    SegmentSwitch toggle ({ "OFF", "ON" }, "Auto gain");
    toggle.setBounds (0, 0, 60, 22);
    SwitchAttachment attachment (toggle, autoGain(), &processor.undoManager);
    EXPECT_EQ (toggle.getSelectedIndex(), 1);

    const auto handler = toggle.createAccessibilityHandler();
    // Four edit paths in turn, each flipping OFF/ON from on: 1 to 0, 0 to 1, 1 to 0, then the
    // right key gives 0 to 1.
    const std::function<void()> edits[] = {
        [&] { click (toggle, 5.0f); },
        [&] { toggle.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); },
        [&] { handler->getActions().invoke (juce::AccessibilityActionType::press); },
        [&] { toggle.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)); },
    };

    std::vector<float> before;

    for (const auto& edit : edits)
    {
        before.push_back (autoGainValue());
        const auto gesturesBefore = gestures.total();
        edit();
        EXPECT_EQ (gestures.total(), gesturesBefore + 1);
        EXPECT_NE (autoGainValue(), before.back());
        // With two segments the index equals the parameter value, 0 or 1.
        EXPECT_EQ (toggle.getSelectedIndex(), (int) autoGainValue());
    }

    // Undoing in reverse must restore each earlier value and the switch must follow it.
    for (auto it = before.rbegin(); it != before.rend(); ++it)
    {
        ASSERT_TRUE (processor.undoManager.undo());
        EXPECT_EQ (autoGainValue(), *it);
        EXPECT_EQ (toggle.getSelectedIndex(), (int) *it);
    }

    // Exactly four undo steps were recorded, one for each edit.
    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST_F (SwitchAttachmentTest, OnlyTheSecondOfThreeSegmentsMeansOn)
{
    SegmentSwitch pick ({ "A", "B", "C" }, "Pick");
    pick.setBounds (0, 0, 90, 22);
    SwitchAttachment attachment (pick, autoGain(), &processor.undoManager);
    EXPECT_EQ (pick.getSelectedIndex(), 1);

    // x 80 of 90 picks C, index 2, which writes off. The attachment then shows off as index 0.
    click (pick, 80.0f);
    EXPECT_EQ (pick.getSelectedIndex(), 0) << "off shows the first segment";
    EXPECT_EQ (autoGainValue(), 0.0f);

    click (pick, 40.0f);
    EXPECT_EQ (autoGainValue(), 1.0f);
}

TEST_F (SwitchAttachmentTest, ReplacesAnEarlierCallbackAndTakesOnlyItsOwnAway)
{
    SegmentSwitch toggle ({ "OFF", "ON" }, "Auto gain");
    int earlierCalls = 0;
    // This earlier callback is replaced by the attachment, so it must not run while the attachment
    // exists.
    toggle.onChange = [&] (int)
    {
        ++earlierCalls;
    };

    {
        // A null undo manager is accepted; the edit still reaches the parameter.
        SwitchAttachment attachment (toggle, autoGain(), nullptr);
        click (toggle, 5.0f);
        EXPECT_EQ (earlierCalls, 0);
        EXPECT_EQ (autoGainValue(), 0.0f);
    }

    EXPECT_FALSE (toggle.onChange) << "the gone attachment leaves no callback into itself";
    // With the attachment gone, a click only flips the switch, from 0 to 1, and the parameter
    // stays off.
    click (toggle, 5.0f);
    EXPECT_EQ (autoGainValue(), 0.0f);
    EXPECT_EQ (toggle.getSelectedIndex(), 1);

    {
        SwitchAttachment attachment (toggle, autoGain(), nullptr);
        EXPECT_EQ (toggle.getSelectedIndex(), 0);
        // Another callback installed while the attachment lives must survive its destruction and
        // run on the next click.
        toggle.onChange = [&] (int)
        {
            ++earlierCalls;
        };
    }

    ASSERT_TRUE (toggle.onChange) << "a callback someone else installed stays";
    click (toggle, 5.0f);
    EXPECT_EQ (earlierCalls, 1);
}

TEST_F (SwitchAttachmentTest, EitherMayBeDestroyedFirst)
{
    {
        auto toggle = std::make_unique<SegmentSwitch> (juce::StringArray{ "OFF", "ON" }, "Auto gain");
        auto attachment = std::make_unique<SwitchAttachment> (*toggle, autoGain(), &processor.undoManager);

        // The attachment goes first: later clicks and keys on the switch must start no gesture and
        // leave auto gain on.
        attachment.reset();
        const auto before = gestures.total();
        click (*toggle, 5.0f);
        toggle->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        EXPECT_EQ (gestures.total(), before);
        EXPECT_EQ (autoGainValue(), 1.0f);
    }

    {
        auto toggle = std::make_unique<SegmentSwitch> (juce::StringArray{ "OFF", "ON" }, "Auto gain");
        auto attachment = std::make_unique<SwitchAttachment> (*toggle, autoGain(), &processor.undoManager);

        // The switch goes first: parameter changes and then the attachment's own destruction must
        // not touch the destroyed switch.
        toggle.reset();
        setAutoGain (0.0f);
        setAutoGain (1.0f);
        attachment.reset();
    }

    SUCCEED();
}

} // namespace
