#include "tape/editor/TapeEditor.h"

#include "framework/editor/teska/EditorImageStores.h"
#include "framework/editor/controls/HelpText.h"
#include "framework/editor/look/TextDrawing.h"
#include "framework/editor/controls/ToggleChip.h"
#include "framework/processor/StateIDs.h"
#include "support/InkMeasures.h"
#include "support/MouseEvents.h"
#include "support/ParameterHost.h"
#include "support/ParameterProbe.h"
#include "support/ScopedSkinState.h"
#include "support/TemporaryPresetPlatform.h"
#include "tape/processor/TapeProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

namespace
{

using testing_support::realValue;
using testing_support::setRealValue;

using tape::TapeEditor;

TEST (TapeEditor, OpensAtItsDesignSizeAndPaintsHeadless)
{
    testsupport::ScopedSkinState skinState;
    tape::TapeProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_NE (dynamic_cast<TapeEditor*> (editor.get()), nullptr);
    EXPECT_EQ (editor->getWidth(), 820);
    EXPECT_EQ (editor->getHeight(), 620);

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_EQ (image.getWidth(), 820);
    EXPECT_EQ (image.getHeight(), 620);

    editor.reset();
    EXPECT_EQ (processor.getActiveEditor(), nullptr);
}

/** An editor on a processor of its own, with its presets in a temporary folder. */
class TapeEditorTest : public ::testing::Test
{
protected:
    juce::RangedAudioParameter& parameter (const char* id) { return *processor.valueTreeState.getParameter (id); }
    float real (const char* id) { return realValue (parameter (id)); }
    bool autoGainOn() { return parameter ("autoGain").getValue() >= 0.5f; }

    /** Finds an item of a menu (or of one of its submenus, given as the path's first part) by its text. */
    static const juce::PopupMenu::Item* findItem (const juce::PopupMenu& menu, const juce::String& subMenu,
                                                  const juce::String& text)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            if (item.text == subMenu && item.subMenu != nullptr)
                for (juce::PopupMenu::MenuItemIterator inner (*item.subMenu); inner.next();)
                    if (inner.getItem().text == text)
                        return &inner.getItem();
        }
        return nullptr;
    }

    /** Chooses an item of the "Colour" submenu of the header's settings menu. */
    void chooseColour (const juce::String& text)
    {
        const auto menu = editor->getHeader().createSettingsMenu();
        const auto* item = findItem (menu, "Colour", text);
        ASSERT_NE (item, nullptr);
        ASSERT_TRUE ((bool) item->action);
        item->action();
    }

    juce::Image snapshot() { return editor->createComponentSnapshot (editor->getLocalBounds()); }

    testsupport::ScopedSkinState skinState;
    testsupport::TemporaryPresetPlatform presets;
    tape::TapeProcessor processor;
    std::unique_ptr<TapeEditor> editor = std::make_unique<TapeEditor> (processor);
};

