/*
 * Tests the icon button's title, help text and focus rules, its click logic under mouse, key and
 * accessibility input, its painting in the teska skin, and a real click through a desktop window.
 * IconButtonInput sizes a button to 28 by 28, drives it with synthetic mouse and key events and
 * counts onClick calls. IconButtonPaint applies the teska skin and samples pixels from component
 * snapshots, keeping a ScopedSkinState member beside the button. The desktop test needs an X
 * display and skips itself when DISPLAY is unset.
 */
#include "framework/editor/controls/IconButton.h"

#include "framework/editor/controls/HelpText.h"
#include "framework/editor/look/Palette.h"
#include "support/MouseEvents.h"
#include "support/ScopedSkinState.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using testsupport::mouseEventOn;

// The left-button modifier, sent with every synthetic press and release below.
constexpr auto left = juce::ModifierKeys::leftButtonModifier;

juce::Path squareIcon()
{
    juce::Path p;
    // A 12 by 12 square from 6 to 18 on both axes, so row 14 crosses its left stroke, which
    // iconInk searches between x 6 and 13.
    p.addRectangle (6.0f, 6.0f, 12.0f, 12.0f);
    return p;
}

TEST (IconButton, TitleIsTheHelpTextUpToItsFirstColon)
{
    // Pairs of help text and expected title. Text without a colon is the whole title, and only the
    // first colon splits, so "Undo: undo the last change: again" gives "Undo".
    const std::pair<const char*, const char*> cases[] = {
        { "Save: store the current settings as a user preset", "Save" },
        { "Copy A to B (or B to A)", "Copy A to B (or B to A)" },
        { "Undo: undo the last change: again", "Undo" },
    };

    for (const auto& [help, title] : cases)
    {
        SCOPED_TRACE (help);
        vorn::IconButton button (squareIcon(), help);
        EXPECT_EQ (button.getTitle(), title);
        EXPECT_EQ (button.getDescription(), help);
        // The same help text is stored as the description, as a component property and as what
        // findHelpText returns for the button.
        EXPECT_EQ (button.getProperties()[vorn::helpTextProperty].toString(), help);
        EXPECT_EQ (vorn::findHelpText (&button), help);
        EXPECT_TRUE (button.getWantsKeyboardFocus());
        EXPECT_FALSE (button.getMouseClickGrabsKeyboardFocus());
    }
}

/** A 28 x 28 button driven with mouse and key events; its action counts. */
class IconButtonInput : public ::testing::Test
{
protected:
    IconButtonInput()
    {
        button.setBounds (0, 0, 28, 28);
        button.onClick = [this]
        {
            ++clicks;
        };
    }

    void press (juce::Point<float> at)
    {
        // Kept so that release can pass the press point as the event's mouse-down position.
        downAt = at;
        button.mouseDown (mouseEventOn (button, at, at, left));
    }

    void release (juce::Point<float> at) { button.mouseUp (mouseEventOn (button, at, downAt, left)); }

    bool key (int keyCode, int modifiers = 0)
    {
        return button.keyPressed (juce::KeyPress (keyCode, juce::ModifierKeys (modifiers), 0));
    }

    vorn::IconButton button{ squareIcon(), "Save: store the current settings as a user preset" };
    int clicks = 0;
    juce::Point<float> downAt;
};

