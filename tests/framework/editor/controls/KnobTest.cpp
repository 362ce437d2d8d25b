/*
 * Tests the parameter knob: drag, wheel, key, typed text, clipboard, menu, accessibility and the
 * inline text editor all acting on a JUCE parameter. Each edit must reach the host as one gesture
 * and, when an undo manager is given, the history as one step. Fixtures wrap parameters in a
 * ParameterHost and count gestures with GestureCounter. KnobInput uses a -12 to 24 dB gain,
 * KnobText adds a two-item choice, and KnobOnProcessor uses the test product and its undo manager.
 * Later groups cover the easing animators, layouts in three skins, painted pixels, a real X11
 * wheel click and building a knob off the message thread.
 */
#include "framework/editor/look/Fonts.h"
#include "framework/editor/controls/Knob.h"
#include "framework/processor/ParameterMakers.h"
#include "support/FakePointer.h"
#include "support/InkMeasures.h"
#include "support/MouseEvents.h"
#include "support/ParameterHost.h"
#include "support/ParameterProbe.h"
#include "support/TemporaryPresetPlatform.h"
#include "support/TestProduct.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <thread>

namespace
{

using testing_support::realValue;
using testing_support::setRealValue;

using testsupport::ParameterHost;

constexpr auto left = juce::ModifierKeys::leftButtonModifier;
constexpr auto shift = juce::ModifierKeys::shiftModifier;

// Keeps the helper's argument order; clicks defaults to a single click, and 2 stands for a double
// click.
juce::MouseEvent mouseEvent (juce::Component& target, juce::Point<float> position, juce::Point<float> downPosition,
                             int modifiers, int clicks = 1)
{
    return testsupport::mouseEventOn (target, position, downPosition, modifiers, clicks);
}

// A wheel event with only a vertical delta. The value-initialised details leave every other field
// at zero or false, so the event is not reversed and has no horizontal movement.
juce::MouseWheelDetails wheelOf (float deltaY)
{
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = deltaY;
    return wheel;
}

/** Runs the posted calls (the inline editor closes through one). */
void runPostedCalls()
{
    // Runs the message loop for 5 ms, long enough for calls the knob posts, such as closing the
    // inline editor, to run.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
}

bool haveDisplay()
{
    return std::getenv ("DISPLAY") != nullptr;
}

/** A knob on a gain parameter of -12..24 dB (default 4 dB), driven with real mouse events. */
class KnobInput : public ::testing::Test
{
protected:
    KnobInput()
    {
        // 80 by 110, large enough for all the press and drag points used below.
        knob.setBounds (0, 0, 80, 110);
        // Counts every edit the knob reports as made by the user.
        knob.onUserEdit = [this]
        {
            ++userEdits;
        };
    }

    float value() const { return knob.getNormalisedValue(); }
    // Sets the parameter directly and notifies the host; the knob follows the parameter, so this
    // is how a test chooses a starting value.
    void setValue (float x) { gain().setValueNotifyingHost (x); }
    juce::RangedAudioParameter& gain() { return host.at (0); }

    void press (float x, float y, int modifiers = left, int clicks = 1)
    {
        downAt = { x, y };
        knob.mouseDown (mouseEvent (knob, downAt, downAt, modifiers, clicks));
    }

    void dragTo (float x, float y, int modifiers = left)
    {
        knob.mouseDrag (mouseEvent (knob, { x, y }, downAt, modifiers));
    }

    // The release is sent at the press point; the knob's result depends only on the drags before
    // it.
    void release (int modifiers = left) { knob.mouseUp (mouseEvent (knob, downAt, downAt, modifiers)); }

    void wheel (float deltaY, int modifiers = 0)
    {
        knob.mouseWheelMove (mouseEvent (knob, { 40.0f, 40.0f }, { 40.0f, 40.0f }, modifiers), wheelOf (deltaY));
    }