TEST_F (TapeEditorTest, TheProductAreaHoldsTheStripTheDeckAndThePlatesAtTheirDesignRectangles)
{
    const struct
    {
        const char* what;
        juce::Rectangle<int> actual, expected;
    } cases[] = {
        { "strip", editor->getOutputStrip().getBounds(), { 738, 62, 76, 516 } },
        { "deck", editor->getDeck().getBounds(), { 0, 52, 730, 208 } },
        { "deck area", editor->getDeck().getDeckArea().toNearestInt(), { 22, 10, 696, 188 } },
        { "plates", editor->getPlates().getBounds(), { 0, 232, 732, 356 } },
        { "plate 1", editor->getPlates().plate1, { 22, 32, 696, 150 } },
        { "plate 2", editor->getPlates().plate2, { 22, 196, 696, 150 } },
        { "speed switch", editor->getPlates().getSpeedSwitch().getBounds(), { 44, 70, 104, 26 } },
        { "Mix knob", editor->getPlates().getKnob (11).getBounds(), { 623, 214, 80, 118 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.actual, c.expected) << c.what;

    // Deck, plates and strip are the content's children in this order, the plates painted over the deck's foot.
    auto& content = editor->getContent();
    const int deck = content.getIndexOfChildComponent (&editor->getDeck());
    const int plates = content.getIndexOfChildComponent (&editor->getPlates());
    const int strip = content.getIndexOfChildComponent (&editor->getOutputStrip());
    EXPECT_GE (deck, 0);
    EXPECT_EQ (plates, deck + 1);
    EXPECT_EQ (strip, plates + 1);

    EXPECT_EQ (editor->getOutputKnob().getParentComponent(), &editor->getOutputStrip());
    EXPECT_EQ (editor->getAutoSwitch().getParentComponent(), &editor->getOutputStrip());
    EXPECT_EQ (editor->getAutoSwitch().getSegments(), juce::StringArray ("AUTO"));
}

TEST_F (TapeEditorTest, ANarrowProductAreaLeavesTheDeckAndPlatesWithoutWidthAndPaintsWithoutThem)
{
    editor->layoutContent ({ 0, 52, 60, 536 });
    EXPECT_EQ (editor->getOutputStrip().getBounds(), juce::Rectangle<int> (6, 62, 48, 516));
    EXPECT_EQ (editor->getDeck().getWidth(), 0);
    EXPECT_TRUE (editor->getDeck().getDeckArea().isEmpty());
    EXPECT_EQ (editor->getPlates().getWidth(), 0);
    EXPECT_TRUE (editor->getPlates().plate1.isEmpty());

    const auto image = snapshot();
    EXPECT_EQ (editor->getDeck().getRenderScale(), 0.0f); // no deck image was rendered

    // A short area: the deck keeps no height, its area none either.
    editor->layoutContent ({ 0, 52, 820, 200 });
    EXPECT_EQ (editor->getDeck().getHeight(), 0);
    EXPECT_TRUE (editor->getDeck().getDeckArea().isEmpty());
    snapshot();
    EXPECT_EQ (editor->getDeck().getRenderScale(), 0.0f);
}

TEST_F (TapeEditorTest, EveryControlCarriesItsHelpAndTheBoxesTheirParameters)
{
    const struct
    {
        juce::Component& control;
        const char* help;
    } cases[] = {
        { editor->getOutputKnob(), "Output: level after the tape. Turning it switches AUTO off" },
        { editor->getQualityBox(), "Quality: oversampling, higher = less aliasing, more CPU. 4x is a good default" },
        { editor->getModeBox(), "Mode: Modern = the classic curve; Vintage = magnetic hysteresis (Jiles-Atherton), "
                                "rounder transients, more CPU (runs at 16x at 44.1/48 kHz)" },
        { editor->getAutoSwitch(), "Auto gain: keeps loudness steady as you change Input, for fair comparison" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.control.getProperties()[vorn::helpTextProperty].toString(), c.help);
        EXPECT_EQ (c.control.getDescription(), c.help);
    }

    EXPECT_EQ (editor->getQualityBox().getParameter().getParameterID(), "oversampling");
    EXPECT_EQ (editor->getModeBox().getParameter().getParameterID(), "mode");
    EXPECT_EQ (editor->getOutputKnob().getTitle(), "Output");
    EXPECT_EQ (editor->getAutoSwitch().getTitle(), "Auto gain");
}

TEST_F (TapeEditorTest, ModeAndQualitySitInTheFooterLeftOfTheFramesChips)
{
    auto& footer = editor->getFooter();
    auto& mode = editor->getModeBox();
    auto& quality = editor->getQualityBox();
    ASSERT_EQ (mode.getParentComponent(), &footer);
    ASSERT_EQ (quality.getParentComponent(), &footer);
    EXPECT_TRUE (mode.isVisible());
    EXPECT_EQ (mode.getWidth(), mode.getIdealWidth());
    EXPECT_EQ (quality.getWidth(), quality.getIdealWidth());

    int chips = 0;
    for (auto* child : footer.getChildren())
        if (dynamic_cast<vorn::ToggleChip*> (child) != nullptr)
        {
            ++chips;
            EXPECT_LE (mode.getRight(), child->getX());
        }
    EXPECT_EQ (chips, 3);
    EXPECT_LE (quality.getRight(), mode.getX());
}

TEST_F (TapeEditorTest, AUserEditOfOutputSwitchesAutoOffInTheSameUndoStep)
{
    auto& knob = editor->getOutputKnob();
    const struct
    {
        const char* edit;
        std::function<void()> perform;
    } edits[] = {
        { "set",
          [&]
          {
              knob.setNormalisedValue (0.7f, false);
          } },
        { "text",
          [&]
          {
              EXPECT_TRUE (knob.applyTextValue ("-3"));
          } },
        { "reset",
          [&]
          {
              knob.resetToDefault();
          } },
        { "wheel",
          [&]
          {
              juce::MouseWheelDetails wheel{};
              wheel.deltaY = vorn::Knob::wheelNotch;
              knob.mouseWheelMove (testsupport::mouseEventOn (knob, { 40.0f, 40.0f }), wheel);
          } },
    };

    for (const auto& e : edits)
    {
        SCOPED_TRACE (e.edit);
        setRealValue (parameter ("output"), 2.0f);
        parameter ("autoGain").setValueNotifyingHost (1.0f);
        processor.undoManager.clearUndoHistory();
        ASSERT_TRUE (autoGainOn());

        e.perform();
        EXPECT_FALSE (autoGainOn());

        // Output and AUTO come back together.
        processor.undoManager.undo();
        EXPECT_TRUE (autoGainOn());
        EXPECT_NEAR (real ("output"), 2.0f, 1.0e-3f);
    }

    // With AUTO off, an edit changes Output alone.
    processor.undoManager.clearUndoHistory();
    knob.setNormalisedValue (0.25f, false);
    EXPECT_FALSE (autoGainOn());
    EXPECT_NEAR (parameter ("output").getValue(), 0.25f, 1.0e-6f);
}

TEST_F (TapeEditorTest, ADragOfOutputSwitchesAutoOffBeforeTheMouseIsReleased)
{
    auto& knob = editor->getOutputKnob();
    ASSERT_TRUE (autoGainOn());
    const juce::Point<float> start (40.0f, 40.0f), moved (40.0f, 10.0f);
    knob.mouseDown (testsupport::mouseEventOn (knob, start));
    knob.mouseDrag (testsupport::mouseEventOn (knob, moved, start));
    EXPECT_FALSE (autoGainOn());
    knob.mouseUp (testsupport::mouseEventOn (knob, moved, start));
    EXPECT_FALSE (autoGainOn());
}

TEST_F (TapeEditorTest, AutomationAndPresetsOfOutputLeaveAutoAlone)
{
    parameter ("output").setValueNotifyingHost (0.8f);
    EXPECT_TRUE (autoGainOn());

    parameter ("output").beginChangeGesture();
    parameter ("output").setValueNotifyingHost (0.3f);
    parameter ("output").endChangeGesture();
    EXPECT_TRUE (autoGainOn());

    const auto& entries = processor.presetManager.getEntries();
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].isFactory)
        {
            processor.presetManager.loadPreset ((int) i);
            EXPECT_TRUE (autoGainOn()) << entries[i].name;
        }
}