TEST_F (IconButtonInput, RunsOnlyWhenReleasedInside)
{
    // Release points on the 28 by 28 button. Pixel 27 is the last one inside, while 28 on either
    // axis already counts as outside, so the right and bottom edges behave like a drag out.
    const struct
    {
        const char* name;
        juce::Point<float> release;
        int clicks;
    } cases[] = {
        { "inside", { 14.0f, 14.0f }, 1 },
        { "last column and row", { 27.0f, 27.0f }, 1 },
        { "top left corner", { 0.0f, 0.0f }, 1 },
        { "dragged out to the left", { -6.0f, 14.0f }, 0 },
        { "dragged out below", { 14.0f, 40.0f }, 0 },
        { "right edge", { 28.0f, 14.0f }, 0 },
        { "bottom edge", { 14.0f, 28.0f }, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The fixture's button and counter live through the whole loop, so the count is reset for
        // each case.
        clicks = 0;
        press ({ 14.0f, 14.0f });
        EXPECT_TRUE (button.isPressed());
        EXPECT_EQ (clicks, 0) << "nothing runs on the press";
        release (c.release);
        EXPECT_FALSE (button.isPressed());
        EXPECT_EQ (clicks, c.clicks);
    }
}

TEST_F (IconButtonInput, InactiveButtonSwallowsReturnButRunsNothing)
{
    // active is a separate flag from enablement. An inactive button still takes Return and
    // accessibility presses but runs no action.
    button.active = false;

    press ({ 14.0f, 14.0f });
    release ({ 14.0f, 14.0f });
    EXPECT_TRUE (key (juce::KeyPress::returnKey)) << "Return is used, so it does not reach the editor";
    // The accessibility press reports success even while nothing runs.
    EXPECT_TRUE (button.createAccessibilityHandler()->getActions().invoke (juce::AccessibilityActionType::press));
    EXPECT_EQ (clicks, 0);

    button.active = true;
    EXPECT_TRUE (key (juce::KeyPress::returnKey));
    EXPECT_EQ (clicks, 1);
    // Once active again, Return and the accessibility press each run the action once, giving the
    // counts 1 and 2.
    EXPECT_TRUE (button.createAccessibilityHandler()->getActions().invoke (juce::AccessibilityActionType::press));
    EXPECT_EQ (clicks, 2);
}

TEST_F (IconButtonInput, OnlyPlainReturnIsTheButtonsKey)
{
    const struct
    {
        const char* name;
        int keyCode;
        int modifiers;
    } passedOn[] = {
        { "Shift+Return", juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier },
        { "Ctrl+Return", juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier },
        { "Alt+Return", juce::KeyPress::returnKey, juce::ModifierKeys::altModifier },
        { "Space", juce::KeyPress::spaceKey, 0 },
        { "Escape", juce::KeyPress::escapeKey, 0 },
    };

    for (const auto& k : passedOn)
    {
        SCOPED_TRACE (k.name);
        // Each of these keys is reported unused, so it goes on to the parent components.
        EXPECT_FALSE (key (k.keyCode, k.modifiers));
    }

    EXPECT_EQ (clicks, 0);

    // With the action cleared, plain Return is still reported as used.
    button.onClick = nullptr;
    EXPECT_TRUE (key (juce::KeyPress::returnKey)) << "used without an action too";
}

TEST_F (IconButtonInput, DisablingClearsThePressAndALaterReleaseRunsNothing)
{
    button.mouseEnter (mouseEventOn (button, { 14.0f, 14.0f }));
    press ({ 14.0f, 14.0f });
    ASSERT_TRUE (button.isHovered());
    ASSERT_TRUE (button.isPressed());

    // Disabling clears both the press and the hover, so the later release finds no press to
    // complete.
    button.setEnabled (false);
    EXPECT_FALSE (button.isPressed());
    EXPECT_FALSE (button.isHovered());

    release ({ 14.0f, 14.0f });
    EXPECT_EQ (clicks, 0);

    // A disabled button takes neither hover nor press.
    button.mouseEnter (mouseEventOn (button, { 14.0f, 14.0f }));
    press ({ 14.0f, 14.0f });
    EXPECT_FALSE (button.isHovered());
    EXPECT_FALSE (button.isPressed());
    release ({ 14.0f, 14.0f });
    EXPECT_EQ (clicks, 0);

    button.setEnabled (true);
    press ({ 14.0f, 14.0f });
    release ({ 14.0f, 14.0f });
    EXPECT_EQ (clicks, 1);
}

TEST_F (IconButtonInput, AccessibilityIsAButtonWithJucesDefaultState)
{
    const auto handler = button.createAccessibilityHandler();
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::button);
    EXPECT_EQ (handler->getTitle(), "Save");
    EXPECT_EQ (handler->getDescription(), "Save: store the current settings as a user preset");

    const auto state = handler->getCurrentState();
    // Calls the base AccessibilityHandler::getCurrentState explicitly, so the button's own state
    // can be compared with JUCE's default one.
    const auto juceDefault = handler->juce::AccessibilityHandler::getCurrentState();
    EXPECT_EQ (state.isFocusable(), juceDefault.isFocusable());
    EXPECT_TRUE (state.isFocusable());
    EXPECT_FALSE (state.isCheckable());
}

