/*
 * Tests vorn::teska::SegmentSwitch, a row of labelled segments with at most one selected, and the
 * TextValue it offers to accessibility. RecordedSwitch holds a switch 22 pixels high, drives it
 * through mouseDown and keyPressed, and records every index its onChange reports. This lets each
 * test compare the index shown with what was reported. The behaviour tests cover the one-segment
 * lamp, whose off index is -1, OFF/ON toggling, picking by position, key stepping, disabled
 * switches and the accessibility role. The paint tests sample pixels, or compare ink between
 * renders with and without texts, using segment geometry the tests assume: an inset of 3.4 pixels
 * and the width less 6.8 split evenly.
 */
#include "framework/editor/controls/SegmentSwitch.h"

#include "framework/editor/look/Fonts.h"
#include "framework/editor/look/TextDrawing.h"
#include "support/InkMeasures.h"
#include "support/MouseEvents.h"
#include "support/ScopedSkinState.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

/** A switch that records what it reports. */
struct RecordedSwitch
{
    // With the default width of 90, clicks on three segments split at 30 and 60: x 29 picks the
    // first and x 30 the second.
    explicit RecordedSwitch (juce::StringArray segments, int width = 90)
        : segmentSwitch (std::move (segments), "Switch")
    {
        segmentSwitch.setBounds (0, 0, width, 22);
        // The callback captures this, so a RecordedSwitch must stay where it was built while the
        // switch can report.
        segmentSwitch.onChange = [this] (int i)
        {
            reported.push_back (i);
        };
    }

    // y 11 is the vertical middle of the 22-pixel height.
    void click (float x) { segmentSwitch.mouseDown (testsupport::mouseEventOn (segmentSwitch, { x, 11.0f })); }
    // Returns whether the switch handled the key.
    bool key (int code) { return segmentSwitch.keyPressed (juce::KeyPress (code)); }
    int index() const { return segmentSwitch.getSelectedIndex(); }

    vorn::teska::SegmentSwitch segmentSwitch;
    std::vector<int> reported;
};

TEST (SegmentSwitch, StartsOffAsALampAndAtTheFirstSegmentOtherwise)
{
    // A lamp starts off at -1; switches with two or more segments start at their first segment.
    EXPECT_EQ (RecordedSwitch ({ "AUTO" }).index(), -1);
    EXPECT_EQ (RecordedSwitch ({ "OFF", "ON" }).index(), 0);
    EXPECT_EQ (RecordedSwitch ({ "A", "B", "C" }).index(), 0);

    RecordedSwitch s ({ "A", "B" });
    EXPECT_EQ (s.segmentSwitch.getTitle(), "Switch");
    EXPECT_TRUE (s.segmentSwitch.getWantsKeyboardFocus());
    // The switch takes keyboard focus from the keyboard but not from a click.
    EXPECT_FALSE (s.segmentSwitch.getMouseClickGrabsKeyboardFocus());
}

TEST (SegmentSwitch, AOneSegmentLampTurnsOnAndOffAndClampsSilentUpdates)
{
    RecordedSwitch lamp ({ "AUTO" });

    // On a lamp, position does not matter: a click far right turns it on and a click far left
    // turns it off.
    lamp.click (80.0f);
    EXPECT_EQ (lamp.index(), 0);
    lamp.click (2.0f);
    EXPECT_EQ (lamp.index(), -1);

    // A lamp's range is -1 to 0, so 5 clamps to 0 and -7 to -1.
    lamp.segmentSwitch.setIndexSilently (5);
    EXPECT_EQ (lamp.index(), 0);
    lamp.segmentSwitch.setIndexSilently (-7);
    EXPECT_EQ (lamp.index(), -1);

    // Return toggles a lamp; the arrow keys are not handled because there is nothing to step to.
    EXPECT_TRUE (lamp.key (juce::KeyPress::returnKey));
    EXPECT_EQ (lamp.index(), 0);
    EXPECT_FALSE (lamp.key (juce::KeyPress::leftKey));
    EXPECT_FALSE (lamp.key (juce::KeyPress::rightKey));

    // Only the two clicks and the Return key are reported, giving 0, -1, 0.
    EXPECT_EQ (lamp.reported, (std::vector<int>{ 0, -1, 0 })) << "silent updates are not reported";
}