    // Gain from -12 to 24 dB with a 4 dB default.
    ParameterHost host{ vorn::params::decibels ("gain", "Gain", -12.0f, 24.0f, 4.0f, 0.0f) };
    testing_support::GestureCounter gestures{ host };
    // nullptr in the undo manager slot, so edits here go only to the parameter.
    vorn::Knob knob{ gain(), nullptr, "Gain", vorn::Knob::unipolar };
    int userEdits = 0;
    juce::Point<float> downAt;
};

TEST_F (KnobInput, TwoPixelsDoNothingAndTheThirdOpensAGestureAtItsAnchor)
{
    setValue (0.5f);
    press (40.0f, 100.0f);
    // The press arms the knob but opens no gesture yet.
    EXPECT_TRUE (knob.isArmed());

    // 2 px of travel stays below the threshold: no drag, no gesture and no edit report.
    dragTo (40.0f, 98.0f);
    EXPECT_FALSE (knob.isDragging());
    EXPECT_EQ (gestures.total(), 0);
    EXPECT_EQ (userEdits, 0);

    // The third pixel starts the drag, opens the gesture and makes y 97 the anchor, while the
    // value stays at 0.5.
    dragTo (40.0f, 97.0f);
    EXPECT_TRUE (knob.isDragging());
    EXPECT_EQ (gestures.total(), 1);
    EXPECT_FLOAT_EQ (value(), 0.5f) << "the value does not move at the threshold";
    EXPECT_EQ (userEdits, 1) << "the drag start reports an edit although nothing moved";

    // Measured from the 3-pixel point, not from the press.
    dragTo (40.0f, 75.0f);
    // 22 px up from the anchor at y 97, with 220 px for the whole range, adds 22/220 = 0.1.
    EXPECT_NEAR (value(), 0.5f + 22.0f / 220.0f, 1.0e-5f);
    EXPECT_EQ (userEdits, 2);

    release();
    EXPECT_FALSE (knob.isDragging());
    // One end for the first parameter, matching the single begin, however many drag events came
    // before it.
    EXPECT_EQ (gestures.ends[0], 1);
    EXPECT_EQ (gestures.total(), 1);
}

TEST_F (KnobInput, DragSensitivity)
{
    const struct
    {
        const char* name;
        int modifiers;
        float dx, dy, expected;
    } cases[] = {
        { "220 px up sweeps the range", left, 0.0f, -220.0f, 1.0f },
        { "with Shift a tenth of it", left | shift, 0.0f, -220.0f, 0.1f },
        { "100 px right", left, 100.0f, 0.0f, 25.0f / 220.0f },
        { "down below the start stays at 0", left, 0.0f, 50.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setValue (0.0f);
        press (40.0f, 300.0f, c.modifiers);
        // 3 px of travel starts the drag and sets the anchor at y 303, from which the offset is
        // measured.
        dragTo (40.0f, 303.0f, c.modifiers); // the anchor
        dragTo (40.0f + c.dx, 303.0f + c.dy, c.modifiers);
        EXPECT_NEAR (value(), c.expected, 1.0e-5f);
        release (c.modifiers);
    }
}

TEST_F (KnobInput, ShiftPressedHalfwayContinuesWithoutAJump)
{
    setValue (0.0f);
    press (40.0f, 300.0f);
    // The anchor falls at y 297, and 110 px up from there gives 110/220 = 0.5.
    dragTo (40.0f, 297.0f);
    dragTo (40.0f, 187.0f);
    EXPECT_NEAR (value(), 0.5f, 1.0e-5f);

    // Shift comes in without movement and the value stays, so the fine drag is measured from this
    // point and not from the anchor.
    dragTo (40.0f, 187.0f, left | shift);
    EXPECT_NEAR (value(), 0.5f, 1.0e-5f);

    // 110 px up at a tenth of the speed adds 110/220/10 = 0.05, giving 0.55.
    dragTo (40.0f, 77.0f, left | shift);
    EXPECT_NEAR (value(), 0.55f, 1.0e-5f);

    // Letting go of Shift again keeps the value too.
    dragTo (40.0f, 77.0f);
    EXPECT_NEAR (value(), 0.55f, 1.0e-5f);
    release();
    EXPECT_EQ (gestures.total(), 1);
}

TEST_F (KnobInput, ModifierClickResetsWithoutArming)
{
    // Alt or Ctrl with the click resets to the default at the press, as a single gesture and edit,
    // and does not arm the knob.
    for (auto modifier : { juce::ModifierKeys::altModifier, juce::ModifierKeys::ctrlModifier })
    {
        SCOPED_TRACE (modifier);
        setValue (0.9f);
        // Clears the recorded begins so that each iteration counts its own gestures from zero.
        gestures.begins.clear();
        userEdits = 0;

        press (40.0f, 100.0f, left | modifier);
        EXPECT_NEAR (value(), gain().getDefaultValue(), 1.0e-6f);
        EXPECT_FALSE (knob.isArmed());
        EXPECT_EQ (gestures.total(), 1);
        EXPECT_EQ (userEdits, 1);

        // The drag and release after a reset click neither move the value nor open another
        // gesture.
        dragTo (40.0f, 50.0f, left | modifier);
        release (left | modifier);
        EXPECT_NEAR (value(), gain().getDefaultValue(), 1.0e-6f);
        EXPECT_EQ (gestures.total(), 1);
        EXPECT_FALSE (knob.isDragging());
    }
}

TEST_F (KnobInput, NeitherRightClicksNorDoubleClicksArm)
{
    // A double click (clicks = 2) does not arm the knob, so the drag after it changes nothing.
    press (40.0f, 100.0f, left, 2);
    EXPECT_FALSE (knob.isArmed());
    dragTo (40.0f, 50.0f);
    EXPECT_FALSE (knob.isDragging());

    // A click without movement changes nothing either.
    setValue (0.3f);
    press (40.0f, 100.0f);
    release();
    EXPECT_FLOAT_EQ (value(), 0.3f);
    EXPECT_EQ (gestures.total(), 0);
}

TEST_F (KnobInput, WheelCarriesFractionsOfANotch)
{
    // Fractions of one physical notch, whatever delta this platform reports for it.
    const auto tenth = 0.1f / 0.234375f * vorn::Knob::wheelNotch;
    setValue (gain().convertTo0to1 (4.0f));

    wheel (tenth);
    // Below a whole notch nothing moves and no gesture opens; only the remainder grows.
    EXPECT_NEAR (knob.getWheelRemainder(), 0.4267f, 1.0e-4f);
    EXPECT_EQ (gestures.total(), 0);

    wheel (tenth);
    EXPECT_NEAR (knob.getWheelRemainder(), 0.8533f, 1.0e-4f);

    wheel (tenth);
    EXPECT_NEAR (knob.getWheelRemainder(), 0.28f, 1.0e-4f);
    EXPECT_NEAR (gain().convertFrom0to1 (value()), 5.0f, 1.0e-4f) << "one notch is one decibel on this range";
    EXPECT_EQ (gestures.total(), 1);

    // The other direction first forgets what was carried.
    wheel (-tenth);
    // Going the other way drops the 0.28 carried, so the remainder starts again at -0.4267 and the
    // value stays at 5 dB.
    EXPECT_NEAR (knob.getWheelRemainder(), -0.4267f, 1.0e-4f);
    EXPECT_NEAR (gain().convertFrom0to1 (value()), 5.0f, 1.0e-4f);
}

TEST_F (KnobInput, OnePhysicalNotchMovesOneRuleStep)
{
#if JUCE_LINUX
    // What the X11 peer reports for one click of the wheel.
    EXPECT_FLOAT_EQ (vorn::Knob::wheelNotch, 0.1953125f);
#endif
    const struct
    {
        float delta, from, to;
        int modifiers;
    } cases[] = {
        { vorn::Knob::wheelNotch, 4.0f, 5.0f, 0 },      { -vorn::Knob::wheelNotch, 4.0f, 3.0f, 0 },
        { vorn::Knob::wheelNotch, 4.0f, 4.2f, shift },  { 3.0f * vorn::Knob::wheelNotch, 4.0f, 7.0f, 0 },
        { vorn::Knob::wheelNotch, 23.5f, 24.0f, 0 },    { vorn::Knob::wheelNotch, 24.0f, 24.0f, 0 },
        { -vorn::Knob::wheelNotch, -11.5f, -12.0f, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.from) + " by " + juce::String (c.delta));
        setValue (gain().convertTo0to1 (c.from));
        wheel (c.delta, c.modifiers);
        EXPECT_NEAR (gain().convertFrom0to1 (value()), c.to, 1.0e-4f);
        EXPECT_FLOAT_EQ (knob.getWheelRemainder(), 0.0f);
    }
}

TEST_F (KnobInput, WheelWithoutARuleUsesTheNormalisedStep)
{
    // An empty rule makes the knob step in normalised units: 0.04 per notch, so 0.5 becomes 0.54,
    // and 0.005 with Shift, so going down gives 0.535.
    knob.wheelRule = {};
    setValue (0.5f);
    wheel (vorn::Knob::wheelNotch);
    EXPECT_NEAR (value(), 0.54f, 1.0e-6f);
    wheel (-vorn::Knob::wheelNotch, shift);
    EXPECT_NEAR (value(), 0.535f, 1.0e-6f);

    // Horizontal wheels count when there is no vertical movement; reversed wheels turn the other way.
    auto sideways = wheelOf (0.0f);
    sideways.deltaX = vorn::Knob::wheelNotch;
    sideways.isReversed = true;
    // deltaY is 0, so deltaX is used, and isReversed flips its sign: the knob moves down 0.04,
    // from 0.535 to 0.495.
    knob.mouseWheelMove (mouseEvent (knob, {}, {}, 0), sideways);
    EXPECT_NEAR (value(), 0.495f, 1.0e-6f);
}

TEST_F (KnobInput, NonFiniteInputChangesNothing)
{
    setValue (0.5f);
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();

    for (auto bad : { nan, inf, -inf })
    {
        // A non-finite wheel delta leaves the remainder at zero.
        wheel (bad);
        EXPECT_FLOAT_EQ (knob.getWheelRemainder(), 0.0f);

        press (40.0f, 100.0f);
        // Moving 10 px from the press starts the drag and sets the anchor at y 90.
        dragTo (40.0f, 90.0f); // opens the drag
        // Non-finite positions on either axis are dropped; only the finite drag to y 83, 7 px
        // above the anchor, moves the value.
        dragTo (40.0f, bad);
        dragTo (bad, 50.0f);
        dragTo (40.0f, 83.0f);
        release();

        knob.setNormalisedValue (bad, false);
        // Both the direct setter and the accessibility value interface must ignore a non-finite
        // value.
        vorn::Knob::ValueInterface (knob).setValue (bad);
    }

    // Three passes, one for each bad value, each add 7/220 from their finite drag.
    EXPECT_NEAR (value(), 0.5f + 3.0f * 7.0f / 220.0f, 1.0e-5f) << "only the finite drag steps moved it";
}

TEST_F (KnobInput, KeysStepTheValue)
{
    const struct
    {
        int key;
        int modifiers;
        // Arrows step 0.02, or 0.005 with Shift. Page keys step 0.1, and the shown Page Up case
        // keeps 0.1 with Shift. Home and End go to the range ends, and Delete and Backspace reset
        // to the default.
        float expected; // from 0.5; NaN: the default
    } cases[] = {
        { juce::KeyPress::upKey, 0, 0.52f },
        { juce::KeyPress::rightKey, 0, 0.52f },
        { juce::KeyPress::downKey, 0, 0.48f },
        { juce::KeyPress::leftKey, shift, 0.495f },
        { juce::KeyPress::upKey, shift, 0.505f },
        { juce::KeyPress::pageUpKey, shift, 0.6f },
        { juce::KeyPress::pageDownKey, 0, 0.4f },
        { juce::KeyPress::homeKey, 0, 0.0f },
        { juce::KeyPress::endKey, 0, 1.0f },
        { juce::KeyPress::deleteKey, 0, std::numeric_limits<float>::quiet_NaN() },
        { juce::KeyPress::backspaceKey, 0, std::numeric_limits<float>::quiet_NaN() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key);
        setValue (0.5f);
        gestures.begins.clear();
        EXPECT_TRUE (knob.keyPressed (juce::KeyPress (c.key, juce::ModifierKeys (c.modifiers), 0)));
        EXPECT_NEAR (value(), std::isnan (c.expected) ? gain().getDefaultValue() : c.expected, 1.0e-6f);
        // Each key press makes exactly one gesture.
        EXPECT_EQ (gestures.total(), 1);
    }

    // Keys the knob does not use are reported as unused.
    EXPECT_FALSE (knob.keyPressed (juce::KeyPress ('a')));
    EXPECT_FALSE (knob.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
}

TEST_F (KnobInput, DisabledKnobIgnoresInputAndPassesTheWheelOn)
{
    // Counts the wheel events the disabled knob passes up to its parent.
    struct Parent : juce::Component
    {
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheels; }
        int wheels = 0;
    } parent;
    parent.addAndMakeVisible (knob);

    setValue (0.5f);
    press (40.0f, 100.0f);
    dragTo (40.0f, 80.0f);
    ASSERT_TRUE (knob.isDragging());
    EXPECT_EQ (gestures.total(), 1);

    // Disabling in the middle of a drag stops the drag and ends the gesture that was open.
    knob.setEnabled (false);
    EXPECT_FALSE (knob.isDragging());
    EXPECT_EQ (gestures.ends[0], 1) << "disabling ends the open gesture";

    const auto before = value();
    dragTo (40.0f, 10.0f);
    press (40.0f, 100.0f, left | juce::ModifierKeys::altModifier);
    EXPECT_FALSE (knob.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    // Typed text is refused while disabled.
    EXPECT_FALSE (knob.applyTextValue ("3 dB"));
    wheel (vorn::Knob::wheelNotch);
    EXPECT_EQ (parent.wheels, 1);
    knob.showTextEntry();
    // showTextEntry opens no editor while the knob is disabled.
    EXPECT_EQ (knob.getTextEntry(), nullptr);
    // No input after disabling has changed the value or opened a gesture.
    EXPECT_FLOAT_EQ (value(), before);
    EXPECT_EQ (gestures.total(), 1);
}

TEST_F (KnobInput, ConstrainHookSeesEveryValueAndTheResultIsClamped)
{
    std::vector<std::pair<float, float>> seen;
    // The hook receives the proposed and the current normalised value. Its result is clamped to
    // 0..1: End proposes 1.0 from 0.2, and 1.0 times 3 is clamped back to 1.0.
    knob.constrainValue = [&] (float proposed, float current)
    {
        seen.emplace_back (proposed, current);
        return proposed * 3.0f;
    };
    setValue (0.2f);
    knob.keyPressed (juce::KeyPress (juce::KeyPress::endKey));
    ASSERT_EQ (seen.size(), 1u);
    EXPECT_FLOAT_EQ (seen[0].first, 1.0f);
    EXPECT_FLOAT_EQ (seen[0].second, 0.2f);
    EXPECT_FLOAT_EQ (value(), 1.0f);

    knob.keyPressed (juce::KeyPress (juce::KeyPress::homeKey));
    // setNormalisedValue also passes through the hook: 0.1 times 3 gives 0.3.
    knob.setNormalisedValue (0.1f, false);
    EXPECT_NEAR (value(), 0.3f, 1.0e-6f);
}

TEST_F (KnobInput, ResetUsesTheCustomDefault)
{
    setValue (0.9f);
    // The custom default is given in real units, here -6 dB, and is converted to the normalised
    // value the reset applies.
    knob.customDefault = []
    {
        return -6.0f;
    };
    knob.resetToDefault();
    EXPECT_NEAR (gain().convertFrom0to1 (value()), -6.0f, 1.0e-4f);

    // The menu starts with a section header that holds the knob's name. With a custom default, the
    // reset item reads "Reset" instead of "Reset to default".
    auto menu = knob.createMenu();
    juce::PopupMenu::MenuItemIterator items (menu);
    ASSERT_TRUE (items.next());
    EXPECT_TRUE (items.getItem().isSectionHeader);
    EXPECT_EQ (items.getItem().text, "Gain");
    ASSERT_TRUE (items.next());
    EXPECT_EQ (items.getItem().text, "Reset");
}

TEST_F (KnobInput, AccessibilitySetsOneClampedGesture)
{
    auto handler = knob.createAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::slider);
    auto* values = handler->getValueInterface();
    ASSERT_NE (values, nullptr);
    EXPECT_FALSE (values->isReadOnly());

    // 1.5 is clamped to 1.0, with one gesture and one edit report.
    values->setValue (1.5);
    EXPECT_FLOAT_EQ (value(), 1.0f);
    EXPECT_DOUBLE_EQ (values->getCurrentValue(), 1.0);
    EXPECT_EQ (values->getCurrentValueAsString(), "+24.0 dB");
    EXPECT_EQ (gestures.total(), 1);
    EXPECT_EQ (userEdits, 1);

    // Typed through accessibility: no digit check, the parameter's conversion decides.
    values->setValueAsString ("-inf");
    // "-inf" converts to the bottom of the range, 0 normalised.
    EXPECT_FLOAT_EQ (value(), 0.0f);
    values->setValueAsString ("+6 dB");
    EXPECT_NEAR (gain().convertFrom0to1 (value()), 6.0f, 1.0e-4f);
    // Each of the three accessibility sets opens exactly one gesture.
    EXPECT_EQ (gestures.total(), 3);

    const auto range = values->getRange();
    EXPECT_DOUBLE_EQ (range.getMinimumValue(), 0.0);
    EXPECT_DOUBLE_EQ (range.getMaximumValue(), 1.0);
    // The accessibility range is the normalised 0..1, with a step of 0.01.
    EXPECT_DOUBLE_EQ (range.getInterval(), 0.01);

    // A non-empty valueText replaces the value that accessibility reads out; an empty one falls
    // back to the parameter's own text.
    knob.valueText = []
    {
        return juce::String ("custom");
    };
    EXPECT_EQ (values->getCurrentValueAsString(), "custom");
    knob.valueText = []
    {
        return juce::String();
    };
    EXPECT_EQ (values->getCurrentValueAsString(), "+6.0 dB");
}

//==============================================================================
TEST (KnobWheel, ARuleFinerThanTheParameterStepsIsAskedUntilTheValueMoves)
{
    // A whole-number 0..10 parameter starting at 3, so any rule finer than 1 must be asked
    // repeatedly before the snapped value changes.
    ParameterHost host{ std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID{ "steps", 1 }, "Steps", juce::NormalisableRange<float> (0.0f, 10.0f, 1.0f), 3.0f) };
    auto& steps = host.at (0);
    vorn::Knob knob (steps, nullptr, "Steps", vorn::Knob::unipolar);