TEST_F (TapeEditorTest, TheAutoLampFollowsAutoGain)
{
    auto& lamp = editor->getAutoSwitch();
    EXPECT_EQ (lamp.getSelectedIndex(), 0); // lit: Auto Gain is on by default
    parameter ("autoGain").setValueNotifyingHost (0.0f);
    EXPECT_EQ (lamp.getSelectedIndex(), -1);
    lamp.mouseDown (testsupport::mouseEventOn (lamp, { 5.0f, 5.0f }));
    EXPECT_TRUE (autoGainOn());
}

TEST_F (TapeEditorTest, ChoosingBlackRepaintsThePlatesTheStripAndTheLampAndIsSavedWithTheState)
{
    EXPECT_FALSE (processor.hasStateProperty (vorn::StateIDs::teskaFinish));
    EXPECT_EQ (editor->readFinish(), vorn::teska::Finish::purple);

    const auto menu = editor->getHeader().createSettingsMenu();
    ASSERT_NE (findItem (menu, "Colour", "Purple"), nullptr);
    EXPECT_TRUE (findItem (menu, "Colour", "Purple")->isTicked);
    EXPECT_FALSE (findItem (menu, "Colour", "Black")->isTicked);

    const auto purple = snapshot();
    chooseColour ("Black");
    EXPECT_EQ (editor->readFinish(), vorn::teska::Finish::black);
    EXPECT_EQ ((int) processor.getStateProperty (vorn::StateIDs::teskaFinish), 0);
    EXPECT_EQ (processor.undoManager.canUndo(), false); // the finish is no undo step

    const auto black = snapshot();
    const auto differs = [&] (juce::Rectangle<int> area)
    {
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); y += 2)
            for (int x = area.getX(); x < area.getRight(); x += 2)
                count += purple.getPixelAt (x, y) != black.getPixelAt (x, y) ? 1 : 0;
        return count;
    };
    auto& strip = editor->getOutputStrip();
    EXPECT_GT (differs (editor->getPlates().plate1 + editor->getPlates().getPosition()), 1000);
    EXPECT_GT (differs (strip.getBounds()), 500);
    EXPECT_GT (differs (editor->getAutoSwitch().getBounds() + strip.getPosition()), 10);
    EXPECT_EQ (differs (editor->getDeck().reelBounds (editor->getDeck().getReel (0)) + juce::Point<int> (0, 52)), 0);

    // The finish travels with the plug-in state; a state without it shows purple.
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    {
        tape::TapeProcessor restored;
        restored.setStateInformation (saved.getData(), (int) saved.getSize());
        TapeEditor reopened (restored);
        EXPECT_EQ (reopened.readFinish(), vorn::teska::Finish::black);

        juce::PopupMenu again;
        reopened.addColourMenu (again);
        EXPECT_TRUE (findItem (again, "Colour", "Black")->isTicked);
    }
    {
        // A state saved before any finish was chosen holds none: restoring it shows purple again.
        juce::MemoryBlock withoutFinish;
        {
            tape::TapeProcessor fresh;
            fresh.getStateInformation (withoutFinish);
            ASSERT_FALSE (fresh.hasStateProperty (vorn::StateIDs::teskaFinish));
        }
        processor.setStateInformation (withoutFinish.getData(), (int) withoutFinish.getSize());
        EXPECT_FALSE (processor.hasStateProperty (vorn::StateIDs::teskaFinish));
        EXPECT_EQ (editor->readFinish(), vorn::teska::Finish::purple);
        chooseColour ("Black");
    }

    chooseColour ("Purple");
    EXPECT_EQ (editor->readFinish(), vorn::teska::Finish::purple);
}

TEST_F (TapeEditorTest, AColourChosenAfterTheEditorClosedDoesNothing)
{
    juce::PopupMenu menu;
    editor->addColourMenu (menu);
    const auto* black = findItem (menu, "Colour", "Black");
    ASSERT_NE (black, nullptr);
    const auto action = black->action;
    editor.reset();
    action();
    EXPECT_FALSE (processor.hasStateProperty (vorn::StateIDs::teskaFinish));
}

//==============================================================================
/** The editor's chips and footer boxes, painted at a scale to find where their texts' ink lies. */
class TapeEditorLabels : public TapeEditorTest, public ::testing::WithParamInterface<float>
{
protected:
    /** Runs display frames until the chip's lamp and glow have settled. */
    static void settle (vorn::ToggleChip& chip)
    {
        for (int i = 0; i < 120; ++i)
            chip.advanceFrame (1.0 + i / 60.0);
    }

    /** Where the chip's label leaves ink: the chip painted with its label and without it. */
    static juce::Rectangle<int> labelInk (vorn::ToggleChip& chip, const juce::String& label, float scale)
    {
        chip.setLabel (label);
        const auto withLabel = testsupport::componentImage (chip, scale);
        chip.setLabel ({});
        const auto without = testsupport::componentImage (chip, scale);
        chip.setLabel (label);
        return testsupport::differenceBounds (withLabel, without);
    }

