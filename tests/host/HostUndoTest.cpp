// The editor in a host window, worked with the X server's own pointer as a user works it: what the header's
// undo takes back, and whether its arrows light up, once the host's run loop has become the plug-in's
// message thread; and with its keyboard, as a user without a mouse works it.

#include "HostWindow.h"
#include "PluginHost.h"
#include "ScreenGrab.h"
#include "support/FakePointer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <map>
#include <string>

namespace
{

// In design pixels of the editor at scale 1: the header's buttons, and a knob of the second plate.
const juce::Rectangle<int> undoBox (596, 8, 28, 34), redoBox (626, 8, 28, 34), nextPresetBox (519, 8, 28, 34);
const juce::Point<int> rateKnob (370, 501);
// Off the window, where the pointer hovers over nothing of the plug-in's.
const juce::Point<int> restingPlace (1500, 1200);

class HostUndo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "a plug-in window needs an X display";
        if (! pointer.isAvailable())
            GTEST_SKIP() << "the X server has no test extension to move the pointer with";

        plugin = host::loadPlugin();
        ASSERT_NE (plugin, nullptr);
        pointer.moveTo (restingPlace.x, restingPlace.y);
        shown = std::make_unique<host::HostWindow> (*plugin);
        ASSERT_NE (shown->editor, nullptr);

        // The window is up once the header's arrows are drawn, both dim: nothing to undo yet.
        ASSERT_TRUE (host::pumpMessagesUntil ([this] { return arrowsDrawn(); })) << "the header never showed";
        ASSERT_FALSE (undoLit()) << arrows();
        ASSERT_FALSE (redoLit()) << arrows();
    }

    void TearDown() override
    {
        shown.reset();
        plugin.reset();
        host::pumpMessages (50);
    }

    juce::Image shot() { return host::grabScreen (shown->editor->getScreenBounds()); }

    bool arrowsDrawn()
    {
        const auto image = shot();
        return image.isValid() && host::brightestIn (image, undoBox) > 0.2f
               && host::brightestIn (image, redoBox) > 0.2f;
    }

    /** An arrow is lit when it is drawn clearly brighter than the other one, which then is dim. */
    bool undoLit() { return arrowBrightness (undoBox) > arrowBrightness (redoBox) + 0.1f; }
    bool redoLit() { return arrowBrightness (redoBox) > arrowBrightness (undoBox) + 0.1f; }

    float arrowBrightness (juce::Rectangle<int> box) { return host::brightestIn (shot(), box); }

    /** Both arrows' brightness, for a failure's message. */
    std::string arrows()
    {
        return "undo " + std::to_string (arrowBrightness (undoBox)) + ", redo "
               + std::to_string (arrowBrightness (redoBox));
    }

    void moveTo (juce::Point<int> designPixel)
    {
        const auto p = shown->onScreen (designPixel);
        pointer.moveTo (p.x, p.y);
        host::pumpMessages (40);
    }

    void click (juce::Rectangle<int> box)
    {
        moveTo (box.getCentre());
        pointer.press();
        host::pumpMessages (40);
        pointer.release();
        host::pumpMessages (40);
        pointer.moveTo (restingPlace.x, restingPlace.y);
        host::pumpMessages (40);
    }

    /** Presses on a knob and drags it straight up by `pixels`, a few pixels at a time, then lets go. */
    void dragUp (juce::Point<int> knob, int pixels)
    {
        moveTo (knob);
        pointer.press();
        host::pumpMessages (40);

        for (int moved = 2; moved <= pixels; moved += 2)
            moveTo (knob - juce::Point<int> (0, moved));

        pointer.release();
        host::pumpMessages (40);
        pointer.moveTo (restingPlace.x, restingPlace.y);
        host::pumpMessages (40);
    }

    std::map<juce::String, float> allValues() const { return host::allParameterValues (*plugin); }

    testsupport::FakePointer pointer;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<host::HostWindow> shown;
};

TEST_F (HostUndo, AKnobDraggedOnTheWindowComesBackWithTheHeadersUndo)
{
    auto* rate = host::findParameter (*plugin, "rate");
    ASSERT_NE (rate, nullptr);
    const auto before = rate->getValue();

    // 40 pixels up: the first 3 only arm the drag, the rest move the value by 1/220 of the range each.
    dragUp (rateKnob, 40);
    ASSERT_TRUE (host::pumpMessagesUntil ([&] { return rate->getValue() > before + 0.1f; }))
        << "the drag did not reach the host: " << rate->getValue();
    EXPECT_NEAR (rate->getValue(), before + 37.0f / 220.0f, 0.03f);
    EXPECT_TRUE (host::pumpMessagesUntil ([this] { return undoLit(); }))
        << "undo stayed grey after the drag: " << arrows();

    click (undoBox);
    EXPECT_TRUE (host::pumpMessagesUntil ([&] { return std::abs (rate->getValue() - before) < 1.0e-4f; }))
        << "undo left Rate at " << rate->getValue() << ", not " << before;
    EXPECT_TRUE (host::pumpMessagesUntil ([this] { return redoLit(); }))
        << "redo stayed grey after the undo: " << arrows();
}