TEST (SegmentSwitch, OffOnTogglesByMeaningOtherWordsSelectByPosition)
{
    // Only the exact upper-case texts OFF then ON toggle whatever half is clicked. Lower case or
    // the reverse order picks the segment under the pointer.
    const struct
    {
        juce::StringArray segments;
        float x;
        int start, expected;
    } cases[] = {
        { { "OFF", "ON" }, 5.0f, 1, 0 },  // the left half while ON still turns it OFF
        { { "OFF", "ON" }, 5.0f, 0, 1 },  // and the left half while OFF turns it ON
        { { "OFF", "ON" }, 85.0f, 1, 0 }, // as does the right half
        { { "off", "on" }, 5.0f, 1, 0 },  // other letter case: by position
        { { "off", "on" }, 5.0f, 0, 0 },  //
        { { "off", "on" }, 85.0f, 0, 1 }, //
        { { "ON", "OFF" }, 85.0f, 1, 1 }, // other order: by position
        { { "ON", "OFF" }, 5.0f, 1, 0 },  //
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.segments.joinIntoString ("/") << " x " << c.x << " from " << c.start);
        RecordedSwitch s (c.segments);
        s.segmentSwitch.setIndexSilently (c.start);
        s.click (c.x);
        EXPECT_EQ (s.index(), c.expected);
        // A report comes only when the index changes. For example, off/on clicked at x 5 from 0
        // stays 0 and reports nothing.
        EXPECT_EQ (s.reported.size(), c.expected != c.start ? 1u : 0u);
    }
}

TEST (SegmentSwitch, AClickSelectsTheSegmentUnderThePointer)
{
    // Points beyond the ends clamp: -3 picks the first segment, and 89.5 and 120 pick the last.
    const struct
    {
        float x;
        int start, expected;
    } cases[] = {
        { 29.0f, 2, 0 }, { 30.0f, 0, 1 }, { 61.0f, 0, 2 }, { 89.5f, 0, 2 }, { -3.0f, 2, 0 }, { 120.0f, 0, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.x);
        RecordedSwitch s ({ "A", "B", "C" });
        s.segmentSwitch.setIndexSilently (c.start);
        s.click (c.x);
        EXPECT_EQ (s.index(), c.expected);
    }

    // A width of 0 leaves no segment size to divide by; the click must still land on the first
    // segment.
    RecordedSwitch zeroWide ({ "A", "B", "C" }, 0);
    zeroWide.segmentSwitch.setIndexSilently (1);
    zeroWide.click (0.0f);
    EXPECT_EQ (zeroWide.index(), 0) << "a switch without width selects its first segment";
}

TEST (SegmentSwitch, KeysStepWithoutWrapAndReturnWraps)
{
    // Left and right step by one without wrapping, and a step clamped at either end is still
    // reported. Return steps right and wraps from the last segment to the first. Up and space are
    // not handled and change nothing.
    const struct
    {
        int start, keyCode;
        bool handled;
        int expected;
        std::vector<int> reported;
    } cases[] = {
        { 0, juce::KeyPress::leftKey, true, 0, { 0 } }, // clamped back, but still reported
        { 2, juce::KeyPress::rightKey, true, 2, { 2 } },
        { 1, juce::KeyPress::leftKey, true, 0, { 0 } },
        { 1, juce::KeyPress::rightKey, true, 2, { 2 } },
        { 2, juce::KeyPress::returnKey, true, 0, { 0 } },
        { 0, juce::KeyPress::returnKey, true, 1, { 1 } },
        { 1, juce::KeyPress::upKey, false, 1, {} },
        { 1, ' ', false, 1, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "from " << c.start << " key " << c.keyCode);
        RecordedSwitch s ({ "A", "B", "C" });
        s.segmentSwitch.setIndexSilently (c.start);
        EXPECT_EQ (s.key (c.keyCode), c.handled);
        EXPECT_EQ (s.index(), c.expected);
        EXPECT_EQ (s.reported, c.reported);
    }
}