    /** Where the box's caption and value leave ink: the box against a twin of its size without texts. */
    static juce::Rectangle<int> textInk (vorn::ChoiceBox& box, float scale)
    {
        testsupport::ParameterHost blank{ std::make_unique<juce::AudioParameterChoice> (
            juce::ParameterID{ "blank", 1 }, "Blank", juce::StringArray{ "", "" }, 0) };
        vorn::ChoiceBox twin (*dynamic_cast<juce::AudioParameterChoice*> (&blank.at (0)), nullptr, {});
        twin.setBounds (box.getBounds());
        return testsupport::differenceBounds (testsupport::componentImage (box, scale),
                                              testsupport::componentImage (twin, scale));
    }

    /** The chip's or box's outline: its bounds less the half pixel its rim is drawn in. */
    static juce::Rectangle<float> frameOf (juce::Component& c) { return c.getLocalBounds().toFloat().reduced (0.5f); }
};

// Every label keeps two pixels clear of its chip's or box's outline, at either scale.
TEST_P (TapeEditorLabels, EveryChipAndFooterBoxTextSitsInsideItsFrameWithAMargin)
{
    const auto scale = GetParam();
    auto& header = editor->getHeader();
    auto& footer = editor->getFooter();

    std::vector<vorn::ToggleChip*> chips{ &header.getChipA(), &header.getChipB() };
    for (auto* child : footer.getChildren())
        if (auto* chip = dynamic_cast<vorn::ToggleChip*> (child))
            chips.push_back (chip);
    ASSERT_EQ (chips.size(), 5u);

    for (auto* chip : chips)
    {
        // The Match chip also shows the matching gain, at most 24 dB either way.
        juce::StringArray labels{ chip->getLabel() };
        if (chip->getLabel() == "Match")
            labels.addArray ({ "Match +24.0", "Match -24.0", "Match -0.5" });

        for (const auto on : { false, true })
        {
            chip->setOn (on);
            settle (*chip);

            for (const auto& label : labels)
            {
                SCOPED_TRACE (testing::Message() << label << (on ? " on" : " off") << " at " << scale);
                const auto ink = labelInk (*chip, label, scale);
                EXPECT_TRUE (testsupport::inkInsideWithMargin (ink, frameOf (*chip), scale, 2.0f))
                    << "ink " << ink.toString() << " in " << chip->getLocalBounds().toString();
            }
        }
    }

    for (auto* box : { &editor->getModeBox(), &editor->getQualityBox() })
    {
        auto& choice = box->getParameter();
        for (int i = 0; i < choice.choices.size(); ++i)
        {
            SCOPED_TRACE (testing::Message() << choice.choices[i] << " at " << scale);
            setRealValue (choice, (float) i);
            ASSERT_EQ (box->getIndex(), i);
            const auto ink = textInk (*box, scale);
            EXPECT_TRUE (testsupport::inkInsideWithMargin (ink, frameOf (*box), scale, 2.0f))
                << "ink " << ink.toString() << " in " << box->getLocalBounds().toString();
        }
    }
}