TEST_F (HostUndo, TwoInstancesWindowsClosedAndOpenedAgainEachUndoTheirOwnDrags)
{
    auto second = host::loadPlugin();
    ASSERT_NE (second, nullptr);

    // Each window closing hands the messages back to the plug-in's own thread; each opening takes them to
    // the host's again.
    juce::AudioPluginInstance* const rounds[] = { plugin.get(), second.get(), plugin.get(), second.get() };

    for (size_t round = 0; round < std::size (rounds); ++round)
    {
        SCOPED_TRACE (round);
        auto& instance = *rounds[round];
        shown.reset();
        host::pumpMessages (100);
        shown = std::make_unique<host::HostWindow> (instance);
        ASSERT_NE (shown->editor, nullptr);
        ASSERT_TRUE (host::pumpMessagesUntil ([this] { return arrowsDrawn(); })) << "the header never showed";

        auto* rate = host::findParameter (instance, "rate");
        ASSERT_NE (rate, nullptr);
        const auto before = rate->getValue();

        dragUp (rateKnob, 30);
        ASSERT_TRUE (host::pumpMessagesUntil ([&] { return rate->getValue() > before + 0.05f; }))
            << "the drag did not reach the host: " << rate->getValue();
        ASSERT_TRUE (host::pumpMessagesUntil ([this] { return undoLit(); }))
            << "undo stayed grey after the drag: " << arrows();

        click (undoBox);
        EXPECT_TRUE (host::pumpMessagesUntil ([&] { return std::abs (rate->getValue() - before) < 1.0e-4f; }))
            << "undo left Rate at " << rate->getValue() << ", not " << before;
    }

    shown.reset();
    host::pumpMessages (50);
}

TEST_F (HostUndo, APresetLoadedFromTheHeaderComesBackWithOneUndo)
{
    const auto before = allValues();

    click (nextPresetBox);
    int changed = 0;
    ASSERT_TRUE (host::pumpMessagesUntil (
        [&]
        {
            changed = 0;
            for (const auto& [name, value] : allValues())
                changed += std::abs (value - before.at (name)) > 1.0e-4f ? 1 : 0;
            return changed >= 3;
        }))
        << "the next preset changed only " << changed << " parameters";
    host::pumpMessages (200);
    EXPECT_TRUE (host::pumpMessagesUntil ([this] { return undoLit(); }))
        << "undo stayed grey after the load: " << arrows();

    click (undoBox);
    const auto allBack = [&]
    {
        for (const auto& [name, value] : allValues())
            if (std::abs (value - before.at (name)) > 1.0e-4f)
                return false;
        return true;
    };
    EXPECT_TRUE (host::pumpMessagesUntil (allBack, 3000));
    for (const auto& [name, value] : allValues())
        EXPECT_NEAR (value, before.at (name), 1.0e-4f) << name << " is not back after one undo";
    EXPECT_TRUE (host::pumpMessagesUntil ([this] { return redoLit(); }))
        << "a single undo left more to undo: " << arrows();
}

TEST_F (HostUndo, AQualityChangeWithTheWindowOpenReachesTheHostsLatency)
{
    auto* quality = host::findParameter (*plugin, "oversampling");
    ASSERT_NE (quality, nullptr);
    plugin->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> silence (2, 512);
    silence.clear();
    juce::MidiBuffer midi;
    plugin->processBlock (silence, midi);

    // At 48 kHz: 120 samples of base delay, and the oversampler's own at the host rate (none when off,
    // 4 at 2x and 6 from 4x on, so 4x to 8x changes nothing).
    const struct
    {
        const char* label;
        int index, latency;
    } steps[] = { { "4x", 2, 126 }, { "8x", 3, 126 }, { "Off", 0, 120 }, { "2x", 1, 124 }, { "16x", 4, 126 } };

    for (const auto& step : steps)
    {
        quality->setValueNotifyingHost ((float) step.index / 4.0f);
        host::pumpMessagesUntil ([&] { return plugin->getLatencySamples() == step.latency; }, 3000);
        host::pumpMessages (100);
        EXPECT_EQ (plugin->getLatencySamples(), step.latency) << step.label;
    }

    plugin->releaseResources();
}

/** The same window worked with the keyboard, after a click into an empty part of the deck has given the window the
    keyboard and no control the focus. */
class HostKeyboard : public HostUndo
{
protected:
    void SetUp() override
    {
        HostUndo::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (! keyboard.isAvailable())
            GTEST_SKIP() << "the X server has no test extension to type with";

        click ({ 355, 115, 10, 10 });
        host::pumpMessages (200);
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

    testsupport::FakeKeyboard keyboard;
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
