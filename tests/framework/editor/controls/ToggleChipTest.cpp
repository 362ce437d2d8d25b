/*
 * Checks vorn::ToggleChip in three fixtures: a bare chip fed synthetic mouse, key and
 * accessibility events, which records each onToggle argument; chips bound to a TestProduct's
 * parameters, whose gestures and undo steps are counted; and teska-skin snapshots that sample the
 * pill's fill at one pixel. Clicks go straight to mouseUp through mouseEventOn. Animation is
 * stepped by hand through advanceFrame with explicit timestamps, so no timer or message loop is
 * needed except in the test that builds a chip off the message thread.
 */
#include "framework/editor/controls/ToggleChip.h"

#include "support/MouseEvents.h"
#include "support/ParameterProbe.h"
#include "support/ScopedSkinState.h"
#include "support/TemporaryPresetPlatform.h"
#include "support/TestProduct.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>

namespace
{
using testsupport::mouseEventOn;

// Modifier flags passed to click: left alone is a plain click, and left | alt is an Alt-click.
constexpr auto left = juce::ModifierKeys::leftButtonModifier;
constexpr auto alt = juce::ModifierKeys::altModifier;

/** A plain chip (no parameter), 96 x 22, counting its callbacks. */
class ToggleChipInput : public ::testing::Test
{
protected:
    // The 96 x 22 bounds matter because release points are judged against them, and the default
    // press point (48, 11) is the chip's centre.
    ToggleChipInput()
    {
        chip.setBounds (0, 0, 96, 22);
        // Every argument is kept, so tests can check both how many toggles fired and which states
        // they carried, in order.
        chip.onToggle = [this] (bool state)
        {
            toggles.push_back (state);
        };
    }

    // Only mouseUp is sent, with a press point separate from the release point, so a drag-out is
    // modelled as a press at the centre and a release elsewhere.
    void click (juce::Point<float> release, int modifiers = left, juce::Point<float> down = { 48.0f, 11.0f })
    {
        chip.mouseUp (mouseEventOn (chip, release, down, modifiers));
    }