// Every knob's value text, at the ends of its range and at its default, keeps two pixels clear of its value
// well, at either scale.
TEST_P (TapeEditorLabels, EveryKnobValueSitsInsideItsWellWithAMargin)
{
    const auto scale = GetParam();
    const char* plateIds[] = { "input",   "asymmetry", "headBump", "hfLoss", "emphasis", "wow",
                               "flutter", "drift",     "rate",     "spread", "hiss",     "mix" };
    std::vector<std::pair<vorn::Knob*, const char*>> knobs{ { &editor->getOutputKnob(), "output" } };
    for (int i = 0; i < 12; ++i)
        knobs.emplace_back (&editor->getPlates().getKnob (i), plateIds[i]);

    for (auto& [knob, id] : knobs)
    {
        auto& parameter = this->parameter (id);
        const auto& range = parameter.getNormalisableRange();

        for (const auto real : { range.start, range.end, range.convertFrom0to1 (parameter.getDefaultValue()) })
        {
            setRealValue (parameter, real);
            SCOPED_TRACE (testing::Message() << knob->getValueText() << " at " << scale);
            const auto withText = testsupport::componentImage (*knob, scale);
            knob->valueText = []
            {
                return juce::String (" ");
            };
            const auto without = testsupport::componentImage (*knob, scale);
            knob->valueText = nullptr;

            const auto ink = testsupport::differenceBounds (withText, without);
            EXPECT_TRUE (testsupport::inkInsideWithMargin (ink, knob->getValueArea().toFloat(), scale, 2.0f))
                << "ink " << ink.toString() << " in " << knob->getValueArea().toString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Scales, TapeEditorLabels, ::testing::Values (1.0f, 2.0f),
                          [] (const auto& each) { return each.param == 1.0f ? "Scale1" : "Scale2"; });

//==============================================================================
/** How much of the ink colour the area holds over the background: each pixel counts with its share of the way
    from the background to the ink, so a text's total is the area of its glyphs wherever they are drawn. */
double inkCoverage (const juce::Image& image, juce::Rectangle<int> area, juce::Colour ink, juce::Colour background)
{
    const double dr = ink.getRed() - background.getRed(), dg = ink.getGreen() - background.getGreen(),
                 db = ink.getBlue() - background.getBlue();
    const auto length = dr * dr + dg * dg + db * db;
    double total = 0.0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            const auto share = ((p.getRed() - background.getRed()) * dr + (p.getGreen() - background.getGreen()) * dg
                                + (p.getBlue() - background.getBlue()) * db)
                               / length;
            total += juce::jlimit (0.0, 1.0, share);
        }
    return total;
}

/** Every control of the component's tree that carries a help text. */
void collectHelpCarriers (juce::Component& c, std::vector<juce::Component*>& found)
{
    if (c.getProperties().contains (vorn::helpTextProperty))
        found.push_back (&c);
    for (auto* child : c.getChildren())
        collectHelpCarriers (*child, found);
}

/** The content's picture around the footer's help line: the footer, and the help panel when the text rises above
    it. The help area in the picture's coordinates goes to `area`. */
juce::Image helpPicture (TapeEditor& editor, const vorn::FooterBar::HelpLine& line, juce::Rectangle<int>& area)
{
    auto& footer = editor.getFooter();
    const auto shown = footer.getBounds().withTop (footer.getY() + juce::jmin (line.area.getY(), 0) - 2);
    area = line.area.translated (footer.getX() - shown.getX(), footer.getY() - shown.getY());
    return editor.getContent().createComponentSnapshot (shown, true, 1.0f);
}

// The footer shows each of the product's help texts whole, at least in the footer's two-line size: no ink past the
// help area, and as much ink inside it as the whole text leaves when written out on one line in the same font (a
// text cut short leaves less).
TEST_F (TapeEditorTest, TheFooterShowsEveryHelpTextWhole)
{
    auto& footer = editor->getFooter();
    std::vector<juce::Component*> controls;
    collectHelpCarriers (editor->getContent(), controls);
    ASSERT_GE (controls.size(), 30u);

    for (auto* control : controls)
    {
        const auto help = control->getProperties()[vorn::helpTextProperty].toString();
        SCOPED_TRACE (help);
        footer.mouseEnter (testsupport::mouseEventOn (*control, { 1.0f, 1.0f }));
        const auto line = footer.getHelpLine();
        ASSERT_TRUE (line.isDrawn());
        ASSERT_EQ (line.text, help);
        EXPECT_GE (line.font.getHeight(), 11.0f);

        juce::Rectangle<int> area;
        const auto image = helpPicture (*editor, line, area);
        const auto background = image.getPixelAt (area.getX() - 6, area.getBottom() - 6);
        const auto ink = background.overlaidWith (line.colour);

        // As painted: no ink past the area, and the whole text's worth of it inside.
        EXPECT_LT (inkCoverage (image, { area.getRight(), area.getY(), 5, area.getHeight() }, ink, background), 1.0);

        juce::Image whole (juce::Image::ARGB, 2000, 40, true);
        {
            juce::Graphics g (whole);
            g.fillAll (background);
            g.setColour (line.colour);
            g.setFont (line.font);
            vorn::drawTextLine (g, help, 4, 26, juce::Justification::left);
        }
        const auto expected = inkCoverage (whole, whole.getBounds(), ink, background);
        EXPECT_NEAR (inkCoverage (image, area, ink, background), expected, 0.04 * expected);
    }
}

/** The rows of the window's picture that hold the help text's glyphs, where the help is drawn in `textColour`: a
    row counts when a pixel of it stands at least half-way from the background towards the text's colour. */
std::vector<int> helpRows (const juce::Image& window, juce::Rectangle<int> columns, juce::Colour background,
                           juce::Colour text)
{
    const auto distance = [] (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen())
               + std::abs (a.getBlue() - b.getBlue());
    };
    std::vector<int> rows;
    for (int y = columns.getY(); y < columns.getBottom(); ++y)
        for (int x = columns.getX(); x < columns.getRight(); ++x)
            if (distance (window.getPixelAt (x, y), text) * 2 < distance (background, text))
            {
                rows.push_back (y);
                break;
            }
    return rows;
}

/** The tops of the bands of consecutive rows. */
std::vector<int> bandTops (const std::vector<int>& rows)
{
    std::vector<int> tops;
    for (size_t i = 0; i < rows.size(); ++i)
        if (i == 0 || rows[i] > rows[i - 1] + 1)
            tops.push_back (rows[i]);
    return tops;
}

class TapeEditorLongHelp : public TapeEditorTest, public ::testing::WithParamInterface<float>
{
};

