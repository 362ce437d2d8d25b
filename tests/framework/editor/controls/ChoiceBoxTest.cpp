/*
 * Tests ChoiceBox bound to the test product's choice parameters. It checks that the box follows
 * the parameter. It checks that each edit, by arrow key, wheel, menu or accessibility value,
 * becomes exactly one gesture and one undo step in the undo manager it was given. It also covers
 * drawing when hovered or disabled, the box's ideal width, and a disabled box ignoring input. The
 * fixture counts gestures on the processor and reads quality back as an index, and the on-screen
 * subclass puts the box on the desktop so that its menu can really open.
 */
#include "framework/editor/controls/ChoiceBox.h"

#include "framework/editor/look/Fonts.h"
#include "framework/editor/look/LabelCase.h"
#include "support/MouseEvents.h"
#include "support/ParameterProbe.h"
#include "support/ScopedSkinState.h"
#include "support/TemporaryPresetPlatform.h"
#include "support/TestProduct.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>

namespace
{

/** A wheel turn with the given deltas. */
juce::MouseWheelDetails wheelTurn (float deltaX, float deltaY)
{
    // Value-initialised, so the fields not set here are zero or false rather than indeterminate.
    juce::MouseWheelDetails wheel{};
    wheel.deltaX = deltaX;
    wheel.deltaY = deltaY;
    return wheel;
}

juce::AudioParameterChoice& choiceParameter (vorn::VornProcessor& processor, const juce::String& id)
{
    // Only ids of choice parameters may be passed, because the result of the cast is used as a
    // reference.
    return *dynamic_cast<juce::AudioParameterChoice*> (processor.valueTreeState.getParameter (id));
}

/** A box on the test product's Quality choice ("Draft", "Low", "Normal", "High", "Best"), with its undo history. */
class ChoiceBoxTest : public ::testing::Test
{
protected:
    ChoiceBoxTest()
    {
        box.setBounds (0, 0, 120, 28);
        // History is cleared after everything is built, so that the undo test ends with nothing
        // left to undo but the box's own edits.
        processor.undoManager.clearUndoHistory();
    }

    // The real value of quality is its choice index, so the cast gives 0 for Draft up to 4 for
    // Best.
    int quality() { return (int) testing_support::realValue (processor.valueTreeState, "quality"); }
    void setQuality (int index) { testing_support::setRealValue (processor.valueTreeState, "quality", (float) index); }