    const struct
    {
        const char* name;
        std::function<float (float)> next;
        int expectedCalls;
        float expectedValue;
    } cases[] = {
        { "eighths reach the next whole step", [] (float v) { return v + 0.125f; }, 4, 4.0f },
        { "a rule that stops moving ends at once", [] (float v) { return v; }, 1, 3.0f },
        { "a rule creeping too slowly gives up", [] (float v) { return v + 0.001f; }, 64, 3.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setRealValue (steps, 3.0f);
        int calls = 0;
        // The rule receives the current real value; the other two arguments are not used here.
        knob.wheelRule = [&] (float v, int, bool)
        {
            ++calls;
            return c.next (v);
        };
        knob.mouseWheelMove (mouseEvent (knob, {}, {}, 0), wheelOf (vorn::Knob::wheelNotch));
        EXPECT_EQ (calls, c.expectedCalls);
        EXPECT_FLOAT_EQ (steps.convertFrom0to1 (knob.getNormalisedValue()), c.expectedValue);
    }
}

//==============================================================================
/** Knobs on a float and a choice parameter, for the text rules, the menu and the inline editor. */
class KnobText : public ::testing::Test
{
protected:
    KnobText()
    {
        gainKnob.setBounds (0, 0, 100, 110);
        gainKnob.resized();
    }