// The four long help texts (Mode, Tape speed, Tape type, Emphasis) read at the footer's two-line size at every scale:
// their lines stand a two-line text's line pitch apart, and their last line keeps the clear space above the window's
// bottom that a two-line text's last line keeps.
TEST_P (TapeEditorLongHelp, ReadsAtTheTwoLineSizeWithTheTwoLineTextsBottomMargin)
{
    const auto scale = GetParam();
    auto& footer = editor->getFooter();
    auto& plates = editor->getPlates();
    editor->setInterfaceScale (scale);
    const auto s = (float) editor->getWidth() / 820.0f;

    const auto measure = [&] (juce::Component& control)
    {
        footer.mouseEnter (testsupport::mouseEventOn (control, { 1.0f, 1.0f }));
        const auto image = snapshot();
        const auto line = footer.getHelpLine();
        // The help area as the window shows it.
        const auto area =
            (line.area.translated (footer.getX(), footer.getY()).toFloat() * s).getSmallestIntegerContainer();
        const auto columns = area.withWidth (juce::roundToInt (150.0f * s)).withBottom (image.getHeight());
        const auto background = image.getPixelAt (juce::roundToInt (8.0f * s), image.getHeight() - 3);
        return helpRows (image, columns, background, background.overlaidWith (line.colour));
    };

    // Drift's text takes two lines: the reference.
    const auto twoLines = measure (plates.getKnob (7));
    const auto twoTops = bandTops (twoLines);
    ASSERT_EQ (twoTops.size(), 2u);
    const auto pitch = twoTops[1] - twoTops[0];
    const auto bottomMargin = editor->getHeight() - 1 - twoLines.back();
    EXPECT_GE ((float) pitch, 10.5f * s) << "two lines of the 11 px font";

    for (auto* control : std::initializer_list<juce::Component*>{ &editor->getModeBox(), &plates.getSpeedSwitch(),
                                                                  &plates.getTypeSwitch(), &plates.getKnob (4) })
    {
        SCOPED_TRACE (control->getTitle());
        const auto rows = measure (*control);
        const auto tops = bandTops (rows);
        ASSERT_GE (tops.size(), 3u);

        for (size_t i = 1; i < tops.size(); ++i)
            EXPECT_NEAR (tops[i] - tops[i - 1], pitch, 1.0f + s) << "line " << i;

        EXPECT_NEAR (editor->getHeight() - 1 - rows.back(), bottomMargin, 1.0f + s);
        EXPECT_GE ((float) (editor->getHeight() - 1 - rows.back()), 2.0f * s) << "clear of the window's last rows";
    }
}

INSTANTIATE_TEST_SUITE_P (Scales, TapeEditorLongHelp, ::testing::Values (0.75f, 1.0f, 2.0f),
                          [] (const auto& each) {
                              return each.param == 0.75f ? "Scale75" : each.param == 1.0f ? "Scale100" : "Scale200";
                          });

} // namespace

namespace
{

// Twenty-five editors opened one after another at mixed sizes and pixel densities, each painted and closed: once the
// last has closed, the shared image stores keep no more than the pictures the last one showed, so a host that once
// showed the window large does not keep those pictures until it quits.
TEST (TapeEditorStores, AfterTheLastEditorClosesTheStoresKeepOnlyWhatItShowedLast)
{
    testsupport::ScopedSkinState skinState;
    testsupport::TemporaryPresetPlatform presets;
    tape::TapeProcessor processor;
    const float scales[] = { 0.75f, 1.0f, 1.25f, 1.5f, 2.0f };
    const auto showAndClose = [&processor] (float scale, float density)
    {
        auto editor = std::make_unique<TapeEditor> (processor);
        editor->setInterfaceScale (scale);
        editor->createComponentSnapshot (editor->getLocalBounds(), true, density);
    };

    // What one editor at the last size and density takes.
    vorn::teska::EditorImageStores::getInstance()->clear();
    showAndClose (1.25f, 2.0f);
    const auto oneEditor = vorn::teska::EditorImageStores::getInstance()->bytes();
    ASSERT_GT (oneEditor, 0);

    vorn::teska::EditorImageStores::getInstance()->clear();
    for (int i = 0; i < 24; ++i)
        showAndClose (scales[(size_t) i % std::size (scales)], i % 2 == 0 ? 1.0f : 2.0f);
    showAndClose (1.25f, 2.0f);

    EXPECT_LE (vorn::teska::EditorImageStores::getInstance()->bytes(), oneEditor + oneEditor / 10)
        << "one editor's pictures take " << oneEditor / 1024 << " kB";

    vorn::teska::EditorImageStores::getInstance()->clear();
}

} // namespace

namespace
{

/** The editor in a window of its own that has the keyboard, worked with keys as the window's peer receives them. */
class TapeEditorKeyboard : public TapeEditorTest
{
protected:
    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "keyboard focus needs an X display";

        editor->addToDesktop (0);
        editor->setVisible (true);
        editor->toFront (true);
        ASSERT_TRUE (waitFor ([this] { return editor->getPeer() != nullptr && editor->getPeer()->isFocused(); }))
            << "the window never got the keyboard";
    }

    void TearDown() override
    {
        if (editor != nullptr && editor->isOnDesktop())
            editor->removeFromDesktop();
    }