    // Members are built in order and destroyed in reverse, so the platform is in place before the
    // processor, and the box goes before the parameter it is bound to.
    testsupport::TemporaryPresetPlatform platform{ testing_support::TestProduct::productWord };
    testing_support::TestProduct processor;
    testing_support::GestureCounter gestures{ processor };
    // An empty label makes the box take the parameter's name as its title.
    vorn::ChoiceBox box{ choiceParameter (processor, "quality"), &processor.undoManager, {} };
};

TEST_F (ChoiceBoxTest, FollowsTheParameterAndTakesItsNameAsTitle)
{
    // Normal, index 2, is where the parameter starts.
    EXPECT_EQ (box.getIndex(), 2);
    setQuality (4);
    EXPECT_EQ (box.getIndex(), 4);
    EXPECT_EQ (box.getTitle(), "Quality");
    EXPECT_TRUE (box.getWantsKeyboardFocus());
    EXPECT_FALSE (box.getMouseClickGrabsKeyboardFocus());

    // A null undo manager is accepted, and the given label replaces the parameter name as the
    // title.
    vorn::ChoiceBox labelled (choiceParameter (processor, "mode"), nullptr, "Engine");
    EXPECT_EQ (labelled.getTitle(), "Engine");
}

TEST_F (ChoiceBoxTest, BuiltOffTheMessageThreadItOpensShowingTheChoice)
{
    setQuality (4);

    // A VST 3 host builds the editor on its own thread before the messages move there.
    std::unique_ptr<vorn::ChoiceBox> built;
    // The box is built on a plain thread, so the constructor must read the current choice without
    // the message thread and must start no gesture.
    std::thread host (
        [&]
        {
            built = std::make_unique<vorn::ChoiceBox> (choiceParameter (processor, "quality"), &processor.undoManager,
                                                       juce::String());
        });
    host.join();

    EXPECT_EQ (built->getIndex(), 4);
    EXPECT_EQ (gestures.total(), 0);
}

TEST_F (ChoiceBoxTest, ArrowKeysStepOneChoiceAndAreConsumedAtTheEnds)
{
    const struct
    {
        int start;
        int keyCode;
        int expected;
        bool consumed;
    } cases[] = {
        { 0, juce::KeyPress::upKey, 0, true },
        { 4, juce::KeyPress::downKey, 4, true },
        { 2, juce::KeyPress::upKey, 1, true },
        { 2, juce::KeyPress::downKey, 3, true },
        { 2, juce::KeyPress::leftKey, 2, false },
        { 2, juce::KeyPress::rightKey, 2, false },
        { 2, 'a', 2, false },
        { 2, juce::KeyPress::spaceKey, 2, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "start " << c.start << " key " << c.keyCode);
        setQuality (c.start);
        const auto before = gestures.total();

        // Up moves towards index 0 and Down towards the last index. At either end the key is still
        // consumed but nothing changes. Left, Right, letters and Space are not consumed.
        EXPECT_EQ (box.keyPressed (juce::KeyPress (c.keyCode)), c.consumed);
        EXPECT_EQ (quality(), c.expected);
        EXPECT_EQ (box.getIndex(), c.expected);
        // A gesture is counted only when the index actually moved, so the two end cases add none.
        EXPECT_EQ (gestures.total() - before, c.expected != c.start ? 1 : 0);
    }
}

TEST_F (ChoiceBoxTest, EachWheelEventMovesExactlyOneChoice)
{
    const struct
    {
        const char* name;
        int start;
        float deltaX, deltaY;
        int expected;
    } cases[] = {
        { "notch up", 2, 0.0f, 0.195f, 1 },          { "notch down", 2, 0.0f, -0.195f, 3 },
        { "big flick up", 3, 0.0f, 40.0f, 2 },       { "big flick down", 1, 0.0f, -25.0f, 2 },
        { "purely horizontal", 2, 0.5f, 0.0f, 3 },   { "purely horizontal, other way", 2, -0.5f, 0.0f, 3 },
        { "zero delta", 1, 0.0f, 0.0f, 2 },          { "up at the first", 0, 0.0f, 0.195f, 0 },
        { "down at the last", 4, 0.0f, -0.195f, 4 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setQuality (c.start);
        // Only the sign of deltaY picks the way. A positive value moves to the lower index;
        // anything else, including zero or a purely horizontal turn, moves to the higher one.
        // Either way the move is exactly one step, and at an end nothing moves.
        box.mouseWheelMove (testsupport::mouseEventOn (box, { 60.0f, 14.0f }), wheelTurn (c.deltaX, c.deltaY));
        EXPECT_EQ (quality(), c.expected);
    }
}

TEST_F (ChoiceBoxTest, EveryEditIsOneGestureAndOneUndoStep)
{
    // Value is built on the box so that the accessibility edit can set a choice by name without
    // going through a handler.
    vorn::ChoiceBox::Value value (box);
    const std::pair<const char*, std::function<void()>> edits[] = {
        { "key",
          [this]
          {
              box.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
          } },
        { "wheel",
          [this]
          {
              box.mouseWheelMove (testsupport::mouseEventOn (box, {}), wheelTurn (0.0f, -0.195f));
          } },
        { "menu",
          [this]
          {
              // Menu ids are the index plus one, so id 1 picks Draft.
              box.menuResultChosen (1);
          } },
        { "accessibility",
          [&value]
          {
              // "bEST" must match Best whatever its case.
              value.setValueAsString ("bEST");
          } },
    };

    std::vector<int> before;

    for (const auto& [name, edit] : edits)
    {
        SCOPED_TRACE (name);
        // Each edit records the value before it, so undoing in reverse must walk back through
        // every earlier value.
        before.push_back (quality());
        const auto gesturesBefore = gestures.total();
        edit();
        EXPECT_EQ (gestures.total(), gesturesBefore + 1);
        EXPECT_NE (quality(), before.back());
    }

    // Each undo must land both the parameter and the box on the index saved before that edit,
    // which shows that one edit made one undo step.
    for (auto it = before.rbegin(); it != before.rend(); ++it)
    {
        ASSERT_TRUE (processor.undoManager.undo());
        EXPECT_EQ (quality(), *it);
        EXPECT_EQ (box.getIndex(), *it);
    }

    // After four undos nothing is left, so no edit was split into extra steps.
    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST_F (ChoiceBoxTest, TheMenuListsEveryChoiceAndPickingTheCurrentOneWritesNothing)
{
    setQuality (3);
    auto menu = box.createMenu();
    juce::StringArray texts;
    juce::PopupMenu::MenuItemIterator items (menu);
    int ticked = -1;

    while (items.next())
    {
        const auto& item = items.getItem();
        // Ids run from 1 because id 0 is what a dismissed menu returns.
        EXPECT_EQ (item.itemID, texts.size() + 1);
        EXPECT_TRUE (item.isEnabled);
        if (item.isTicked)
            ticked = item.itemID;
        texts.add (item.text);
    }

    EXPECT_EQ (texts, (juce::StringArray{ "Draft", "Low", "Normal", "High", "Best" }));
    // High, index 3, is ticked as id 4.
    EXPECT_EQ (ticked, 4);

    const auto before = gestures.total();
    // Id 4 is the current choice and 0 is a dismissed menu; neither writes anything or adds to the
    // undo history.
    box.menuResultChosen (4);
    box.menuResultChosen (0);
    EXPECT_EQ (gestures.total(), before) << "the current choice and a dismissed menu write nothing";
    EXPECT_FALSE (processor.undoManager.canUndo());
    EXPECT_EQ (quality(), 3);

    // Id 2 picks index 1, Low, as one gesture.
    box.menuResultChosen (2);
    EXPECT_EQ (quality(), 1);
    EXPECT_EQ (gestures.total(), before + 1);
}

TEST_F (ChoiceBoxTest, AccessibilityReadsTheChoiceAndSetsItByNameInAnyCase)
{
    vorn::ChoiceBox mode (choiceParameter (processor, "mode"), &processor.undoManager, "Mode");
    const auto handler = mode.createAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::comboBox);
    EXPECT_TRUE (handler->getActions().contains (juce::AccessibilityActionType::showMenu));

    auto* value = handler->getValueInterface();
    ASSERT_NE (value, nullptr);
    EXPECT_FALSE (value->isReadOnly());
    EXPECT_EQ (value->getCurrentValueAsString(), "Warm");

    const auto before = gestures.total();
    // "hOT" finds Hot at index 2 regardless of case, as one gesture.
    value->setValueAsString ("hOT");
    EXPECT_EQ (mode.getIndex(), 2);
    EXPECT_EQ (value->getCurrentValueAsString(), "Hot");
    EXPECT_EQ (gestures.total(), before + 1);

    // A name that is not among the choices, and an empty string, are both ignored: the index stays
    // 2 and no gesture is added.
    value->setValueAsString ("Classic");
    value->setValueAsString ("");
    EXPECT_EQ (mode.getIndex(), 2);
    EXPECT_EQ (gestures.total(), before + 1);
}

/** Records the wheel events that reach it. */
struct WheelCatcher : juce::Component
{
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheels; }
    int wheels = 0;
};

TEST_F (ChoiceBoxTest, ADisabledBoxIgnoresInputAndPassesTheWheelOn)
{
    // The box sits in a component that counts wheel events, to see whether the disabled box hands
    // the wheel on to its parent.
    WheelCatcher parent;
    parent.addAndMakeVisible (box);
    box.setEnabled (false);
    const auto before = gestures.total();

    EXPECT_FALSE (box.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_FALSE (box.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    box.mouseDown (testsupport::mouseEventOn (box, { 10.0f, 10.0f }));
    box.mouseWheelMove (testsupport::mouseEventOn (box, { 10.0f, 10.0f }), wheelTurn (0.0f, -0.195f));
    box.mouseEnter (testsupport::mouseEventOn (box, { 10.0f, 10.0f }));

    // No menu was open to dismiss, so the mouse down on the disabled box opened none.
    EXPECT_EQ (juce::PopupMenu::dismissAllActiveMenus(), false);
    // Exactly one wheel event reached the parent: the one the box passed on.
    EXPECT_EQ (parent.wheels, 1);
    EXPECT_EQ (gestures.total(), before);
    EXPECT_EQ (quality(), 2);
    // mouseEnter on a disabled box does not set hover.
    EXPECT_FALSE (box.isHovered());
    parent.removeChildComponent (&box);
}

TEST_F (ChoiceBoxTest, HoverFollowsTheMouseAndEndsWhenDisabled)
{
    box.mouseEnter (testsupport::mouseEventOn (box, { 10.0f, 10.0f }));
    EXPECT_TRUE (box.isHovered());
    box.mouseExit (testsupport::mouseEventOn (box, { 10.0f, 10.0f }));
    EXPECT_FALSE (box.isHovered());

    box.mouseEnter (testsupport::mouseEventOn (box, { 10.0f, 10.0f }));
    box.setEnabled (false);
    // Disabling a hovered box clears hover at once, without waiting for a mouse exit.
    EXPECT_FALSE (box.isHovered());
}

TEST_F (ChoiceBoxTest, ADisabledBoxDrawsAtFortyPercentOpacity)
{
    testsupport::ScopedSkinState skinState;
    vorn::Accent accent;
    // The teska skin gives the sampled fill a known palette, and skinState restores the skin
    // afterwards.
    vorn::applySkin (vorn::Skin::teska, accent);

    // Left of the content, inside the face: only the box's fill covers it.
    const auto alphaAt = [this]
    {
        const auto image = box.createComponentSnapshot (box.getLocalBounds(), true, 1.0f);
        // Pixel 4,14 lies left of the content and halfway down the 28 px box, where only the fill
        // paints.
        return image.getPixelAt (4, 14).getFloatAlpha();
    };

    const auto enabled = alphaAt();
    box.setEnabled (false);
    const auto disabled = alphaAt();

    ASSERT_GT (enabled, 0.5f);
    // Disabled alpha divided by enabled alpha must be 0.4 within 0.02.
    EXPECT_NEAR (disabled / enabled, 0.4f, 0.02f);
}

TEST_F (ChoiceBoxTest, TheFaceLightsUpWhileHovered)
{
    testsupport::ScopedSkinState skinState;
    vorn::Accent accent;

    for (const auto skin : { vorn::Skin::teska, vorn::Skin::studio })
    {
        vorn::applySkin (skin, accent);
        const auto& palette = vorn::currentPalette();
        const auto faceAt = [this]
        {
            return box.createComponentSnapshot (box.getLocalBounds(), true, 1.0f).getPixelAt (4, 14);
        };

        // In both skins the sampled pixel must be exactly the palette's button colour at rest and
        // its hover colour while hovered.
        EXPECT_EQ (faceAt(), palette[vorn::Palette::button]);
        box.mouseEnter (testsupport::mouseEventOn (box, { 10.0f, 10.0f }));
        EXPECT_EQ (faceAt(), palette[vorn::Palette::hover]);
        // The exit resets hover, so the next skin starts from rest.
        box.mouseExit (testsupport::mouseEventOn (box, { 10.0f, 10.0f }));
    }
}

TEST (ChoiceBoxWidth, IdealWidthIsTheWidestChoicePlusRoomForChevronAndCaption)
{
    testsupport::ScopedSkinState skinState;
    testsupport::TemporaryPresetPlatform platform{ testing_support::TestProduct::productWord };
    testing_support::TestProduct processor;

    const struct
    {
        vorn::Skin skin;
        juce::Font valueFont, labelFont;
    } skins[] = {
        { vorn::Skin::teska, vorn::teskaBodyFont (12.5f, 2), vorn::teskaBodyFont (11.0f, 1) },
        { vorn::Skin::studio, vorn::uiFont (14.0f, 2, false), vorn::uiFont (11.0f * 1.12f, 1, false) },
        { vorn::Skin::instrument, vorn::uiFont (14.56f, 2, false), vorn::uiFont (11.5f * 1.12f, 1, false) },
    };

    for (const auto& s : skins)
    {
        vorn::Accent accent;
        vorn::applySkin (s.skin, accent);

        for (const juce::String label : { "", "Drive Mode" })
        {
            SCOPED_TRACE (testing::Message() << "skin " << (int) s.skin << " label '" << label << "'");
            vorn::ChoiceBox box (choiceParameter (processor, "mode"), nullptr, label);

            float widest = 0.0f;
            // For instrument the choices are measured in label case, and the caption is always
            // measured in label case.
            for (const auto& choice : box.getParameter().choices)
                widest = std::max (widest, s.valueFont.getStringWidthFloat (
                                               s.skin == vorn::Skin::instrument ? vorn::toLabelCase (choice) : choice));

            // With no caption the box needs 44 px beyond its widest choice. A caption adds its
            // width rounded up, plus 50.
            const auto extra = label.isEmpty()
                                   ? 44
                                   : (int) std::ceil (s.labelFont.getStringWidthFloat (vorn::toLabelCase (label))) + 50;
            // For example, a widest choice of 60.2 px with no caption gives 61 + 44 = 105.
            EXPECT_EQ (box.getIdealWidth(), (int) std::ceil (widest) + extra);
            // This keeps a font that measures nothing from making the equality hold trivially.
            EXPECT_GT (widest, 20.0f);
        }
    }
}

//==============================================================================
/** The box on screen, so that its menu can open. */
class ChoiceBoxOnScreen : public ChoiceBoxTest
{
protected:
    void SetUp() override
    {
        // A popup menu needs a window on a display, so without X the test is skipped rather than
        // failed.
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "menus need an X display";

        window.setBounds (0, 0, 300, 200);
        window.addAndMakeVisible (box);
        window.addToDesktop (0);
        window.setVisible (true);
    }

    void TearDown() override
    {
        // Any menu still open is dismissed before the box leaves the window, and settle lets the
        // message loop finish closing it.
        juce::PopupMenu::dismissAllActiveMenus();
        window.removeChildComponent (&box);
        window.removeFromDesktop();
        settle();
    }

    /** Lets dismissed menus close (they go through the message loop). */
    static void settle() { juce::MessageManager::getInstance()->runDispatchLoopUntil (30); }

    juce::Component window;
};

TEST_F (ChoiceBoxOnScreen, AClickOrReturnOpensTheMenuOnlyWhileEnabled)
{
    box.mouseDown (testsupport::mouseEventOn (box, { 10.0f, 10.0f }));
    // dismissAllActiveMenus returns true only when a menu was open, so this shows that the click
    // opened one.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    settle();

    EXPECT_TRUE (box.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    settle();
    // After settling no menu remains, so the disabled checks below cannot see a menu left over
    // from earlier.
    ASSERT_FALSE (juce::PopupMenu::dismissAllActiveMenus()) << "the dismissed menus are gone";

    box.setEnabled (false);
    box.mouseDown (testsupport::mouseEventOn (box, { 10.0f, 10.0f }));
    // While disabled, Return is not consumed, the click opens no menu, and quality stays on
    // Normal.
    EXPECT_FALSE (box.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
    EXPECT_EQ (quality(), 2);
}

} // namespace
