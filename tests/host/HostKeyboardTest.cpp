// The editor in a host window, worked with the X server's own keyboard as a user without a mouse works it: after a
// click into the window (which focuses nothing), Tab and Shift+Tab reach the controls and their keys reach the host.

#include "HostWindow.h"
#include "PluginHost.h"
#include "support/FakePointer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>

namespace
{

// In design pixels of the editor at scale 1: an empty part of the deck. Off the window, a resting place.
const juce::Point<int> emptyDeck (360, 120);
const juce::Point<int> restingPlace (1500, 1200);

class HostKeyboard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "a plug-in window needs an X display";
        if (! pointer.isAvailable() || ! keyboard.isAvailable())
            GTEST_SKIP() << "the X server has no test extension to type with";

        plugin = host::loadPlugin();
        ASSERT_NE (plugin, nullptr);
        pointer.moveTo (restingPlace.x, restingPlace.y);
        shown = std::make_unique<host::HostWindow> (*plugin);
        ASSERT_NE (shown->editor, nullptr);
        host::settleWindows();

        // A click into the window gives it the keyboard, and no control the focus.
        const auto deck = shown->onScreen (emptyDeck);
        pointer.moveTo (deck.x, deck.y);
        host::pumpMessages (40);
        pointer.press();
        host::pumpMessages (40);
        pointer.release();
        host::pumpMessages (200);
    }

    void TearDown() override
    {
        shown.reset();
        plugin.reset();
        host::pumpMessages (50);
    }

    float value (const char* id) { return host::findParameter (*plugin, id)->getValue(); }

    void tap (const char* key, bool shift = false, int times = 1)
    {
        for (int i = 0; i < times; ++i)
        {
            keyboard.tap (key, shift);
            host::pumpMessages (30);
        }
    }

    std::map<juce::String, float> allValues() const
    {
        std::map<juce::String, float> values;
        for (auto* parameter : plugin->getParameters())
            values[parameter->getName (64)] = parameter->getValue();
        return values;
    }

    testsupport::FakePointer pointer;
    testsupport::FakeKeyboard keyboard;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<host::HostWindow> shown;
};

TEST_F (HostKeyboard, TabReachesTheControlsAndTheirKeysReachTheHost)
{
    // Nothing has the focus yet: an arrow changes nothing.
    const auto before = allValues();
    tap ("Up");
    host::pumpMessages (200);
    EXPECT_EQ (allValues(), before);

    // The header's ten, the two switches of the first plate, then the Input knob: Up raises it one step.
    const auto input = value ("input");
    tap ("Tab", false, 13);
    tap ("Up");
    EXPECT_TRUE (host::pumpMessagesUntil ([&] { return std::abs (value ("input") - (input + 0.02f)) < 1.0e-4f; }, 3000))
        << "Input is at " << value ("input") << ", not " << input + 0.02f;

    // Back to the tape type switch: Right moves it from Warm to Crushed.
    const auto tapeType = value ("tapeType");
    tap ("Tab", true);
    tap ("Right");
    EXPECT_TRUE (host::pumpMessagesUntil ([&] { return value ("tapeType") > tapeType + 0.25f; }, 3000))
        << "Tape type is at " << value ("tapeType");

    // Back past the first control to the last one, the footer's Bypass chip: Return engages it.
    tap ("Tab", true, 12);
    tap ("Return");
    EXPECT_TRUE (host::pumpMessagesUntil ([&] { return value ("bypass") > 0.5f; }, 3000))
        << "Bypass is at " << value ("bypass");
}

} // namespace