    static bool waitFor (const std::function<bool()>& done)
    {
        for (int i = 0; i < 300 && ! done(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        return done();
    }

    bool press (int keyCode, int modifiers = 0)
    {
        return editor->getPeer()->handleKeyPress (juce::KeyPress (keyCode, juce::ModifierKeys (modifiers), 0));
    }

    /** What has the focus, by its accessible title; empty for nothing. */
    static juce::String focused()
    {
        auto* c = juce::Component::getCurrentlyFocusedComponent();
        return c != nullptr ? c->getTitle() : juce::String();
    }

    /** A press and release of the left button at a point of the editor, as the window's peer receives it. */
    void click (juce::Point<float> at)
    {
        auto* peer = editor->getPeer();
        const auto now = juce::Time::currentTimeMillis();
        const auto mouse = juce::MouseInputSource::InputSourceType::mouse;
        peer->handleMouseEvent (mouse, at, juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, now);
        peer->handleMouseEvent (mouse, at, juce::ModifierKeys(), 0.0f, 0.0f, now + 20);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    /** Every control in the order Tab reaches it: the header left to right, the first plate's switches, the
        knobs of both plates row by row, the strip's knob and lamp, and the footer left to right. */
    const juce::StringArray readingOrder{ "Previous preset",
                                          "Presets",
                                          "Next preset",
                                          "Save",
                                          "Undo",
                                          "Redo",
                                          "A",
                                          "B",
                                          "Copy A to B (or B to A)",
                                          "Settings",
                                          "Tape speed",
                                          "Tape type",
                                          "Input",
                                          "Asym",
                                          "Bump",
                                          "HF Loss",
                                          "Emphasis",
                                          "Wow",
                                          "Flutter",
                                          "Drift",
                                          "Rate",
                                          "Spread",
                                          "Hiss",
                                          "Mix",
                                          "Output",
                                          "Auto gain",
                                          "Quality",
                                          "Mode",
                                          "Match",
                                          "Delta",
                                          "Bypass" };
};

TEST_F (TapeEditorKeyboard, OpeningAndClickingFocusNothingTabFromNothingFocusesTheFirstControlShiftTabTheLast)
{
    EXPECT_EQ (focused(), "");
    EXPECT_FALSE (press (juce::KeyPress::upKey)) << "with nothing focused, an arrow does nothing";

    // A click on a knob's dial and on the deck leaves the focus where it was: nowhere.
    auto& inputKnob = editor->getPlates().getKnob (0);
    click (editor->getLocalArea (&inputKnob, inputKnob.getLocalBounds()).getCentre().toFloat());
    click ({ 360.0f, 120.0f });
    EXPECT_EQ (focused(), "");

    EXPECT_TRUE (press (juce::KeyPress::tabKey));
    EXPECT_EQ (focused(), readingOrder[0]);

    editor->getContent().unfocusAllComponents();
    EXPECT_TRUE (press (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (focused(), readingOrder[readingOrder.size() - 1]);
}

TEST_F (TapeEditorKeyboard, TabReachesEveryControlInReadingOrderAndShiftTabGoesBack)
{
    juce::StringArray reached;
    for (int i = 0; i < readingOrder.size(); ++i)
    {
        press (juce::KeyPress::tabKey);
        reached.add (focused());
    }
    EXPECT_EQ (reached.joinIntoString (", "), readingOrder.joinIntoString (", "));

    press (juce::KeyPress::tabKey);
    EXPECT_EQ (focused(), readingOrder[0]) << "Tab wraps round";

    juce::StringArray back;
    for (int i = 0; i < 3; ++i)
    {
        press (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier);
        back.add (focused());
    }
    EXPECT_EQ (back, juce::StringArray ({ "Bypass", "Delta", "Match" }));
}

TEST_F (TapeEditorKeyboard, TheArrowsActOnTheControlTabReached)
{
    // Tab to the Input knob: Up raises it one step, as the knob's keys do.
    while (focused() != "Input")
        ASSERT_TRUE (press (juce::KeyPress::tabKey));
    const auto input = parameter ("input").getValue();
    EXPECT_TRUE (press (juce::KeyPress::upKey));
    EXPECT_NEAR (parameter ("input").getValue(), input + 0.02f, 1.0e-5f);

    // Back to the tape type switch: Right moves it from Warm to Crushed.
    press (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier);
    ASSERT_EQ (focused(), "Tape type");
    ASSERT_FLOAT_EQ (real ("tapeType"), 1.0f);
    EXPECT_TRUE (press (juce::KeyPress::rightKey));
    EXPECT_FLOAT_EQ (real ("tapeType"), 2.0f);

    // The footer's Bypass chip, last of all: Return turns it on.
    editor->getContent().unfocusAllComponents();
    press (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier);
    ASSERT_EQ (focused(), "Bypass");
    EXPECT_TRUE (press (juce::KeyPress::returnKey));
    EXPECT_GE (parameter ("bypass").getValue(), 0.5f);
}

// Every control that Tab reaches shows it: its picture with the focus differs from its picture without by a ring's
// worth of pixels, inside the control's own bounds.
TEST_F (TapeEditorKeyboard, EveryControlTabReachesShowsItsFocusRing)
{
    for (int i = 0; i < readingOrder.size(); ++i)
    {
        press (juce::KeyPress::tabKey);
        auto* control = juce::Component::getCurrentlyFocusedComponent();
        ASSERT_NE (control, nullptr);
        SCOPED_TRACE (control->getTitle());

        const auto focusedPicture = control->createComponentSnapshot (control->getLocalBounds(), true, 2.0f);
        control->giveAwayKeyboardFocus();
        const auto unfocusedPicture = control->createComponentSnapshot (control->getLocalBounds(), true, 2.0f);
        control->grabKeyboardFocus();

        // A ring round the smallest control, at twice the size, is well over a hundred pixels.
        EXPECT_GE (testsupport::pixelsApart (focusedPicture, unfocusedPicture, 24), 100);
    }
}

// A value typed into a knob's field and left with Return or Escape leaves the focus on that knob, where Tab and the
// arrows go on; a field closed by a click elsewhere leaves the focus nowhere, as a click always does.
TEST_F (TapeEditorKeyboard, AValueFieldLeftWithReturnOrEscapeHandsTheFocusBackToItsKnob)
{
    auto& mix = editor->getPlates().getKnob (11);

    for (const auto key : { juce::KeyPress::returnKey, juce::KeyPress::escapeKey })
    {
        SCOPED_TRACE (key);
        editor->getContent().unfocusAllComponents();
        mix.showTextEntry(); // as a double-click opens it
        ASSERT_NE (mix.getTextEntry(), nullptr);
        ASSERT_TRUE (mix.getTextEntry()->hasKeyboardFocus (false));
        mix.getTextEntry()->setText ("40", false);
        press (key);
        ASSERT_TRUE (waitFor ([&] { return mix.getTextEntry() == nullptr; }));
        EXPECT_EQ (focused(), "Mix");
    }
    EXPECT_NEAR (real ("mix"), 40.0f, 0.5f) << "Return applied the value, Escape left it";

    // Opened from the keyboard, closed by a click on the deck: nothing keeps the focus.
    press (juce::KeyPress::returnKey);
    ASSERT_NE (mix.getTextEntry(), nullptr);
    click ({ 360.0f, 120.0f });
    ASSERT_TRUE (waitFor ([&] { return mix.getTextEntry() == nullptr; }));
    EXPECT_EQ (focused(), "");
}

// The preset browser opened with a click and closed by a click on the deck leaves the focus nowhere, as clicks do.
TEST_F (TapeEditorKeyboard, ThePresetBrowserOpenedAndClosedByClicksLeavesTheFocusNowhere)
{
    auto& field = editor->getHeader().getPresetField();
    click (editor->getLocalArea (&field, field.getLocalBounds()).getCentre().toFloat());
    ASSERT_NE (editor->getHeader().getPresetBrowser(), nullptr);
    EXPECT_EQ (focused(), "Search presets");

    click ({ 360.0f, 540.0f });
    ASSERT_TRUE (waitFor ([this] { return editor->getHeader().getPresetBrowser() == nullptr; }));
    EXPECT_EQ (focused(), "");
}

//==============================================================================
/** The editor as a host shows it: in a native window of its own inside a host's window, with every paint that
    reaches the plug-in's window counted. */
class TapeEditorInAHostWindow : public ::testing::Test
{
protected:
    struct CountingWindow : juce::Component
    {
        void paintOverChildren (juce::Graphics&) override { ++paints; }
        int paints = 0;
    };

    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "a window needs an X display";

        processor.prepareToPlay (48000.0, 512);
        host.setBounds (40, 40, 820, 620);
        host.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        host.setVisible (true);

        window.setBounds (0, 0, 820, 620);
        window.addAndMakeVisible (*editor);
        window.addToDesktop (0, host.getWindowHandle());
        window.setVisible (true);
        run (500);
    }

    void TearDown() override
    {
        if (window.isOnDesktop())
            window.removeFromDesktop();
        if (host.isOnDesktop())
            host.removeFromDesktop();
        processor.releaseResources();
    }

    static void run (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

    /** Runs the loop for a second with `whileRunning` called every 20 ms; the paints the window got meanwhile. */
    int paintsOverASecond (const std::function<void()>& whileRunning = {})
    {
        window.paints = 0;
        const auto start = juce::Time::getMillisecondCounter();
        while (juce::Time::getMillisecondCounter() - start < 1000)
        {
            if (whileRunning)
                whileRunning();
            run (20);
        }
        return window.paints;
    }

    /** A block of a tone at half of full scale, as the host plays it. */
    void playABlock()
    {
        juce::AudioBuffer<float> buffer (2, 512);
        for (int i = 0; i < 512; ++i)
            buffer.setSample (0, i, 0.5f * std::sin (0.05f * (float) (phase + i))),
                buffer.setSample (1, i, buffer.getSample (0, i));
        phase += 512;
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }

    testsupport::ScopedSkinState skinState;
    testsupport::TemporaryPresetPlatform presets;
    tape::TapeProcessor processor;
    std::unique_ptr<TapeEditor> editor = std::make_unique<TapeEditor> (processor);
    juce::Component host;
    CountingWindow window;
    int phase = 0;
};

// Once the meters have fallen and the reels have stopped, a second of silence repaints nothing at all.
TEST_F (TapeEditorInAHostWindow, ASecondOfSilencePaintsNothingOnceTheMetersHaveFallen)
{
    ASSERT_GT (window.paints, 0) << "the window never painted";

    // A moment of sound: the bars jump and fall, the hold lines wait and follow, the reels run and coast to a stop.
    paintsOverASecond ([this] { playABlock(); });
    EXPECT_GT (paintsOverASecond(), 0) << "the falling meters and the slowing reels are drawn";
    run (5000);

    EXPECT_EQ (paintsOverASecond(), 0);
}

// While the host hides the window (as Ardour hides a closed plug-in window), nothing paints and the widgets take no
// display frames, even with sound playing; shown again, they pick up.
TEST_F (TapeEditorInAHostWindow, AHiddenWindowPaintsNothingAndTakesNoFrames)
{
    host.setVisible (false);
    run (500);

    EXPECT_EQ (paintsOverASecond ([this] { playABlock(); }), 0);

    // The strip drains the meter once per frame: with no frames, all of that second's sound is still in it.
    const auto undrained = processor.outputMeter.drain (0);
    EXPECT_GT (undrained.sampleCount, 20 * 512) << "the meter was drained: the strip took frames";

    host.setVisible (true);
    run (500);
    EXPECT_GT (paintsOverASecond ([this] { playABlock(); }), 0) << "shown again, the meters move";
}

} // namespace