    juce::RangedAudioParameter& gain() { return host.at (0); }
    juce::RangedAudioParameter& mode() { return host.at (1); }
    float gainDb() { return gain().convertFrom0to1 (gainKnob.getNormalisedValue()); }

    // A gain of -12 to 24 dB and a choice of two items that starts at index 0.
    ParameterHost host{ vorn::params::decibels ("gain", "Gain", -12.0f, 24.0f, 4.0f, 0.0f),
                        std::make_unique<juce::AudioParameterChoice> (juce::ParameterID{ "mode", 1 }, "Mode",
                                                                      juce::StringArray{ "Modern", "Vintage" }, 0) };
    testing_support::GestureCounter gestures{ host };
    vorn::Knob gainKnob{ gain(), nullptr, "Gain", vorn::Knob::unipolar };
    vorn::Knob modeKnob{ mode(), nullptr, "Mode", vorn::Knob::unipolar };
};

/** The text after a typographic minus (U+2212) or an en dash (U+2013). */
juce::String minusSign (const char* rest)
{
    return juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92")) + rest;
}

juce::String enDash (const char* rest)
{
    return juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x93")) + rest;
}

TEST_F (KnobText, TypedTextRules)
{
    const struct
    {
        const char* text;
        bool accepted;
        // The cases check a comma as the decimal point, trimming of surrounding spaces, and the
        // inf forms with or without a sign, in any case and with a unit, mapping to the range
        // ends. Over-range 99 clamps to 24. Words, "nan" and blank text are refused.
        float db; // NaN: unchanged
    } cases[] = {
        { "  +7,5 dB ", true, 7.5f },
        { "-inf", true, -12.0f },
        { "inf", true, 24.0f },
        { "+inf", true, 24.0f },
        { "-\xe2\x88\x9e", true, -12.0f },
        { "\xe2\x88\x9e", true, 24.0f },
        { "-INF dB", true, -12.0f },
        { "loud", false, std::numeric_limits<float>::quiet_NaN() },
        { "nan", false, std::numeric_limits<float>::quiet_NaN() },
        { "   ", false, std::numeric_limits<float>::quiet_NaN() },
        { "99", true, 24.0f },
    };

    for (const auto& c : cases)
    {
        const juce::String text (juce::CharPointer_UTF8 (c.text));
        SCOPED_TRACE (text);
        // Every case starts from 1 dB, so refused text shows up as an unchanged 1 dB.
        setRealValue (gain(), 1.0f);
        gestures.begins.clear();

        EXPECT_EQ (gainKnob.applyTextValue (text), c.accepted);
        EXPECT_NEAR (gainDb(), std::isnan (c.db) ? 1.0f : c.db, 1.0e-4f);
        // Accepted text makes exactly one gesture, and refused text makes none.
        EXPECT_EQ (gestures.total(), c.accepted ? 1 : 0);
    }

    // The typographic minus of the value readouts and an en dash are minus signs.
    const std::pair<juce::String, float> minusCases[] = {
        { minusSign ("7,5 dB"), -7.5f },
        { enDash ("3 dB"), -3.0f },
        { minusSign ("inf"), -12.0f },
        { enDash ("INF dB"), -12.0f },
    };

    for (const auto& [text, db] : minusCases)
    {
        SCOPED_TRACE (text);
        setRealValue (gain(), 1.0f);
        EXPECT_TRUE (gainKnob.applyTextValue (text));
        EXPECT_NEAR (gainDb(), db, 1.0e-4f);
    }

    // Letters go to a choice parameter's own conversion.
    EXPECT_TRUE (modeKnob.applyTextValue ("Vintage"));
    EXPECT_EQ (mode().getCurrentValueAsText(), "Vintage");
    EXPECT_TRUE (modeKnob.applyTextValue ("Modern"));
    EXPECT_EQ (mode().getCurrentValueAsText(), "Modern");
}

TEST_F (KnobText, TypedTextWhoseConversionFailsChangesNothing)
{
    // The value-from-string function always returns NaN, so the knob must refuse the text and keep
    // 0.5.
    ParameterHost broken{ std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID{ "odd", 1 }, "Odd", juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f,
        juce::AudioParameterFloatAttributes().withValueFromStringFunction (
            [] (const juce::String&) { return std::numeric_limits<float>::quiet_NaN(); })) };
    vorn::Knob knob (broken.at (0), nullptr, "Odd", vorn::Knob::unipolar);

    EXPECT_FALSE (knob.applyTextValue ("0.7"));
    EXPECT_FLOAT_EQ (knob.getNormalisedValue(), 0.5f);
}

TEST_F (KnobText, ATypographicMinusReachesAParameterOfJucesOwnConversionAsAMinus)
{
    ParameterHost plain{ std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID{ "offset", 1 }, "Offset", juce::NormalisableRange<float> (-1.0f, 1.0f), 0.0f) };
    // A parameter that uses JUCE's own text conversion: the typographic minus and the en dash
    // still arrive as minus signs.
    vorn::Knob offset (plain.at (0), nullptr, "Offset", vorn::Knob::bipolar);

    EXPECT_TRUE (offset.applyTextValue (minusSign ("0.25")));
    EXPECT_NEAR (plain.at (0).convertFrom0to1 (offset.getNormalisedValue()), -0.25f, 1.0e-5f);
    EXPECT_TRUE (offset.applyTextValue (enDash ("0.5")));
    EXPECT_NEAR (plain.at (0).convertFrom0to1 (offset.getNormalisedValue()), -0.5f, 1.0e-5f);
}

TEST_F (KnobText, ClipboardPasteIsOfferedOnlyForShortTextWithADigit)
{
    if (! haveDisplay())
        GTEST_SKIP() << "the clipboard needs a display";

    const struct
    {
        juce::String clipboard;
        bool offered;
    } cases[] = {
        { "+3.5 dB", true },
        { "  12  ", true },
        { juce::String::repeatedString ("1", 23), true },
        { juce::String::repeatedString ("1", 24), false },
        { "-inf", false },
        { "loud", false },
        { "", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.clipboard);
        juce::SystemClipboard::copyTextToClipboard (c.clipboard);
        EXPECT_EQ (vorn::clipboardHasNumber(), c.offered);

        auto menu = gainKnob.createMenu();
        juce::PopupMenu::MenuItemIterator items (menu);
        bool pasteEnabled = false;
        // Looks for the paste item by its text and records whether the menu enables it.
        while (items.next())
            if (items.getItem().text == "Paste value")
                pasteEnabled = items.getItem().isEnabled;
        EXPECT_EQ (pasteEnabled, c.offered);
    }

    // Copy takes the parameter's own text, not the custom one; paste reads it back. (One test for all of
    // the clipboard: it is the display's, shared with any test running beside this one.)
    gainKnob.valueText = []
    {
        return juce::String ("shown");
    };
    setRealValue (gain(), -3.0f);
    // Item 3 is Copy value and item 4 is Paste value, the same ids that MenuItems checks.
    gainKnob.menuItemChosen (3);
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), "-3.0 dB");

    setRealValue (gain(), 10.0f);
    // Moves the gain to 10 dB first, so the paste visibly brings back the copied -3 dB.
    gainKnob.menuItemChosen (4);
    EXPECT_NEAR (gainDb(), -3.0f, 1.0e-4f);

    juce::SystemClipboard::copyTextToClipboard ("no digits here");
    // Clipboard text without a digit pastes nothing, and the value stays at -3 dB.
    gainKnob.menuItemChosen (4);
    EXPECT_NEAR (gainDb(), -3.0f, 1.0e-4f);

    // A readout copied with its typographic minus pastes as the negative value it shows.
    juce::SystemClipboard::copyTextToClipboard (minusSign ("6.5 dB"));
    EXPECT_TRUE (vorn::clipboardHasNumber());
    gainKnob.menuItemChosen (4);
    EXPECT_NEAR (gainDb(), -6.5f, 1.0e-4f);
}