TEST (SegmentSwitch, UserSelectionsAreClampedAndReportedButRepeatsAreNot)
{
    RecordedSwitch s ({ "A", "B", "C" });
    // Four calls give three reports. Requests out of range are clamped into 0..2 before they are
    // shown, so 9 shows 2 and -4 shows 0.
    s.segmentSwitch.setSelectedIndex (2);
    s.segmentSwitch.setSelectedIndex (2);
    s.segmentSwitch.setSelectedIndex (9);
    s.segmentSwitch.setSelectedIndex (-4);
    EXPECT_EQ (s.index(), 0);
    EXPECT_EQ (s.reported, (std::vector<int>{ 2, 2, 0 }));
}

TEST (SegmentSwitch, ADisabledSwitchIgnoresTheUserButTakesSilentUpdates)
{
    juce::Component parent;
    RecordedSwitch s ({ "A", "B", "C" });
    parent.addAndMakeVisible (s.segmentSwitch);

    // The first round disables the switch itself and the second its parent, so a disabled ancestor
    // must block the user as well.
    for (auto* disabled : { (juce::Component*) &s.segmentSwitch, &parent })
    {
        disabled->setEnabled (false);

        // Every user path is tried: click, arrow key, Return, setSelectedIndex and the
        // accessibility press. None may move the index from 0 or report anything.
        s.click (80.0f);
        s.key (juce::KeyPress::rightKey);
        s.key (juce::KeyPress::returnKey);
        s.segmentSwitch.setSelectedIndex (1);
        const auto handler = s.segmentSwitch.createAccessibilityHandler();
        handler->getActions().invoke (juce::AccessibilityActionType::press);
        EXPECT_EQ (s.index(), 0);
        EXPECT_TRUE (s.reported.empty());

        // Silent updates still apply while disabled. The index goes back to 0 before re-enabling
        // so the next round starts from the same state.
        s.segmentSwitch.setIndexSilently (2);
        EXPECT_EQ (s.index(), 2);
        s.segmentSwitch.setIndexSilently (0);
        disabled->setEnabled (true);
    }

    parent.removeChildComponent (&s.segmentSwitch);
}