//==============================================================================
/** The button's picture in the teska skin: background only while hovered and active, the icon's colour by
    state. */
class IconButtonPaint : public ::testing::Test
{
protected:
    IconButtonPaint()
    {
        vorn::Accent accent;
        // Runs after the members are constructed, so the teska skin is applied while skinState and
        // the button already exist.
        vorn::applySkin (vorn::Skin::teska, accent);
        button.setBounds (0, 0, 28, 28);
    }

    juce::Image snapshot() { return button.createComponentSnapshot (button.getLocalBounds(), true, 1.0f); }

    /** The most opaque pixel of the icon's left stroke, on the row through the middle. */
    static juce::Colour iconInk (const juce::Image& image)
    {
        auto best = juce::Colours::transparentBlack;
        // Scans x 6 to 13 on the middle row and keeps the most opaque pixel. Antialiasing can
        // leave the stroke's first column partly transparent, so the strongest sample stands for
        // the ink.
        for (int x = 6; x < 14; ++x)
            if (image.getPixelAt (x, 14).getAlpha() > best.getAlpha())
                best = image.getPixelAt (x, 14);
        return best;
    }

    static const vorn::Palette& palette() { return vorn::currentPalette(); }

    testsupport::ScopedSkinState skinState;
    vorn::IconButton button{ squareIcon(), "Save: store the current settings as a user preset" };
};

TEST_F (IconButtonPaint, BackgroundOnlyWhileHoveredAndActive)
{
    const auto corner = [this]
    {
        return snapshot().getPixelAt (3, 3);
    }; // inside the background, off the icon
    const auto buttonColour = palette()[vorn::Palette::button];

    EXPECT_EQ (corner().getAlpha(), 0);

    button.mouseEnter (mouseEventOn (button, { 14.0f, 14.0f }));
    // Hover alone draws the background at about 70 percent alpha: 0.7 times 255 rounds to 179, and
    // the check allows 2 either way.
    EXPECT_NEAR (corner().getAlpha(), juce::roundToInt (0.7f * 255.0f), 2);
    EXPECT_NEAR (corner().getRed(), buttonColour.getRed(), 2);

    button.mouseDown (mouseEventOn (button, { 14.0f, 14.0f }, left));
    // A press on top of the hover makes the background fully opaque.
    EXPECT_EQ (corner().getAlpha(), 255);
    EXPECT_NEAR (corner().getGreen(), buttonColour.getGreen(), 2);

    // The inactive flag overrides both the hover and the press that are still set.
    button.active = false;
    EXPECT_EQ (corner().getAlpha(), 0) << "an inactive button shows no background, hovered or not";
    // Column 0 is the outermost column of the button; it stays transparent here.
    EXPECT_EQ (snapshot().getPixelAt (0, 14).getAlpha(), 0) << "the outer pixel stays clear";
}