TEST_F (KnobText, MenuItems)
{
    auto menu = gainKnob.createMenu();
    juce::StringArray texts;
    juce::Array<int> ids;
    juce::PopupMenu::MenuItemIterator items (menu);
    while (items.next())
    {
        texts.add (items.getItem().text);
        ids.add (items.getItem().itemID);
    }

    EXPECT_EQ (texts,
               (juce::StringArray{ "Gain", "Reset to default", "Enter value...", "", "Copy value", "Paste value" }));
    // The separator at index 3 has no id of its own; the four items carry ids 1 to 4, which
    // menuItemChosen takes.
    EXPECT_EQ (ids[1], 1);
    EXPECT_EQ (ids[2], 2);
    EXPECT_EQ (ids[4], 3);
    EXPECT_EQ (ids[5], 4);

    gain().setValueNotifyingHost (0.9f);
    gainKnob.menuItemChosen (1);
    // Item 1 resets to the parameter's default of 4 dB.
    EXPECT_NEAR (gainDb(), 4.0f, 1.0e-4f);

    gainKnob.menuItemChosen (2);
    EXPECT_NE (gainKnob.getTextEntry(), nullptr);
    // Closed again so that the fixture's knob is destroyed without an open editor.
    gainKnob.closeTextEntry();
}

TEST_F (KnobText, InlineEditorSitsOnTheValueBoxWithTheParametersText)
{
    setRealValue (gain(), -2.5f);
    gainKnob.showTextEntry();
    auto* entry = gainKnob.getTextEntry();
    ASSERT_NE (entry, nullptr);
    EXPECT_EQ (entry->getText(), "-2.5 dB");
    // The editor opens with its whole text selected, so typing replaces it.
    EXPECT_EQ (entry->getHighlightedText(), "-2.5 dB");
    EXPECT_EQ (entry->getParentComponent(), &gainKnob);
    EXPECT_EQ (entry->getTitle(), "Gain");
    EXPECT_FLOAT_EQ (entry->getFont().getHeight(), vorn::valueFont (13.0f, 2).getHeight());

    const auto box = gainKnob.getValueArea();
    // An 84 by 20 editor centred in the value box, using integer division for the offsets.
    EXPECT_EQ (entry->getBounds(), juce::Rectangle<int> (box.getX() + (box.getWidth() - 84) / 2,
                                                         box.getY() + (box.getHeight() - 20) / 2, 84, 20));
    // The outside-click watcher is registered only while the editor is open.
    EXPECT_TRUE (gainKnob.getOutsideClickWatcher().isRegistered());

    gainKnob.showTextEntry();
    EXPECT_EQ (gainKnob.getTextEntry(), entry) << "a second call keeps the open editor";

    gainKnob.closeTextEntry();
    EXPECT_EQ (gainKnob.getTextEntry(), nullptr);
    EXPECT_FALSE (gainKnob.getOutsideClickWatcher().isRegistered());
}

TEST_F (KnobText, ClickingElsewhereClosesWithoutApplying)
{
    juce::Component elsewhere;
    gainKnob.showTextEntry();
    auto* entry = gainKnob.getTextEntry();
    ASSERT_NE (entry, nullptr);
    entry->setText ("+9 dB");

    // A click inside the editor keeps it open.
    gainKnob.getOutsideClickWatcher().mouseDown (mouseEvent (*entry, {}, {}, left));
    runPostedCalls();
    ASSERT_EQ (gainKnob.getTextEntry(), entry);

    // A click on any other component closes the editor through a posted call, and the typed "+9
    // dB" is not applied.
    gainKnob.getOutsideClickWatcher().mouseDown (mouseEvent (elsewhere, {}, {}, left));
    runPostedCalls();
    EXPECT_EQ (gainKnob.getTextEntry(), nullptr);
    EXPECT_NEAR (gainDb(), 4.0f, 1.0e-4f);
    // Nothing was applied, so no gesture opened.
    EXPECT_EQ (gestures.total(), 0);
}