TEST (SegmentSwitch, AccessibilityActsAsAToggleUpToTwoSegmentsAndAsAComboBoxAbove)
{
    const struct
    {
        juce::StringArray segments;
        juce::AccessibilityRole role;
        std::vector<int> indexAfterPresses;
    } cases[] = {
        { { "AUTO" }, juce::AccessibilityRole::toggleButton, { 0, -1, 0 } },
        { { "OFF", "ON" }, juce::AccessibilityRole::toggleButton, { 1, 0, 1 } },
        { { "Low", "High" }, juce::AccessibilityRole::toggleButton, { 1, 0, 1 } },
        { { "A", "B", "C" }, juce::AccessibilityRole::comboBox, { 1, 2, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.segments.joinIntoString ("/"));
        RecordedSwitch s (c.segments);
        const auto handler = s.segmentSwitch.createAccessibilityHandler();
        EXPECT_EQ (handler->getRole(), c.role);

        for (const auto expected : c.indexAfterPresses)
        {
            handler->getActions().invoke (juce::AccessibilityActionType::press);
            EXPECT_EQ (s.index(), expected);

            if (c.role == juce::AccessibilityRole::toggleButton)
            {
                const auto state = handler->getCurrentState();
                EXPECT_TRUE (state.isCheckable());
                // Checked means the last segment is selected: index 0 for the lamp and 1 for
                // OFF/ON or Low/High.
                EXPECT_EQ (state.isChecked(), expected == c.segments.size() - 1);
                EXPECT_EQ (handler->getValueInterface(), nullptr);
            }
            else
            {
                auto* value = handler->getValueInterface();
                ASSERT_NE (value, nullptr);
                EXPECT_TRUE (value->isReadOnly());
                // The combo box's read-only value is the text of the selected segment.
                EXPECT_EQ (value->getCurrentValueAsString(), c.segments[expected]);
            }
        }
    }
}

TEST (SegmentSwitch, TextValueReadsItsFunction)
{
    // An empty function reads as empty text, and writes are ignored because the value always comes
    // from the function.
    EXPECT_EQ (vorn::teska::TextValue ({}).getCurrentValueAsString(), "");
    vorn::teska::TextValue value ([] { return juce::String ("Hi"); });
    value.setValueAsString ("other");
    EXPECT_EQ (value.getCurrentValueAsString(), "Hi");
}

/** The brightness at a point of the left part of segment i of a painted switch (beside its text). */
float segmentBrightness (const juce::Image& image, int numSegments, int width, int i)
{
    // For width 90 and three segments, sw is (90 - 6.8) / 3 ≈ 27.73. Segment 2 is sampled at x =
    // 3.4 + 55.47 + 3 ≈ 61.87, truncated to 61, at y 11.
    const auto sw = ((float) width - 2.0f - 4.8f) / (float) numSegments;
    return image.getPixelAt ((int) (3.4f + (float) i * sw + 3.0f), 11).getBrightness();
}

TEST (SegmentSwitchPaint, OnlyTheSelectedSegmentIsLit)
{
    const struct
    {
        juce::StringArray segments;
        int width;
        int index;
    } cases[] = {
        { { "AUTO" }, 51, -1 },     { { "AUTO" }, 51, 0 },        { { "OFF", "ON" }, 60, 0 },
        { { "OFF", "ON" }, 60, 1 }, { { "A", "B", "C" }, 90, 2 }, { { "A", "B", "C" }, 90, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.segments.joinIntoString ("/") << " at " << c.index);
        vorn::teska::SegmentSwitch s (c.segments, "Switch");
        s.setSize (c.width, 22);
        s.setIndexSilently (c.index);
        // The snapshot is taken at scale 1, so image pixels match the design pixels used by
        // segmentBrightness.
        const auto image = s.createComponentSnapshot (s.getLocalBounds(), true, 1.0f);

        for (int i = 0; i < c.segments.size(); ++i)
        {
            // The lit segment must be bright, above 0.7, and every other segment dark, below 0.2;
            // the lamp at -1 has no lit segment.
            if (i == c.index)
                EXPECT_GT (segmentBrightness (image, c.segments.size(), c.width, i), 0.7f) << i;
            else
                EXPECT_LT (segmentBrightness (image, c.segments.size(), c.width, i), 0.2f) << i;
        }
    }
}

/** A switch's segments at one size, painted at one scale. */
struct LabelFitCase
{
    const char* name;
    juce::StringArray segments;
    int width, height;
    float scale;
};

class SegmentLabelFit : public ::testing::TestWithParam<LabelFitCase>
{
protected:
    SegmentLabelFit()
    {
        // skinState is a member, so it is built before this body changes the skin to teska.
        vorn::Accent accent;
        vorn::applySkin (vorn::Skin::teska, accent);
    }

    /** The switch painted at the case's scale, with its texts or with every text blank. */
    static juce::Image paint (const LabelFitCase& c, bool withTexts, int selected)
    {
        // Blank texts keep the segment count and layout the same, so the only difference between
        // the two paints is the text ink.
        juce::StringArray texts;
        for (const auto& text : c.segments)
            texts.add (withTexts ? text : juce::String());

        vorn::teska::SegmentSwitch s (texts, "Switch");
        s.setSize (c.width, c.height);
        s.setIndexSilently (selected);
        return testsupport::componentImage (s, c.scale);
    }

    /** Segment i's rectangle in design pixels. */
    static juce::Rectangle<float> segmentArea (const LabelFitCase& c, int i)
    {
        const auto sw = ((float) c.width - 2.0f - 4.8f) / (float) c.segments.size();
        // With height 26, each segment is 19.2 design pixels high, starting 3.4 pixels in from the
        // top.
        return { 3.4f + (float) i * sw, 3.4f, sw, (float) c.height - 2.0f - 4.8f };
    }

    /** The ink of segment i's text, in the switch painted with `selected` lit. */
    static juce::Rectangle<int> labelInk (const LabelFitCase& c, int i, int selected)
    {
        // Only pixels that differ between the paints with and without texts count, and only inside
        // segment i scaled to device pixels. This way a neighbour's text is not measured.
        return testsupport::differenceBounds (paint (c, true, selected), paint (c, false, selected), 0,
                                              (segmentArea (c, i) * c.scale).getSmallestIntegerContainer());
    }

    testsupport::ScopedSkinState skinState;
};

// Each segment's text, lit and unlit, keeps two pixels clear of its key's edges on every side.
TEST_P (SegmentLabelFit, EveryTextSitsInsideItsSegmentWithAMargin)
{
    const auto& c = GetParam();
    const auto n = c.segments.size();

    for (int i = 0; i < n; ++i)
        for (const auto selected : { i, n == 1 ? -1 : (i + 1) % n })
        {
            SCOPED_TRACE (testing::Message() << c.segments[i] << (selected == i ? " lit" : " unlit"));
            const auto ink = labelInk (c, i, selected);
            const auto segment = segmentArea (c, i);
            EXPECT_TRUE (testsupport::inkInsideWithMargin (ink, segment, c.scale, 2.0f))
                << "ink " << ink.toString() << " in segment " << (segment * c.scale).toString();
        }
}

// The labels of one switch are drawn in one size. Each label's ink stands as high, against the same word written
// at the switch's full font size, as every other label's does: a label squeezed alone into its segment would stand
// lower than its neighbours.
TEST_P (SegmentLabelFit, TheLabelsOfOneSwitchShareOneSize)
{
    const auto& c = GetParam();
    const auto n = c.segments.size();

    if (n < 2)
        GTEST_SKIP() << "a lamp has one label";

    // The reference is the same word drawn on a 200 by 60 design canvas at the switch's full font
    // size and the case's scale.
    const auto fullSizeInkHeight = [&c] (const juce::String& text)
    {
        const auto image =
            testsupport::paintedImage (juce::roundToInt (200 * c.scale), juce::roundToInt (60 * c.scale),
                                       [&] (juce::Graphics& g)
                                       {
                                           g.addTransform (juce::AffineTransform::scale (c.scale));
                                           g.setColour (juce::Colours::white);
                                           g.setFont (vorn::condensedFont (10.5f, 3, false));
                                           vorn::drawTextLine (g, text, 10, 40, juce::Justification::left);
                                       });
        return (float) testsupport::inkBounds (image).getHeight();
    };

    // Selecting the first and then the last segment puts each end label both lit and unlit.
    for (const auto selected : { 0, n - 1 })
    {
        SCOPED_TRACE (selected);
        const auto relativeHeight = [&] (int i)
        {
            // Equal ratios across labels mean one font size. For example, if "Crushed" were
            // squeezed alone, its ratio would fall below the others' by more than 0.05.
            return (float) labelInk (c, i, selected).getHeight() / fullSizeInkHeight (c.segments[i]);
        };

        const auto first = relativeHeight (0);
        for (int i = 1; i < n; ++i)
            EXPECT_NEAR (relativeHeight (i), first, 0.05f) << c.segments[i] << " against " << c.segments[0];
    }
}

// Each case is named by its name field, so failures show which product switch and scale broke.
INSTANTIATE_TEST_SUITE_P (
    ProductSwitches, SegmentLabelFit,
    ::testing::Values (LabelFitCase{ "TapeTypeAtScale1", { "Clean", "Warm", "Crushed" }, 132, 26, 1.0f },
                       LabelFitCase{ "TapeTypeAtScale2", { "Clean", "Warm", "Crushed" }, 132, 26, 2.0f },
                       LabelFitCase{ "TapeTypeAtScale4", { "Clean", "Warm", "Crushed" }, 132, 26, 4.0f },
                       LabelFitCase{ "TapeSpeedAtScale1", { "30", "15", "7.5" }, 104, 26, 1.0f },
                       LabelFitCase{ "TapeSpeedAtScale2", { "30", "15", "7.5" }, 104, 26, 2.0f },
                       LabelFitCase{ "AutoLampAtScale1", { "AUTO" }, 51, 22, 1.0f },
                       LabelFitCase{ "AutoLampAtScale2", { "AUTO" }, 51, 22, 2.0f },
                       LabelFitCase{ "OffOnAtScale1", { "OFF", "ON" }, 60, 22, 1.0f },
                       LabelFitCase{ "OffOnAtScale2", { "OFF", "ON" }, 60, 22, 2.0f }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (SegmentSwitchPaint, ASwitchWithoutRoomStillPaints)
{
    // Widths 0, 1 and 6 are below the 6.8 pixels of insets, so segment sizes would be zero or
    // negative. The test only requires that painting completes.
    for (const auto width : { 0, 1, 6 })
    {
        vorn::teska::SegmentSwitch s ({ "A", "B", "C" }, "Switch");
        s.setSize (width, width);
        s.setIndexSilently (1);
        juce::Image image (juce::Image::ARGB, 8, 8, true);
        juce::Graphics g (image);
        s.paintEntireComponent (g, false);
    }
    SUCCEED();
}

} // namespace