    vorn::ToggleChip chip{ "Delta" };
    std::vector<bool> toggles;
};

TEST_F (ToggleChipInput, TogglesOnlyWhenReleasedInside)
{
    // Bounds are half-open: (95, 21) is the last pixel inside and toggles, while x = 96 or y = 22
    // lies on the edge and does not.
    const struct
    {
        const char* name;
        juce::Point<float> release;
        bool toggles;
    } cases[] = {
        { "inside", { 48.0f, 11.0f }, true },
        { "last column and row", { 95.0f, 21.0f }, true },
        { "dragged out to the left", { -3.0f, 11.0f }, false },
        { "dragged out above", { 48.0f, -8.0f }, false },
        { "right edge", { 96.0f, 11.0f }, false },
        { "bottom edge", { 48.0f, 22.0f }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case compares with the state before it, because earlier inside cases leave the chip
        // either on or off.
        const auto before = chip.isOn();
        toggles.clear();
        click (c.release);
        EXPECT_EQ (chip.isOn(), c.toggles ? ! before : before);
        EXPECT_EQ (toggles.size(), c.toggles ? 1u : 0u);
    }
}

TEST_F (ToggleChipInput, OnToggleSeesTheNewStateAlreadyShown)
{
    std::vector<bool> shownDuringCallback;
    // The callback also reads isOn() to show the chip has already flipped when onToggle runs: the
    // first click gives true, the second false, and the readings match.
    chip.onToggle = [&] (bool state)
    {
        toggles.push_back (state);
        shownDuringCallback.push_back (chip.isOn());
    };

    click ({ 10.0f, 10.0f });
    click ({ 10.0f, 10.0f });
    EXPECT_EQ (toggles, (std::vector<bool>{ true, false }));
    EXPECT_EQ (shownDuringCallback, toggles);
}

TEST_F (ToggleChipInput, AltClickCallsItsActionInsteadOfTogglingWhenThereIsOne)
{
    click ({ 10.0f, 10.0f }, left | alt);
    EXPECT_TRUE (chip.isOn()) << "without an Alt action an Alt-click toggles";
    EXPECT_EQ (toggles.size(), 1u);

    int altClicks = 0;
    chip.onAltClick = [&]
    {
        ++altClicks;
    };
    // Once set, onAltClick replaces the toggle: the chip stays on and toggles still holds one
    // entry.
    click ({ 10.0f, 10.0f }, left | alt);
    EXPECT_EQ (altClicks, 1);
    EXPECT_TRUE (chip.isOn());
    EXPECT_EQ (toggles.size(), 1u);

    // A plain click ignores the Alt action and toggles the chip from on to off.
    click ({ 10.0f, 10.0f });
    EXPECT_EQ (altClicks, 1);
    EXPECT_FALSE (chip.isOn());
}

TEST_F (ToggleChipInput, ReturnTogglesAndIsUsedOtherKeysPassOn)
{
    // Only Return toggles and reports the key as used. Space and letters return false so the key
    // goes on to other handlers, and they leave the chip on with one recorded toggle.
    EXPECT_TRUE (chip.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (chip.isOn());
    EXPECT_FALSE (chip.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_FALSE (chip.keyPressed (juce::KeyPress ('a')));
    EXPECT_TRUE (chip.isOn());
    EXPECT_EQ (toggles, (std::vector<bool>{ true }));
}

TEST_F (ToggleChipInput, DisabledChipIgnoresClicksAndKeys)
{
    // While disabled, the click is dropped and keyPressed returns false even for Return.
    chip.setEnabled (false);
    click ({ 10.0f, 10.0f });
    EXPECT_FALSE (chip.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_FALSE (chip.isOn());
    EXPECT_TRUE (toggles.empty());
}

TEST_F (ToggleChipInput, SetOnCallsNothingAndEasesTheLampIn)
{
    // setOn changes state silently. onToggle is not called, and the lamp's target moves to 1 while
    // its current value stays at 0 until a frame is advanced.
    chip.setOn (true);
    EXPECT_TRUE (chip.isOn());
    EXPECT_TRUE (toggles.empty());
    EXPECT_EQ (chip.getOnAnimator().target, 1.0f);
    EXPECT_EQ (chip.getOnAnimator().current, 0.0f) << "no jump";

    chip.advanceFrame (5.0); // the first frame steps by 1/60 s
    // The expected value eases exponentially: a 1/60 s step is 16.67 ms, which divided by 70 gives
    // 0.238, so current is 1 − e^−0.238 ≈ 0.212.
    EXPECT_NEAR (chip.getOnAnimator().current, 1.0f - std::exp (-(1000.0f / 60.0f) / 70.0f), 1.0e-5f);
    // A frame 1/60 s later doubles the elapsed time in the exponent: 1 − e^−0.476 ≈ 0.379.
    chip.advanceFrame (5.0 + 1.0 / 60.0);
    EXPECT_NEAR (chip.getOnAnimator().current, 1.0f - std::exp (-2.0f * (1000.0f / 60.0f) / 70.0f), 1.0e-5f);

    // Turning off likewise moves only the target and calls nothing.
    chip.setOn (false);
    EXPECT_FALSE (chip.isOn());
    EXPECT_EQ (chip.getOnAnimator().target, 0.0f);
    EXPECT_TRUE (toggles.empty());
}

TEST_F (ToggleChipInput, HoverGlowFollowsEnterExitAndEnablement)
{
    const auto enter = [this]
    {
        chip.mouseEnter (mouseEventOn (chip, { 10.0f, 10.0f }));
    };

    enter();
    EXPECT_EQ (chip.getHoverAnimator().target, 1.0f);
    chip.mouseExit (mouseEventOn (chip, { 100.0f, 10.0f }));
    EXPECT_EQ (chip.getHoverAnimator().target, 0.0f);

    enter();
    // Disabling while hovered clears the glow at once, without waiting for an exit.
    chip.setEnabled (false);
    EXPECT_EQ (chip.getHoverAnimator().target, 0.0f);
    enter();
    EXPECT_EQ (chip.getHoverAnimator().target, 0.0f) << "a disabled chip does not glow";

    chip.setEnabled (true);
    EXPECT_EQ (chip.getHoverAnimator().target, 0.0f) << "enabled under the mouse: no glow until the next enter";
    enter();
    EXPECT_EQ (chip.getHoverAnimator().target, 1.0f);
}

TEST_F (ToggleChipInput, AccessibilityReportsCheckedAsSoonAsTheStateFlips)
{
    chip.setWantsKeyboardFocus (true);
    // The handler reports the toggleButton role and uses the chip's label, "Delta", as its title.
    const auto handler = chip.createAccessibilityHandler();
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::toggleButton);
    EXPECT_EQ (handler->getTitle(), "Delta");

    auto state = handler->getCurrentState();
    EXPECT_TRUE (state.isCheckable());
    EXPECT_FALSE (state.isChecked());
    EXPECT_FALSE (state.isFocusable()) << "the state carries no focus flags";

    // The press action goes through the same toggle as a click: it returns true, flips the chip,
    // calls onToggle once with true, and the handler's next state reads checked.
    EXPECT_TRUE (handler->getActions().invoke (juce::AccessibilityActionType::press));
    state = handler->getCurrentState();
    EXPECT_TRUE (chip.isOn());
    EXPECT_TRUE (state.isCheckable());
    EXPECT_TRUE (state.isChecked());
    EXPECT_FALSE (state.isFocused());
    EXPECT_EQ (toggles, (std::vector<bool>{ true }));

    // The handler reflects setOn as well, even though setOn calls no onToggle.
    chip.setOn (false);
    EXPECT_FALSE (handler->getCurrentState().isChecked());
}

TEST_F (ToggleChipInput, SettersKeepTitleAndIcon)
{
    // setLabel also sets the component title. A chip wants keyboard focus by default, but a click
    // does not take it.
    chip.setLabel ("Match +1.5");
    EXPECT_EQ (chip.getLabel(), "Match +1.5");
    EXPECT_EQ (chip.getTitle(), "Match +1.5");
    EXPECT_TRUE (chip.getWantsKeyboardFocus());
    EXPECT_FALSE (chip.getMouseClickGrabsKeyboardFocus());
}

//==============================================================================
/** Chips on a product's parameters, with its undo history. */
class ToggleChipOnProcessor : public ::testing::Test
{
protected:
    // Clearing the history makes canUndo at the end count only this test's own steps.
    ToggleChipOnProcessor() { processor.undoManager.clearUndoHistory(); }

    juce::RangedAudioParameter& autoGain() { return *processor.valueTreeState.getParameter ("autoGain"); }

    testsupport::TemporaryPresetPlatform platform{ testing_support::TestProduct::productWord };
    testing_support::TestProduct processor;
    // The tests read this counter's total() and its begins and ends maps.
    testing_support::GestureCounter gestures{ processor };
};

TEST_F (ToggleChipOnProcessor, ClickIsOneGestureAndOneUndoStep)
{
    ASSERT_GE (autoGain().getValue(), 0.5f) << "Auto Gain starts on";
    // A bound chip takes its first state from the parameter (on, at ≥ 0.5) and writes each toggle
    // through the given undo manager.
    vorn::ToggleChip chip ("Auto Gain", &autoGain(), &processor.undoManager);
    chip.setBounds (0, 0, 96, 22);

    std::vector<std::pair<bool, bool>> seen; // (argument, chip state) per call
    chip.onToggle = [&] (bool state)
    {
        seen.emplace_back (state, chip.isOn());
    };

    chip.mouseUp (mouseEventOn (chip, { 30.0f, 11.0f }, left));
    EXPECT_EQ (gestures.total(), 1);
    // The first key in begins indexes ends, so this checks that the one gesture begun was also
    // ended exactly once.
    EXPECT_EQ (gestures.ends[gestures.begins.begin()->first], 1);
    EXPECT_LT (autoGain().getValue(), 0.5f);
    EXPECT_FALSE (chip.isOn());
    // onToggle got false while the chip already showed false: Auto Gain was on, and the click
    // turned it off.
    EXPECT_EQ (seen, (std::vector<std::pair<bool, bool>>{ { false, false } }));

    chip.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (gestures.total(), 2);
    EXPECT_TRUE (chip.isOn());

    // Each undo restores the parameter, and the chip follows without calling onToggle.
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_LT (autoGain().getValue(), 0.5f);
    EXPECT_FALSE (chip.isOn()) << "the chip follows its parameter";
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_GE (autoGain().getValue(), 0.5f);
    EXPECT_TRUE (chip.isOn());
    EXPECT_FALSE (processor.undoManager.canUndo()) << "two clicks, two undo steps";
    EXPECT_EQ (seen.size(), 2u) << "undo is not a toggle";
}

TEST_F (ToggleChipOnProcessor, FollowsHostAutomationAndSetOnLeavesTheParameterAlone)
{
    vorn::ToggleChip chip ("Auto Gain", &autoGain(), &processor.undoManager);
    int toggles = 0;
    chip.onToggle = [&] (bool)
    {
        ++toggles;
    };

    // A host-style write updates the chip's state and its lamp target, but the lamp still reads 1
    // until frames run.
    autoGain().setValueNotifyingHost (0.0f);
    EXPECT_FALSE (chip.isOn());
    EXPECT_EQ (chip.getOnAnimator().target, 0.0f);
    EXPECT_EQ (chip.getOnAnimator().current, 1.0f) << "a change after construction eases";

    // setOn on a bound chip changes only the chip: the parameter stays at 0, with no gesture and
    // no onToggle.
    chip.setOn (true);
    EXPECT_TRUE (chip.isOn());
    EXPECT_EQ (autoGain().getValue(), 0.0f);
    EXPECT_EQ (gestures.total(), 0);
    EXPECT_EQ (toggles, 0);
}

TEST_F (ToggleChipOnProcessor, ChipOnAnOnParameterOpensFullyLit)
{
    // Construction puts the parameter's state straight into the animator's current value, so a
    // chip on an on parameter starts at 1 with no ease.
    vorn::ToggleChip lit ("Auto Gain", &autoGain(), &processor.undoManager);
    EXPECT_TRUE (lit.isOn());
    EXPECT_EQ (lit.getOnAnimator().current, 1.0f);
    EXPECT_EQ (lit.getOnAnimator().target, 1.0f);

    autoGain().setValueNotifyingHost (0.0f);
    vorn::ToggleChip dark ("Auto Gain", &autoGain(), &processor.undoManager);
    EXPECT_FALSE (dark.isOn());
    EXPECT_EQ (dark.getOnAnimator().current, 0.0f);
    EXPECT_EQ (gestures.total(), 0) << "construction writes nothing";
}

TEST_F (ToggleChipOnProcessor, BypassChipWritesTheBypassParameter)
{
    // The bypass parameter comes back as an AudioProcessorParameter, and the chip needs a
    // RangedAudioParameter, so the cast must succeed.
    auto* bypass = dynamic_cast<juce::RangedAudioParameter*> (processor.getBypassParameter());
    ASSERT_NE (bypass, nullptr);
    vorn::ToggleChip chip ("Bypass", bypass, &processor.undoManager);
    chip.setBounds (0, 0, 96, 22);
    EXPECT_FALSE (chip.isOn());

    // Bypass starts off. A click writes a value ≥ 0.5 in one gesture, and undo turns the chip off
    // again.
    chip.mouseUp (mouseEventOn (chip, { 30.0f, 11.0f }, left));
    EXPECT_TRUE (chip.isOn());
    EXPECT_GE (bypass->getValue(), 0.5f);
    EXPECT_EQ (gestures.total(), 1);
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_FALSE (chip.isOn());
}

//==============================================================================
namespace paint
{
/** Pictures of chips in the teska skin, measured at points of the pill. */
class ToggleChipPaint : public ::testing::Test
{
protected:
    // Applying teska fixes the palette that every expected colour is read from.
    ToggleChipPaint()
    {
        vorn::Accent accent;
        vorn::applySkin (vorn::Skin::teska, accent);
    }

    // With fixed 96 x 22 bounds and scale 1, pixel (5, 11) lands inside the pill in every
    // snapshot.
    static juce::Image snapshot (vorn::ToggleChip& chip)
    {
        chip.setBounds (0, 0, 96, 22);
        return chip.createComponentSnapshot (chip.getLocalBounds(), true, 1.0f);
    }

    /** A point inside the pill, clear of the caption and the outline. */
    static juce::Colour fillAt (const juce::Image& image) { return image.getPixelAt (5, 11); }

    static const vorn::Palette& palette() { return vorn::currentPalette(); }

    // All four channels are compared with one tolerance, and the actual colour is printed on
    // failure.
    static void expectNear (juce::Colour actual, juce::Colour expected, int tolerance = 3)
    {
        EXPECT_NEAR (actual.getRed(), expected.getRed(), tolerance) << actual.toDisplayString (true);
        EXPECT_NEAR (actual.getGreen(), expected.getGreen(), tolerance) << actual.toDisplayString (true);
        EXPECT_NEAR (actual.getBlue(), expected.getBlue(), tolerance) << actual.toDisplayString (true);
        EXPECT_NEAR (actual.getAlpha(), expected.getAlpha(), tolerance) << actual.toDisplayString (true);
    }

    // The expected lit fill is the button colour with the accent laid over it at 16 % alpha.
    static juce::Colour litFill (juce::Colour accent)
    {
        return palette()[vorn::Palette::button].overlaidWith (accent.withAlpha (0.16f));
    }

    testsupport::ScopedSkinState skinState;
    testsupport::TemporaryPresetPlatform platform{ testing_support::TestProduct::productWord };
};

TEST_F (ToggleChipPaint, ChipOnAnOnParameterPaintsFullyLitAtOnce)
{
    testing_support::TestProduct processor;
    vorn::ToggleChip chip ("Auto Gain", processor.valueTreeState.getParameter ("autoGain"), &processor.undoManager);
    expectNear (fillAt (snapshot (chip)), litFill (palette().highlightAccent()));
}

TEST_F (ToggleChipPaint, ChipBuiltOffTheMessageThreadPaintsItsParametersStateInItsFirstFrame)
{
    // A VST 3 host builds the editor on its own thread before the messages move there.
    testing_support::TestProduct processor;
    std::unique_ptr<vorn::ToggleChip> chip;
    // The chip is built on another thread, which is joined before any check, so the state shown
    // comes only from construction.
    std::thread host (
        [&]
        {
            chip = std::make_unique<vorn::ToggleChip> ("Auto Gain", processor.valueTreeState.getParameter ("autoGain"),
                                                       &processor.undoManager);
        });
    host.join();

    EXPECT_TRUE (chip->isOn());
    EXPECT_EQ (chip->getOnAnimator().current, 1.0f);
    expectNear (fillAt (snapshot (*chip)), litFill (palette().highlightAccent()));

    // The attachment's own first value arrives later and moves nothing.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    // A frame advanced after the dispatch loop confirms the lamp is still at 1, so nothing eased
    // it afterwards.
    chip->advanceFrame (10.0);
    EXPECT_EQ (chip->getOnAnimator().current, 1.0f);
}

TEST_F (ToggleChipPaint, SetOnEasesTheLampInOnFrames)
{
    vorn::ToggleChip chip ("Delta");
    // The unlit fill is the plain button colour, kept to show that setOn alone repaints nothing.
    const auto off = fillAt (snapshot (chip));
    expectNear (off, palette()[vorn::Palette::button]);

    chip.setOn (true);
    expectNear (fillAt (snapshot (chip)), off, 0); // nothing moves before a frame

    auto t = 10.0;
    // 120 frames at 60 per second span two seconds, after which the lamp must sit exactly at 1,
    // not merely near it.
    for (int frame = 0; frame < 120; ++frame, t += 1.0 / 60.0)
        chip.advanceFrame (t);

    EXPECT_EQ (chip.getOnAnimator().current, 1.0f);
    expectNear (fillAt (snapshot (chip)), litFill (palette().highlightAccent()));
}

TEST_F (ToggleChipPaint, DangerChipLightsInTheDangerColourAndDisabledIsFaded)
{
    vorn::ToggleChip chip ("Bypass");
    chip.setDangerStyle (true);
    chip.setOn (true);
    // The first frame starts the ease, and the loop then steps 0.1 s at a time until current
    // reaches 1.
    chip.advanceFrame (1.0);
    for (auto t = 1.0; chip.getOnAnimator().current < 1.0f; t += 0.1)
        chip.advanceFrame (t);

    const auto lit = fillAt (snapshot (chip));
    expectNear (lit, litFill (palette()[vorn::Palette::danger]));

    chip.setEnabled (false);
    const auto faded = fillAt (snapshot (chip));
    // Disabling scales the lit fill's alpha to 40 %, within 2.
    EXPECT_NEAR (faded.getAlpha(), juce::roundToInt (0.4f * (float) lit.getAlpha()), 2);
}

TEST_F (ToggleChipPaint, CaptionIsCentredInsideThePill)
{
    vorn::ToggleChip chip ("Match");
    const auto image = snapshot (chip);
    const auto fill = fillAt (image);

    // Columns holding caption ink: pixels clearly brighter than the pill's fill.
    int first = -1, last = -1;
    // Scans x 4–91 and y 5–16, inside the outline, and records the first and last columns holding
    // a pixel at least 0.15 brighter than the fill.
    for (int x = 4; x < 92; ++x) // inside the pill's outline
        for (int y = 5; y < 17; ++y)
            if (image.getPixelAt (x, y).getBrightness() > fill.getBrightness() + 0.15f)
            {
                first = first < 0 ? x : first;
                last = x;
            }

    ASSERT_GE (first, 0) << "no caption";
    // The pill is 96 wide, so a centred caption has its midpoint near 48 and keeps at least 10 px
    // clear of each side.
    EXPECT_GE (first, 10);
    EXPECT_LE (last, 86);
    EXPECT_NEAR ((first + last) * 0.5, 48.0, 2.5) << "centred without an icon";
}

} // namespace paint

} // namespace
