/*
 * Tests for the tape editor's two plates of controls, built on a processor whose presets live in a
 * temporary folder. The fixture applies the teska skin with the product accent, sets the plates'
 * bounds and two plate rectangles, and only then calls layoutPlateControls, which places nothing
 * while the rectangles are empty. The tests check where each control sits, the child order and
 * help text, how the segment switches map to choice parameters through ChoiceSwitchAttachment, and
 * that controls built on another thread open at their values. They also cover hit testing, finish
 * colours, the engraved dividers and plates too small to hold their rows.
 */
#include "tape/editor/TapePlates.h"

#include "framework/editor/controls/HelpText.h"
#include "support/InkMeasures.h"
#include "support/MouseEvents.h"
#include "support/ParameterHost.h"
#include "support/ParameterProbe.h"
#include "support/ScopedSkinState.h"
#include "support/TemporaryPresetPlatform.h"
#include "tape/editor/TapeEditor.h"
#include "tape/processor/TapeProcessor.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <thread>
#include <vector>

namespace
{

using testing_support::realValue;
using testing_support::setRealValue;

using tape::TapePlates;

/** The plates at the editor's design size: bounds (0, 232, 732, 356) with the plates the editor gives them, in
    the teska skin the editor applies. */
class TapePlatesTest : public ::testing::Test
{
protected:
    TapePlatesTest()
    {
        auto accent = tape::TapeEditor::productAccent();
        vorn::applySkin (vorn::Skin::teska, accent);
        plates.setBounds (0, 232, 732, 356);
        // Plate rectangles are in the plates' own coordinates: plate 1 spans y 32 to 181 and plate
        // 2 y 196 to 345, leaving a 14-pixel gap between them.
        plates.plate1 = { 22, 32, 696, 150 };
        plates.plate2 = { 22, 196, 696, 150 };
        plates.layoutPlateControls();
    }

    juce::RangedAudioParameter& parameter (const char* id) { return *processor.valueTreeState.getParameter (id); }

    // Searches the preset entries in order and returns the index of the first factory entry with
    // this name, or -1 if there is none; a user preset with the same name is passed over.
    int presetIndex (const juce::String& name)
    {
        const auto& entries = processor.presetManager.getEntries();
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].name == name && entries[i].isFactory)
                return (int) i;
        return -1;
    }

    juce::Image paint (float scale = 1.0f) { return testsupport::componentImage (plates, scale); }

    // Members are built in this order and destroyed in reverse: the temporary preset platform is
    // in place before the processor is built, and the plates, which take the processor, are built
    // after it and destroyed before it.
    testsupport::ScopedSkinState skinState;
    testsupport::TemporaryPresetPlatform presets;
    tape::TapeProcessor processor;
    TapePlates plates{ processor };
};

