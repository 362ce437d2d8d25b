// Two instances with their windows open at once, as on two tracks: closing one window must leave the other
// talking to the host. Each open view registers the host's run loop with the module; the module's file
// descriptors must stay on the host's loop while any view is left.

#include "HostWindow.h"
#include "PluginHost.h"
#include "ScreenGrab.h"
#include "support/FakePointer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{

// In design pixels of the editor at scale 1: the header's undo and redo arrows, and the Rate knob.
const juce::Rectangle<int> undoBox (596, 8, 28, 34), redoBox (626, 8, 28, 34);
const juce::Point<int> rateKnob (370, 501);
const juce::Point<int> restingPlace (1900, 1400);

struct Instance
{
    std::unique_ptr<juce::AudioPluginInstance> plugin = host::loadPlugin();
    std::unique_ptr<host::HostWindow> shown;
};

float arrowBrightness (const host::HostWindow& shown, juce::Rectangle<int> box)
{
    return host::brightestIn (host::grabScreen (shown.editor->getScreenBounds()), box);
}

bool undoLit (const host::HostWindow& shown)
{
    return arrowBrightness (shown, undoBox) > arrowBrightness (shown, redoBox) + 0.1f;
}

bool arrowsDrawn (const host::HostWindow& shown)
{
    return arrowBrightness (shown, undoBox) > 0.2f && arrowBrightness (shown, redoBox) > 0.2f;
}

class HostTwoWindows : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        const char* missing = std::getenv ("DISPLAY") == nullptr ? "an X display"
                              : ! pointer.isAvailable()          ? "the X server's test extension for the pointer"
                                                                 : nullptr;
        if (missing != nullptr)
            GTEST_SKIP() << "two plug-in windows worked with the pointer need " << missing;
    }

    void moveTo (const host::HostWindow& shown, juce::Point<int> designPixel)
    {
        const auto p = shown.onScreen (designPixel);
        pointer.moveTo (p.x, p.y);
        host::pumpMessages (40);
    }

    /** Presses on a knob and drags it straight up by `pixels`, a few pixels at a time, then lets go. */
    void dragUp (const host::HostWindow& shown, juce::Point<int> knob, int pixels)
    {
        moveTo (shown, knob);
        pointer.press();
        host::pumpMessages (40);

        for (int moved = 2; moved <= pixels; moved += 2)
            moveTo (shown, knob - juce::Point<int> (0, moved));

        pointer.release();
        host::pumpMessages (40);
        pointer.moveTo (restingPlace.x, restingPlace.y);
        host::pumpMessages (40);
    }

    testsupport::FakePointer pointer;
};

// The parameter says which window closes: the one opened first, or the one opened last.
TEST_P (HostTwoWindows, ClosingOneLeavesTheOtherReachingTheHost)
{
    const bool closeFirstOpened = GetParam();
    pointer.moveTo (restingPlace.x, restingPlace.y);

    Instance first, second;
    ASSERT_NE (first.plugin, nullptr);
    ASSERT_NE (second.plugin, nullptr);
    first.shown = std::make_unique<host::HostWindow> (*first.plugin);
    second.shown = std::make_unique<host::HostWindow> (*second.plugin);
    ASSERT_NE (first.shown->editor, nullptr);
    ASSERT_NE (second.shown->editor, nullptr);
    second.shown->window.setTopLeftPosition (1000, 0);

    for (auto* instance : { &first, &second })
        ASSERT_TRUE (host::pumpMessagesUntil ([instance] { return arrowsDrawn (*instance->shown); }))
            << "a window never showed";

    auto& closed = closeFirstOpened ? first : second;
    auto& left = closeFirstOpened ? second : first;
    closed.shown.reset();
    host::settleWindows();

    auto* rate = host::findParameter (*left.plugin, "rate");
    ASSERT_NE (rate, nullptr);
    const auto before = rate->getValue();
    ASSERT_FALSE (undoLit (*left.shown));

    dragUp (*left.shown, rateKnob, 40);
    EXPECT_TRUE (host::pumpMessagesUntil ([&] { return rate->getValue() > before + 0.1f; }))
        << "the drag in the window left open did not reach the host: " << rate->getValue();
    EXPECT_TRUE (host::pumpMessagesUntil ([&] { return undoLit (*left.shown); }))
        << "undo stayed grey in the window left open";

    left.shown.reset();
}

INSTANTIATE_TEST_SUITE_P (Closed, HostTwoWindows, ::testing::Bool(),
                          [] (const auto& test) { return test.param ? "TheFirstOpened" : "TheLastOpened"; });

} // namespace