TEST_F (IconButtonPaint, IconColourFollowsHoverAndActive)
{
    // The icon's ink is nearest to the expected one of the three icon colours.
    const auto expectInk = [this] (vorn::Palette::Slot slot)
    {
        const auto ink = iconInk (snapshot());
        EXPECT_GT (ink.getAlpha(), 200);
        const auto distance = [&] (vorn::Palette::Slot s)
        {
            const auto c = palette()[s];
            return std::abs (ink.getRed() - c.getRed()) + std::abs (ink.getGreen() - c.getGreen())
                   + std::abs (ink.getBlue() - c.getBlue());
        };

        for (const auto other : { vorn::Palette::text, vorn::Palette::textDim, vorn::Palette::textMuted })
            if (other != slot)
            {
                EXPECT_LT (distance (slot), distance (other)) << "slot " << (int) slot << " against " << (int) other;
            }
    };

    // Idle and active gives textDim, and hovered gives text. Inactive gives textMuted whether
    // hovered or not: the last case leaves the hover first at x 40, outside the 28-pixel button.
    expectInk (vorn::Palette::textDim);
    button.mouseEnter (mouseEventOn (button, { 14.0f, 14.0f }));
    expectInk (vorn::Palette::text);
    button.active = false;
    expectInk (vorn::Palette::textMuted);
    button.active = true;
    button.mouseExit (mouseEventOn (button, { 40.0f, 14.0f }));
    button.active = false;
    expectInk (vorn::Palette::textMuted);
}

/** On the desktop, with another component holding the keyboard focus: clicks arrive through the
    window's peer, as the X server would deliver them. */
TEST (IconButtonOnDesktop, ClickDoesNotTakeTheKeyboardFocus)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    juce::Component window;
    juce::Component focusHolder;
    vorn::IconButton button (squareIcon(), "Undo: undo the last change");
    int clicks = 0;
    button.onClick = [&]
    {
        ++clicks;
    };

    window.setBounds (0, 0, 200, 100);
    focusHolder.setBounds (0, 0, 100, 100);
    focusHolder.setWantsKeyboardFocus (true);
    button.setBounds (120, 30, 28, 28);
    window.addAndMakeVisible (focusHolder);
    window.addAndMakeVisible (button);
    window.addToDesktop (0);
    window.setVisible (true);
    window.toFront (true);
    focusHolder.grabKeyboardFocus();
    // Runs the message loop for 20 ms so the window can appear and the focus can settle before it
    // is checked.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    ASSERT_TRUE (focusHolder.hasKeyboardFocus (false));

    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    // Window coordinates: the button covers 120..148 by 30..58, so this point is its centre, 14,14
    // in button space.
    const juce::Point<float> where (134.0f, 44.0f);
    // The timestamps go up by one per event so that the peer sees the press and then the release
    // in order.
    juce::int64 time = 1000;

    // Sends a press with the left button held and then a release with no buttons, at times 1000
    // and 1001.
    for (const auto& mods : { juce::ModifierKeys (left), juce::ModifierKeys() })
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                time++);

    EXPECT_EQ (clicks, 1);
    EXPECT_TRUE (focusHolder.hasKeyboardFocus (false));
    EXPECT_FALSE (button.hasKeyboardFocus (false));

    const auto ringPixel = [&]
    {
        // Column 0 on the middle row, where the focus ring is drawn along the button's edge.
        return button.createComponentSnapshot (button.getLocalBounds()).getPixelAt (0, 14);
    };
    EXPECT_EQ (ringPixel().getAlpha(), 0);

    // The keyboard can still reach it, and then it shows the focus ring along its edge.
    button.grabKeyboardFocus();
    EXPECT_TRUE (button.hasKeyboardFocus (false));
    const auto ring = ringPixel();
    const auto accent = vorn::currentPalette().accent.primary;
    EXPECT_GT (ring.getAlpha(), 150);
    // The ring takes the accent's primary colour, within 8 per channel.
    EXPECT_NEAR (ring.getRed(), accent.getRed(), 8);
    EXPECT_NEAR (ring.getBlue(), accent.getBlue(), 8);

    // Takes the window off the desktop before the local components are destroyed.
    window.removeFromDesktop();
}

} // namespace