TEST_F (KnobText, ReturnAppliesAndClosesOnceEscapeOnlyCloses)
{
    gainKnob.showTextEntry();
    auto* entry = gainKnob.getTextEntry();
    ASSERT_NE (entry, nullptr);
    entry->setText ("+9 dB");
    EXPECT_TRUE (entry->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    // The editor reports Return through a posted message; the focus loss that follows must not close twice.
    entry->onFocusLost();
    runPostedCalls();
    EXPECT_NEAR (gainDb(), 9.0f, 1.0e-4f);
    EXPECT_EQ (gestures.total(), 1);
    EXPECT_EQ (gainKnob.getTextEntry(), nullptr);

    gainKnob.showTextEntry();
    entry = gainKnob.getTextEntry();
    ASSERT_NE (entry, nullptr);
    entry->setText ("-5 dB");
    // Escape closes the editor without applying, so the value stays at the 9 dB from before.
    EXPECT_TRUE (entry->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    runPostedCalls();
    EXPECT_EQ (gainKnob.getTextEntry(), nullptr);
    EXPECT_NEAR (gainDb(), 9.0f, 1.0e-4f);
}

TEST_F (KnobText, ReturnKeyAndDoubleClickOpenTheEditor)
{
    // Return on the knob itself opens the editor and is reported as used.
    EXPECT_TRUE (gainKnob.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_NE (gainKnob.getTextEntry(), nullptr);
    gainKnob.closeTextEntry();

    // A double click with Alt held opens nothing, while a plain double click opens the editor.
    gainKnob.mouseDoubleClick (mouseEvent (gainKnob, {}, {}, left | juce::ModifierKeys::altModifier, 2));
    EXPECT_EQ (gainKnob.getTextEntry(), nullptr);
    gainKnob.mouseDoubleClick (mouseEvent (gainKnob, {}, {}, left, 2));
    EXPECT_NE (gainKnob.getTextEntry(), nullptr);

    gainKnob.setEnabled (false);
    EXPECT_EQ (gainKnob.getTextEntry(), nullptr) << "disabling closes the editor";
}

//==============================================================================
/** A knob on a product's dB parameter: each edit reaches the host as one gesture and the undo history as one
    step. */
class KnobOnProcessor : public ::testing::Test
{
protected:
    KnobOnProcessor()
    {
        knob.setBounds (0, 0, 80, 110);
        // Starts from an empty history, so the final canUndo check sees only the edits made in
        // this test.
        processor.undoManager.clearUndoHistory();
    }

    float inputDb() { return testing_support::realValue (processor.valueTreeState, "input"); }

    testsupport::TemporaryPresetPlatform platform{ testing_support::TestProduct::productWord };
    testing_support::TestProduct processor;
    testing_support::GestureCounter gestures{ processor };
    vorn::Knob knob{ *processor.valueTreeState.getParameter ("input"), &processor.undoManager, "Input",
                     vorn::Knob::unipolar };
};

TEST_F (KnobOnProcessor, EachEditIsOneGestureAndOneUndoStep)
{
    const std::pair<const char*, std::function<void()>> edits[] = {
        { "drag",
          [this]
          {
              const juce::Point<float> down (40.0f, 100.0f);
              knob.mouseDown (mouseEvent (knob, down, down, left));
              // Drags from y 100 up to 40 in 8 px steps; all of these events together must still
              // form one gesture and one undo step.
              for (int y = 96; y >= 40; y -= 8)
                  knob.mouseDrag (mouseEvent (knob, { 40.0f, (float) y }, down, left));
              knob.mouseUp (mouseEvent (knob, { 40.0f, 40.0f }, down, left));
          } },
        { "key",
          [this]
          {
              knob.keyPressed (juce::KeyPress (juce::KeyPress::pageDownKey));
          } },
        { "wheel",
          [this]
          {
              // Two notches in one wheel event still count as a single edit.
              knob.mouseWheelMove (mouseEvent (knob, {}, {}, 0), wheelOf (2.0f * vorn::Knob::wheelNotch));
          } },
        { "typed",
          [this]
          {
              knob.applyTextValue ("-7.5 dB");
          } },
        { "reset",
          [this]
          {
              knob.resetToDefault();
          } },
        { "accessibility",
          [this]
          {
              vorn::Knob::ValueInterface (knob).setValue (0.75);
          } },
    };

    std::vector<float> before;

    for (const auto& [name, edit] : edits)
    {
        SCOPED_TRACE (name);
        before.push_back (inputDb());
        const auto gesturesBefore = gestures.total();
        edit();
        EXPECT_EQ (gestures.total(), gesturesBefore + 1);
        // Every edit must change the value, so that undoing it can be seen.
        EXPECT_NE (inputDb(), before.back());
    }

    // Undoes in reverse order. Each step must bring back the value saved before that edit, and the
    // knob must follow the parameter.
    for (auto it = before.rbegin(); it != before.rend(); ++it)
    {
        ASSERT_TRUE (processor.undoManager.undo());
        EXPECT_NEAR (inputDb(), *it, 1.0e-4f);
        EXPECT_NEAR (knob.getNormalisedValue(), processor.valueTreeState.getParameter ("input")->getValue(), 1.0e-6f);
    }

    // Six edits made six undo steps and no more.
    EXPECT_FALSE (processor.undoManager.canUndo());
}

} // namespace

namespace
{

TEST_F (KnobInput, ThePointerEasesOnFramesAndFollowsADragAtOnce)
{
    vorn::Knob fresh (gain(), nullptr, "Gain", vorn::Knob::unipolar);
    // A new knob starts its value animator with both current and target at the parameter's value.
    // The time constants are 45 ms for the value, 80 for hover and 60 for drag.
    EXPECT_FLOAT_EQ (fresh.getValueAnimator().current, gain().getValue());
    EXPECT_FLOAT_EQ (fresh.getValueAnimator().target, gain().getValue());
    EXPECT_EQ (fresh.getValueAnimator().timeConstantMs, 45.0f);
    EXPECT_EQ (fresh.getHoverAnimator().timeConstantMs, 80.0f);
    EXPECT_EQ (fresh.getDragAnimator().timeConstantMs, 60.0f);

    setValue (0.0f);
    knob.advanceFrame (100.0); // settles wherever it was
    // Frames every 20 ms until 101 s give the value time to settle at 0.
    for (double t = 100.1; t < 101.0; t += 0.02)
        knob.advanceFrame (t);
    ASSERT_FLOAT_EQ (knob.getValueAnimator().current, 0.0f);

    setValue (1.0f);
    // A new value moves the target at once, but the current value only moves with frames.
    EXPECT_FLOAT_EQ (knob.getValueAnimator().target, 1.0f);
    EXPECT_FLOAT_EQ (knob.getValueAnimator().current, 0.0f);
    knob.advanceFrame (101.0 + 1.0 / 60.0);
    // Exponential easing: one frame of 1/60 s, about 16.7 ms against 45 ms, covers 1 - exp(-0.37),
    // about 0.31 of the distance.
    EXPECT_NEAR (knob.getValueAnimator().current, 1.0f - std::exp (-(1000.0f / 60.0f) / 45.0f), 1.0e-4f);

    press (40.0f, 200.0f);
    dragTo (40.0f, 197.0f);
    // The drag animator heads to 1 once the drag has started, and back to 0 on release.
    EXPECT_FLOAT_EQ (knob.getDragAnimator().target, 1.0f);
    dragTo (40.0f, 250.0f);
    EXPECT_FLOAT_EQ (knob.getValueAnimator().current, value()) << "no lag while dragging";
    release();
    EXPECT_FLOAT_EQ (knob.getDragAnimator().target, 0.0f);
}

TEST_F (KnobInput, HoverGlowOnlyWhileEnabled)
{
    knob.mouseEnter (mouseEvent (knob, {}, {}, 0));
    EXPECT_FLOAT_EQ (knob.getHoverAnimator().target, 1.0f);
    knob.mouseExit (mouseEvent (knob, {}, {}, 0));
    EXPECT_FLOAT_EQ (knob.getHoverAnimator().target, 0.0f);

    knob.mouseEnter (mouseEvent (knob, {}, {}, 0));
    knob.setEnabled (false);
    // Disabling drops the hover target, and entering while disabled does not raise it.
    EXPECT_FLOAT_EQ (knob.getHoverAnimator().target, 0.0f);
    knob.mouseEnter (mouseEvent (knob, {}, {}, 0));
    EXPECT_FLOAT_EQ (knob.getHoverAnimator().target, 0.0f);
}

} // namespace

namespace
{

// What a real wheel click delivers under X11, through JUCE's own event handling, into a knob on screen.
TEST (KnobOnScreen, OnePhysicalWheelClickMovesOneRuleStep)
{
    // Drives the real shared pointer through the X test extension; the test skips without it.
    testsupport::FakePointer pointer;

    if (! pointer.isAvailable())
        GTEST_SKIP() << "needs an X display with the test extension";

    ParameterHost host{ vorn::params::decibels ("gain", "Gain", -12.0f, 24.0f, 4.0f, 0.0f) };
    auto& gain = host.at (0);
    vorn::Knob knob (gain, nullptr, "Gain", vorn::Knob::unipolar);
    std::vector<float> deltas;

    struct Window : juce::Component
    {
        // Records the vertical delta of each wheel event that reaches the window around the knob.
        Window (std::vector<float>& d) : seen (d) {}
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& w) override
        {
            seen.push_back (w.deltaY);
        }
        std::vector<float>& seen;
    } window (deltas);

    // In a corner where the other tests' windows do not go.
    const auto screen = juce::Desktop::getInstance().getDisplays().getTotalBounds (true);
    window.setBounds (screen.getRight() - 170, screen.getBottom() - 170, 160, 160);
    window.addAndMakeVisible (knob);
    knob.setBounds (20, 20, 100, 110);
    window.addToDesktop (0);
    window.setVisible (true);

    // Runs the message loop in 10 ms slices until done() holds or the tries run out, then returns
    // the final check.
    const auto waitFor = [] (std::function<bool()> done, int tries)
    {
        for (int i = 0; i < tries && ! done(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        return done();
    };

    // Waits up to 300 slices, about 3 s, for the window to be mapped before any click.
    ASSERT_TRUE (waitFor ([&] { return pointer.isViewable (window.getWindowHandle()); }, 300));
    const auto centre = knob.getScreenBounds().getCentre();

    // Other test processes may move the shared pointer: it is put back right before each click, and a click
    // that went elsewhere is sent again.
    const auto clickUntil = [&] (bool up, std::function<bool()> arrived)
    {
        for (int attempt = 0; attempt < 5; ++attempt)
        {
            pointer.moveTo (centre.x, centre.y);
            pointer.wheelClick (up);

            if (waitFor (arrived, 100))
                return true;
        }
        return false;
    };
    const auto db = [&]
    {
        return gain.convertFrom0to1 (knob.getNormalisedValue());
    };

    // Starting from the 4 dB default, one click up and two clicks down give 5, 4 and 3 dB, each
    // with nothing left over.
    for (const auto& [up, expected] : { std::pair{ true, 5.0f }, std::pair{ false, 4.0f }, std::pair{ false, 3.0f } })
    {
        SCOPED_TRACE (expected);
        const auto before = db();
        ASSERT_TRUE (clickUntil (up, [&] { return db() != before; }));
        EXPECT_NEAR (db(), expected, 1.0e-4f);
        EXPECT_FLOAT_EQ (knob.getWheelRemainder(), 0.0f);
    }

    // The same click on the window around the knob shows the delta one notch reports here.
    knob.setEnabled (false);
    // The disabled knob passes the wheel on, so the window records the raw delta of one click.
    ASSERT_TRUE (clickUntil (true, [&] { return ! deltas.empty(); }));
    EXPECT_FLOAT_EQ (deltas.front(), vorn::Knob::wheelNotch);
}

} // namespace

namespace
{

/** Applies a skin for one test and gives the process its palette back afterwards. */
class SkinFor
{
public:
    // Saves the whole palette before applying the skin with a fixed accent; the destructor writes
    // the saved palette back.
    explicit SkinFor (vorn::Skin skin) : saved (vorn::currentPalette())
    {
        vorn::Accent accent{ juce::Colour (0xff8b6cff), juce::Colour (0xff4fc3ff), {}, {} };
        vorn::applySkin (skin, accent);
    }

    ~SkinFor() { vorn::currentPalette() = saved; }

private:
    vorn::Palette saved;
};

TEST (KnobLayout, TeskaPlacesLabelDialAndValueBox)
{
    const SkinFor teska (vorn::Skin::teska);
    ParameterHost host{ vorn::params::percent ("drive", "Drive", 0.0f, 100.0f, 30.0f) };

    const struct
    {
        int w, h;
        juce::Rectangle<int> label, value;
        juce::Rectangle<float> dial;
    } cases[] = {
        // The box is always 19 high at the bottom; the dial square is at most 64.
        { 84, 100, { 0, 0, 84, 16 }, { 13, 81, 58, 19 }, { 11.5f, 16.0f, 61.0f, 61.0f } },
        { 120, 140, { 0, 0, 120, 16 }, { 31, 121, 58, 19 }, { 28.0f, 16.0f + 18.5f, 64.0f, 64.0f } },
        { 50, 100, { 0, 0, 50, 16 }, { 2, 81, 46, 19 }, { 0.0f, 16.0f + 5.5f, 50.0f, 50.0f } },
        { 60, 30, { 0, 0, 60, 16 }, { 2, 14, 56, 19 }, { 30.0f, 16.0f, 0.0f, 0.0f } }, // (14 - 19) / 2 truncates
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        vorn::Knob knob (host.at (0), nullptr, "Drive", vorn::Knob::unipolar);
        knob.setBounds (0, 0, c.w, c.h);
        EXPECT_EQ (knob.getLabelArea(), c.label);
        EXPECT_EQ (knob.getValueArea(), c.value);
        EXPECT_EQ (knob.getDialArea(), c.dial);
    }

    vorn::Knob bare (host.at (0), nullptr, "Drive", vorn::Knob::unipolar);
    // A bare knob gives its whole area to the value box and has no dial or label.
    bare.bare = true;
    bare.setBounds (0, 0, 58, 19);
    EXPECT_EQ (bare.getValueArea(), juce::Rectangle<int> (0, 0, 58, 19));
    EXPECT_TRUE (bare.getDialArea().isEmpty());
    EXPECT_TRUE (bare.getLabelArea().isEmpty());
}

TEST (KnobLayout, StudioAndInstrumentPutTheTextsBelowTheDial)
{
    ParameterHost host{ vorn::params::percent ("drive", "Drive", 0.0f, 100.0f, 30.0f) };

    {
        const SkinFor studio (vorn::Skin::studio);
        vorn::Knob knob (host.at (0), nullptr, "Drive", vorn::Knob::unipolar);
        knob.setBounds (0, 0, 96, 128);
        // Studio: a 92 px dial at the top, centred at x 2, with a 17 px label and a 17 px value
        // below it.
        EXPECT_EQ (knob.getDialArea(), juce::Rectangle<float> (2.0f, 0.0f, 92.0f, 92.0f));
        EXPECT_EQ (knob.getLabelArea(), juce::Rectangle<int> (0, 92, 96, 17));
        EXPECT_EQ (knob.getValueArea(), juce::Rectangle<int> (0, 109, 96, 17));
    }

    const SkinFor instrument (vorn::Skin::instrument);

    // In the instrument skin, size classes 0, 1 and 2 give dial sides of 92, 70 and 52. The dial
    // is centred vertically together with 40 px of text below it, and never starts above 0.
    for (const auto& [sizeClass, side] : { std::pair{ 0, 92.0f }, std::pair{ 1, 70.0f }, std::pair{ 2, 52.0f } })
    {
        SCOPED_TRACE (sizeClass);
        vorn::Knob knob (host.at (0), nullptr, "Drive", vorn::Knob::unipolar);
        knob.sizeClass = sizeClass;
        knob.setBounds (0, 0, 96, 128);
        const auto dial = knob.getDialArea();
        EXPECT_EQ (dial.getWidth(), side);
        EXPECT_FLOAT_EQ (dial.getCentreX(), 48.0f);
        EXPECT_FLOAT_EQ (dial.getY(), std::max ((128.0f - side - 40.0f) * 0.5f, 0.0f));
        EXPECT_EQ (knob.getLabelArea(), juce::Rectangle<int> (0, (int) std::round (dial.getBottom() + 4.0f), 96, 17));
        EXPECT_EQ (knob.getValueArea().getY(), knob.getLabelArea().getBottom());
    }
}

// A skin chosen while the knob shows lays it out again as that skin lays out a knob of its size.
TEST (KnobLayout, ALiveSkinChangeLaysTheKnobOutInTheNewSkin)
{
    ParameterHost host{ vorn::params::percent ("drive", "Drive", 0.0f, 100.0f, 30.0f) };
    const SkinFor teska (vorn::Skin::teska);
    vorn::Knob knob (host.at (0), nullptr, "Drive", vorn::Knob::unipolar);
    knob.setBounds (0, 0, 96, 128);

    const SkinFor studio (vorn::Skin::studio);
    // The look-and-feel change makes the knob lay itself out again; the result must match a knob
    // built fresh under the new skin.
    knob.sendLookAndFeelChange();
    vorn::Knob fresh (host.at (0), nullptr, "Drive", vorn::Knob::unipolar);
    fresh.setBounds (0, 0, 96, 128);

    EXPECT_EQ (knob.getDialArea(), fresh.getDialArea());
    EXPECT_EQ (knob.getLabelArea(), fresh.getLabelArea());
    EXPECT_EQ (knob.getValueArea(), fresh.getValueArea());
}

TEST (KnobPaint, ValueTextSplitsIntoNumberAndUnit)
{
    const struct
    {
        const char* text;
        const char* number;
        const char* unit;
    } cases[] = {
        { "12.5 dB", "12.5", "dB" }, { " -3.0 dB ", "-3.0", "dB" }, { "50%", "50%", "" }, { "1 : 4", "1 : 4", "" },
        { "15 ips", "15", "ips" },   { "Off", "Off", "" },          { "2x", "2x", "" },   { " dB", "dB", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto [number, unit] = vorn::Knob::splitValueText (c.text);
        EXPECT_EQ (number, c.number);
        EXPECT_EQ (unit, c.unit);
    }
}

// Counts pixels that are brighter than the threshold and more than half opaque, which is how the
// value text is found.
int countBright (const juce::Image& image, juce::Rectangle<int> area, float threshold)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getBrightness() > threshold && image.getPixelAt (x, y).getAlpha() > 128)
                ++n;
    return n;
}

// The largest alpha inside the area, used to show the value box's well is drawn.
int maxAlpha (const juce::Image& image, juce::Rectangle<int> area)
{
    int m = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            m = std::max (m, (int) image.getPixelAt (x, y).getAlpha());
    return m;
}

TEST (KnobPaint, TeskaValueBoxHidesItsTextWhileTheEditorIsOpen)
{
    const SkinFor teska (vorn::Skin::teska);
    ParameterHost host{ vorn::params::decibels ("gain", "Gain", -12.0f, 24.0f, 12.5f, 0.0f) };
    vorn::Knob knob (host.at (0), nullptr, "Gain", vorn::Knob::unipolar);
    knob.setBounds (0, 0, 84, 100);

    const auto box = knob.getValueArea();
    const auto withText = testsupport::componentImage (knob);
    // More than 20 bright pixels in the box come from the value text.
    EXPECT_GT (countBright (withText, box, 0.7f), 20);
    EXPECT_GT (maxAlpha (withText, box), 200) << "the well";

    knob.showTextEntry();
    ASSERT_NE (knob.getTextEntry(), nullptr);
    juce::Image wellOnly (juce::Image::ARGB, 84, 100, true);
    {
        juce::Graphics g (wellOnly);
        knob.paint (g); // the knob's own paint, without the editor child on top
    }
    // With the editor open, the knob's own paint draws no text in the box but keeps the well.
    EXPECT_EQ (countBright (wellOnly, box, 0.7f), 0);
    EXPECT_GT (maxAlpha (wellOnly, box), 200) << "the well stays";
    knob.closeTextEntry();
}

TEST (KnobPaint, DisabledDialFadesToFourTenthsAndTheLabelToHalf)
{
    const SkinFor teska (vorn::Skin::teska);
    ParameterHost host{ vorn::params::percent ("drive", "Drive", 0.0f, 100.0f, 50.0f) };
    vorn::Knob knob (host.at (0), nullptr, "Drive", vorn::Knob::unipolar);
    knob.setBounds (0, 0, 84, 100);

    // A point 8 px right of the dial centre, which the enabled paint covers fully opaque.
    const auto dialCentre = knob.getDialArea().getCentre().roundToInt().translated (8, 0);
    const auto enabled = testsupport::componentImage (knob);
    knob.setEnabled (false);
    const auto disabled = testsupport::componentImage (knob);

    const auto capAlpha = (float) enabled.getPixelAt (dialCentre.x, dialCentre.y).getAlpha();
    EXPECT_EQ (capAlpha, 255.0f);
    // Disabled, the same point keeps 0.4 of the enabled alpha, within 2.
    EXPECT_NEAR ((float) disabled.getPixelAt (dialCentre.x, dialCentre.y).getAlpha(), 0.4f * capAlpha, 2.0f);

    // On black the label's shadow vanishes and its brightness follows its alpha.
    const auto onBlack = [&] (bool isEnabled)
    {
        knob.setEnabled (isEnabled);
        juce::Image image (juce::Image::RGB, knob.getWidth(), knob.getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        knob.paintEntireComponent (g, false);
        float brightest = 0.0f;
        const auto label = knob.getLabelArea();
        for (int y = label.getY(); y < label.getBottom(); ++y)
            for (int x = label.getX(); x < label.getRight(); ++x)
                brightest = std::max (brightest, image.getPixelAt (x, y).getBrightness());
        return brightest;
    };
    EXPECT_NEAR (onBlack (false), 0.5f / 0.92f * onBlack (true), 0.03f);
}

TEST (KnobPaint, PointerFollowsTheEasedValue)
{
    const SkinFor teska (vorn::Skin::teska);
    ParameterHost host{ vorn::params::percent ("drive", "Drive", 0.0f, 100.0f, 50.0f) };
    vorn::Knob knob (host.at (0), nullptr, "Drive", vorn::Knob::unipolar);
    knob.setBounds (0, 0, 84, 100);

    const auto dial = knob.getDialArea();
    const juce::Point<float> centre (dial.getCentreX(), dial.getCentreY() - 1.0f);
    // The pointer is sampled at 0.6 of a radius equal to half the dial width divided by 1.45, from
    // a centre 1 px above the dial's centre.
    const auto r = dial.getWidth() * 0.5f / 1.45f;
    const auto darkAt = [&] (const juce::Image& image, float degrees)
    {
        const auto p = centre.getPointOnCircumference (0.6f * r, juce::degreesToRadians (degrees)).roundToInt();
        return image.getPixelAt (p.x, p.y).getBrightness() < 0.2f;
    };

    // At 50 percent the pointer stands at 0 degrees, straight up, since a value v maps to 270
    // times v minus 135 degrees.
    EXPECT_TRUE (darkAt (testsupport::componentImage (knob), 0.0f));

    // A new value moves the target at once and the pointer only with the frames.
    host.at (0).setValueNotifyingHost (1.0f);
    // Right after the change, the pointer has not moved yet.
    EXPECT_TRUE (darkAt (testsupport::componentImage (knob), 0.0f));
    for (int frame = 0; frame < 40; ++frame)
        knob.advanceFrame (1.0 + frame / 60.0);
    const auto settled = testsupport::componentImage (knob);
    EXPECT_FALSE (darkAt (settled, 0.0f));
    EXPECT_TRUE (darkAt (settled, 135.0f));
}

} // namespace

/** Builds on a thread that is not the message thread, as a VST 3 host builds an editor before its run loop
    takes the messages over; the test's thread stays the message thread and paints. */
template <typename Build>
auto buildOffTheMessageThread (Build build)
{
    // The result is default-constructed here and assigned on the other thread; join waits for that
    // assignment before the value is returned.
    decltype (build()) built;
    std::thread host ([&] { built = build(); });
    host.join();
    return built;
}

TEST (KnobPaint, BuiltOffTheMessageThreadItsFirstFrameShowsItsValue)
{
    const SkinFor teska (vorn::Skin::teska);
    ParameterHost host{ vorn::params::percent ("drive", "Drive", 0.0f, 100.0f, 50.0f) };
    host.at (0).setValueNotifyingHost (0.8f);

    auto knob = buildOffTheMessageThread (
        [&] { return std::make_unique<vorn::Knob> (host.at (0), nullptr, "Drive", vorn::Knob::unipolar); });
    knob->setBounds (0, 0, 84, 100);

    const auto dial = knob->getDialArea();
    const juce::Point<float> centre (dial.getCentreX(), dial.getCentreY() - 1.0f);
    const auto r = dial.getWidth() * 0.5f / 1.45f;
    const auto darkAt = [&] (const juce::Image& image, float degrees)
    {
        const auto p = centre.getPointOnCircumference (0.6f * r, juce::degreesToRadians (degrees)).roundToInt();
        return image.getPixelAt (p.x, p.y).getBrightness() < 0.2f;
    };
    // 270 times 0.8 minus 135 gives 81 degrees; -135 degrees is where a value of 0 would put the
    // pointer.
    const auto valueDegrees = 270.0f * 0.8f - 135.0f;

    // The first frame, before any message has been delivered: the pointer already stands at 80 %.
    EXPECT_FLOAT_EQ (knob->getValueAnimator().current, 0.8f);
    const auto first = testsupport::componentImage (*knob);
    EXPECT_TRUE (darkAt (first, valueDegrees));
    EXPECT_FALSE (darkAt (first, -135.0f));

    // The attachment's own first value arrives later and moves nothing.
    runPostedCalls();
    // Three frames after the posted calls: the value animator must still stand at 0.8.
    for (int frame = 0; frame < 3; ++frame)
        knob->advanceFrame (1.0 + frame / 60.0);
    EXPECT_FLOAT_EQ (knob->getValueAnimator().current, 0.8f);
    EXPECT_TRUE (darkAt (testsupport::componentImage (*knob), valueDegrees));
}