TEST_F (TapePlatesTest, EverySwitchAndKnobSitsWhereTheDesignPutsIt)
{
    // Expected bounds are relative to the plates, not the window: the two switches are in plate
    // 1's left column, knobs 0 to 4 are in plate 1's row and knobs 5 to 11 are in plate 2's row.
    const struct
    {
        juce::Component& control;
        juce::Rectangle<int> bounds;
    } cases[] = {
        { plates.getSpeedSwitch(), { 44, 70, 104, 26 } }, { plates.getTypeSwitch(), { 30, 130, 132, 26 } },
        { plates.getKnob (0), { 184, 50, 80, 118 } },     { plates.getKnob (1), { 293, 50, 80, 118 } },
        { plates.getKnob (2), { 401, 50, 80, 118 } },     { plates.getKnob (3), { 509, 50, 80, 118 } },
        { plates.getKnob (4), { 618, 50, 80, 118 } },     { plates.getKnob (5), { 37, 214, 80, 118 } },
        { plates.getKnob (6), { 135, 214, 80, 118 } },    { plates.getKnob (7), { 232, 214, 80, 118 } },
        { plates.getKnob (8), { 330, 214, 80, 118 } },    { plates.getKnob (9), { 428, 214, 80, 118 } },
        { plates.getKnob (10), { 525, 214, 80, 118 } },   { plates.getKnob (11), { 623, 214, 80, 118 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.control.getBounds(), c.bounds) << c.control.getTitle();

    // Adding plate 2's left edge (22) to the divider offset gives x 517, the column that
    // TheDividersAreEngravedWhereTheRowsPart samples.
    EXPECT_EQ (juce::roundToInt (22.0f + plates.plate2Divider()), 517);
}

TEST_F (TapePlatesTest, KnobsAndSwitchesAreTheTwoPlatesControlsInOrderWithTheirHelp)
{
    const char* labels[] = { "Input",   "Asym",  "Bump", "HF Loss", "Emphasis", "Wow",
                             "Flutter", "Drift", "Rate", "Spread",  "Hiss",     "Mix" };
    // Fourteen children: the two switches followed by the twelve knobs, so knob i is child i + 2.
    ASSERT_EQ (plates.getNumChildComponents(), 14);
    EXPECT_EQ (plates.getChildComponent (0), &plates.getSpeedSwitch());
    EXPECT_EQ (plates.getChildComponent (1), &plates.getTypeSwitch());

    for (int i = 0; i < TapePlates::numKnobs; ++i)
    {
        auto& knob = plates.getKnob (i);
        EXPECT_EQ (plates.getChildComponent (i + 2), &knob);
        EXPECT_EQ (knob.getTitle(), labels[i]);
        EXPECT_TRUE (knob.isVisible());
        const auto help = knob.getProperties()[vorn::helpTextProperty].toString();
        EXPECT_TRUE (help.isNotEmpty()) << labels[i];
        EXPECT_EQ (knob.getDescription(), help);
    }

    EXPECT_EQ (plates.getKnob (3).getProperties()[vorn::helpTextProperty].toString(),
               "HF Loss: how far the highs roll off, as on worn or slow tape. 0 = no loss");
    EXPECT_EQ (plates.getSpeedSwitch().getDescription(),
               "Tape speed (ips): 30 = flattest and cleanest, small bump near 140 Hz; 15 = bump near 75 Hz; "
               "7.5 = darker, bump near 45 Hz");
    EXPECT_EQ (plates.getTypeSwitch().getProperties()[vorn::helpTextProperty].toString(),
               "Tape type: Clean = more headroom, less hiss; Warm = the standard sound; Crushed = driven hard, more "
               "grit and hiss");
    EXPECT_EQ (plates.getSpeedSwitch().getTitle(), "Tape speed");
    EXPECT_EQ (plates.getTypeSwitch().getSegments(), juce::StringArray ({ "Clean", "Warm", "Crushed" }));
}

TEST_F (TapePlatesTest, TheSpeedSwitchShowsTheChoicesInItsOwnOrder)
{
    auto& speed = plates.getSpeedSwitch();
    EXPECT_EQ (speed.getSelectedIndex(), 1); // the default "15 ips" is the middle segment

    // A click on "30" (the left third) sets choice 2, as one undo step.
    processor.undoManager.clearUndoHistory();
    // The switch is 104 wide, so x 10 falls in its left third, whose segment is "30". Clearing the
    // history first means canUndo can only come from this click.
    speed.mouseDown (testsupport::mouseEventOn (speed, { 10.0f, 13.0f }));
    EXPECT_EQ (speed.getSelectedIndex(), 0);
    EXPECT_EQ (processor.readSettings().speedIndex, tape::TapeSpeed::ips30);
    EXPECT_TRUE (processor.undoManager.canUndo());

    // A preset with speed 1 ("7.5 ips") lights the right segment.
    const auto drums = presetIndex ("70s Drums");
    ASSERT_GE (drums, 0);
    // The loaded preset holds 7.5 ips, which lights segment 2. The speed segments therefore run
    // 30, 15, 7.5, the reverse of the parameter's order.
    processor.presetManager.loadPreset (drums);
    EXPECT_EQ (processor.readSettings().speedIndex, tape::TapeSpeed::ips7_5);
    EXPECT_EQ (speed.getSelectedIndex(), 2);

    // The type switch keeps the parameter's order.
    auto& type = plates.getTypeSwitch();
    // x 125 of a 132-wide switch lands in the right third ("Crushed"). Setting the normalised
    // value to 0 then selects segment 0, because the type segments keep the choice order.
    type.mouseDown (testsupport::mouseEventOn (type, { 125.0f, 13.0f }));
    EXPECT_EQ (processor.readSettings().tapeTypeIndex, tape::TapeType::crushed);
    parameter ("tapeType").setValueNotifyingHost (0.0f);
    EXPECT_EQ (type.getSelectedIndex(), 0);
}

TEST (ChoiceSwitchAttachment, AChoiceTheTableDoesNotNameShowsTheFirstSegment)
{
    testsupport::ParameterHost host (std::make_unique<juce::AudioParameterChoice> (
        juce::ParameterID{ "choice", 1 }, "Choice", juce::StringArray{ "a", "b", "c", "d" }, 0));
    auto& choice = host.at (0);
    vorn::teska::SegmentSwitch segments ({ "C", "A", "B" }, "Choice");
    {
        // The table {2, 0, 1} gives the choice shown by each segment, so the initial choice 0
        // lights segment 1. Tracing the cases: choice 2 lights segment 0, choice 1 lights segment
        // 2, choice 3 appears in no entry and falls back to segment 0, and choice 0 lights segment
        // 1.
        tape::ChoiceSwitchAttachment attachment (segments, choice, nullptr, { 2, 0, 1 });
        EXPECT_EQ (segments.getSelectedIndex(), 1);

        const struct
        {
            int choice, segment;
        } cases[] = { { 2, 0 }, { 1, 2 }, { 3, 0 }, { 0, 1 } };
        for (const auto& c : cases)
        {
            setRealValue (choice, (float) c.choice);
            EXPECT_EQ (segments.getSelectedIndex(), c.segment) << c.choice;
        }

        // Selecting segment 2 writes table[2], choice 1, back to the parameter.
        segments.setSelectedIndex (2);
        EXPECT_EQ (juce::roundToInt (realValue (choice)), 1);
        EXPECT_TRUE ((bool) segments.onChange);
    }
    EXPECT_FALSE ((bool) segments.onChange); // the attachment takes its callback with it
}

TEST (TapePlatesFirstFrame, BuiltOffTheMessageThreadEveryControlOpensAtItsValue)
{
    testsupport::ScopedSkinState skinState;
    testsupport::TemporaryPresetPlatform presets;
    auto accent = tape::TapeEditor::productAccent();
    vorn::applySkin (vorn::Skin::teska, accent);
    tape::TapeProcessor processor;

    // Values away from the defaults, each knob its own, in the plates' order.
    const char* const knobIds[] = { "input",   "asymmetry", "headBump", "hfLoss", "emphasis", "wow",
                                    "flutter", "drift",     "rate",     "spread", "hiss",     "mix" };
    static_assert (std::size (knobIds) == TapePlates::numKnobs);
    std::vector<float> values;
    for (const auto* id : knobIds)
    {
        // Values step by 0.07 from 0.12 up to 0.89 for the twelfth knob, so each one differs from
        // its neighbours and stays inside the normalised range.
        values.push_back (0.12f + 0.07f * (float) values.size());
        processor.valueTreeState.getParameter (id)->setValueNotifyingHost (values.back());
    }
    // Real value 2 on the speed choice is 30 ips, shown by the left segment; real value 2 on the
    // type choice is Crushed, segment 2.
    setRealValue (*processor.valueTreeState.getParameter ("speed"), 2.0f);    // 30 ips: the left segment
    setRealValue (*processor.valueTreeState.getParameter ("tapeType"), 2.0f); // Crushed

    // A VST 3 host builds the editor on its own thread before the messages move there.
    std::unique_ptr<TapePlates> plates;
    // The thread is joined before anything is read, and no message loop runs in this test. The
    // checks below can therefore pass only if construction itself picks up the parameter values.
    std::thread host ([&] { plates = std::make_unique<TapePlates> (processor); });
    host.join();
    plates->setBounds (0, 232, 732, 356);
    plates->plate1 = { 22, 32, 696, 150 };
    plates->plate2 = { 22, 196, 696, 150 };
    plates->layoutPlateControls();

    EXPECT_EQ (plates->getSpeedSwitch().getSelectedIndex(), 0);
    EXPECT_EQ (plates->getTypeSwitch().getSelectedIndex(), 2);

    const auto image = testsupport::componentImage (*plates);
    for (int i = 0; i < TapePlates::numKnobs; ++i)
    {
        auto& knob = plates->getKnob (i);
        SCOPED_TRACE (knob.getTitle());
        const auto value = processor.valueTreeState.getParameter (knobIds[i])->getValue();
        EXPECT_NEAR (value, values[(size_t) i], 1.0e-3f);
        // The animator already sits at the value, rather than starting elsewhere and moving
        // towards it.
        EXPECT_NEAR (knob.getValueAnimator().current, value, 1.0e-5f);

        // The dial area is moved into the plates' coordinates, and its centre is raised one pixel.
        // The sampled radius is 0.6 of half the dial width divided by 1.45. The pointer sweeps 270
        // degrees, from -135 at value 0 to +135 at value 1; value 0.12, for example, gives -102.6
        // degrees, measured clockwise from twelve o'clock.
        const auto dial = knob.getDialArea() + knob.getPosition().toFloat();
        const juce::Point<float> centre (dial.getCentreX(), dial.getCentreY() - 1.0f);
        const auto r = dial.getWidth() * 0.5f / 1.45f;
        const auto degrees = 270.0f * value - 135.0f;
        const auto p = centre.getPointOnCircumference (0.6f * r, juce::degreesToRadians (degrees)).roundToInt();
        EXPECT_LT (image.getPixelAt (p.x, p.y).getBrightness(), 0.2f) << "no pointer at " << degrees << " degrees";
    }
}

TEST_F (TapePlatesTest, OnlyThePlatesTakeTheMouse)
{
    const struct
    {
        int x, y;
        bool taken;
    } cases[] = {
        { 10, 10, false },   { 22, 32, true },   { 717, 181, true },  { 718, 100, false }, { 100, 182, false },
        { 100, 190, false }, { 100, 196, true }, { 721, 300, false }, { 100, 345, true },  { 100, 346, false },
    };
    // Only the two plate rectangles hit. (717, 181) is plate 1's last pixel and x 718 lies past
    // its right edge. Rows 182 to 195 lie in the gap, row 196 is plate 2's top and row 346 is just
    // below plate 2.
    for (const auto& c : cases)
        EXPECT_EQ (plates.hitTest (c.x, c.y), c.taken) << c.x << ", " << c.y;

    // In a window, a click beside the plates reaches the component beneath them.
    juce::Component window, beneath;
    window.setBounds (0, 0, 820, 620);
    window.setVisible (true);
    window.addAndMakeVisible (beneath);
    beneath.setBounds (0, 52, 730, 208);
    window.addAndMakeVisible (plates);
    // The plates sit at window y 232, so window y 252 is local y 20, above plate 1; the click
    // falls through to beneath, which spans y 52 to 259. Window y 422 is local y 190, in the gap
    // and below beneath, so the window itself takes it.
    EXPECT_EQ (window.getComponentAt (100, 232 + 20), &beneath);
    EXPECT_EQ (window.getComponentAt (60, 232 + 83), &plates.getSpeedSwitch());
    EXPECT_EQ (window.getComponentAt (100, 232 + 200), &plates);
    EXPECT_EQ (window.getComponentAt (100, 232 + 190), &window); // between the plates
    // Detaches the fixture's plates, which outlive this local window.
    window.removeChildComponent (&plates);
}

TEST_F (TapePlatesTest, AnEmptyFinishProviderPaintsPurpleAndBlackDiffers)
{
    // Painted with no finish provider, to compare against the purple finish below.
    const auto unset = paint();
    plates.finishProvider = []
    {
        return vorn::teska::Finish::purple;
    };
    const auto purple = paint();
    plates.finishProvider = []
    {
        return vorn::teska::Finish::black;
    };
    const auto black = paint();

    // Points on plate 1, plate 2 and inside the speed switch's well.
    const juce::Point<int> points[] = { { 120, 170 }, { 500, 40 }, { 480, 205 }, { 130, 83 }, { 40, 150 } };
    for (const auto p : points)
    {
        EXPECT_EQ (unset.getPixelAt (p.x, p.y), purple.getPixelAt (p.x, p.y)) << p.toString();
        EXPECT_NE (black.getPixelAt (p.x, p.y), purple.getPixelAt (p.x, p.y)) << p.toString();
    }
    // The purple body leans to blue, the black one is grey.
    const auto body = purple.getPixelAt (120, 170), grey = black.getPixelAt (120, 170);
    // The purple body's blue exceeds its green by more than 8, while the black body keeps blue and
    // green within 6 of each other.
    EXPECT_GT (body.getBlue(), body.getGreen() + 8);
    EXPECT_LE (std::abs ((int) grey.getBlue() - (int) grey.getGreen()), 6);
}

TEST_F (TapePlatesTest, TheDividersAreEngravedWhereTheRowsPart)
{
    const auto image = paint();
    // Averages the brightness of column x over rows y0 to y1 - 1.
    const auto meanBrightness = [&image] (int x, int y0, int y1)
    {
        float sum = 0.0f;
        for (int y = y0; y < y1; ++y)
            sum += image.getPixelAt (x, y).getBrightness();
        return sum / (float) (y1 - y0);
    };

    // Plate 1's divider at x 168, plate 2's at 517, each 106 high from 22 below the plate's top.
    for (const auto& d : { juce::Point<int> (168, 32 + 22), juce::Point<int> (517, 196 + 22) })
    {
        SCOPED_TRACE (d.toString());
        // The groove column is darker than the column two to its left and than the column just
        // right of it, each by more than 0.02. This catches a line drawn in the wrong place or not
        // drawn at all.
        const float line = meanBrightness (d.x, d.y, d.y + 106);
        EXPECT_LT (line, meanBrightness (d.x - 2, d.y, d.y + 106) - 0.02f);
        EXPECT_GT (meanBrightness (d.x + 1, d.y, d.y + 106), line + 0.02f);
        // It ends 106 below its top.
        EXPECT_GT (image.getPixelAt (d.x, d.y + 108).getBrightness(),
                   image.getPixelAt (d.x, d.y + 100).getBrightness());
    }
}

TEST_F (TapePlatesTest, EmptyOrTooSmallPlatesLayNothingOutAndPaintNothing)
{
    // A fresh instance with no plate rectangles: layout leaves every control empty, and painting
    // leaves every seventh pixel in each direction fully transparent.
    TapePlates fresh (processor);
    fresh.setBounds (0, 0, 732, 356);
    fresh.layoutPlateControls(); // no plates yet
    EXPECT_TRUE (fresh.getSpeedSwitch().getBounds().isEmpty());
    EXPECT_TRUE (fresh.getKnob (0).getBounds().isEmpty());

    juce::Image image (juce::Image::ARGB, 732, 356, true);
    {
        juce::Graphics g (image);
        fresh.paintEntireComponent (g, false);
    }
    for (int y = 0; y < 356; y += 7)
        for (int x = 0; x < 732; x += 7)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;

    // Plates narrower than their rows: the knobs get no width, never a negative one, and painting survives.
    const struct
    {
        int width;
    } widths[] = { { 150 }, { 40 }, { 1 }, { -30 } };
    // The widths shrink down to 1 and then go negative. The knobs' widths must still not drop
    // below zero, and painting onto a canvas smaller than the plates must complete; the Graphics
    // is rebuilt on each pass.
    for (const auto& w : widths)
    {
        SCOPED_TRACE (w.width);
        fresh.plate1 = { 22, 32, w.width, 150 };
        fresh.plate2 = { 22, 196, w.width, 150 };
        fresh.layoutPlateControls();
        for (int i = 0; i < TapePlates::numKnobs; ++i)
            EXPECT_GE (fresh.getKnob (i).getWidth(), 0);

        juce::Image canvas (juce::Image::ARGB, 200, 360, true);
        juce::Graphics g (canvas);
        fresh.paintEntireComponent (g, false);
    }
}

} // namespace
