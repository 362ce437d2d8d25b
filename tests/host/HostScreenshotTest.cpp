// Opens the whole plug-in window as a host does and saves what the virtual display shows, at the design size
// and at twice it, as PNG files under the build tree (QUARN_SCREENSHOT_DIR).

#include "HostWindow.h"
#include "PluginHost.h"
#include "ScreenGrab.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace
{

void savePng (const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::File (QUARN_SCREENSHOT_DIR);
    folder.createDirectory();
    const auto file = folder.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    std::cout << "screenshot: " << file.getFullPathName() << "\n";
}

/** The share of pixels of an area that are light (the reels, the head, the knob caps). */
float lightShare (const juce::Image& image, juce::Rectangle<int> area)
{
    int light = 0, all = 0;
    for (int y = area.getY(); y < area.getBottom(); y += 2)
        for (int x = area.getX(); x < area.getRight(); x += 2, ++all)
            light += image.getPixelAt (x, y).getBrightness() > 0.75f ? 1 : 0;
    return all > 0 ? (float) light / (float) all : 0.0f;
}

/** Every knob's pointer in the shot stands within a few degrees of its parameter's value. */
void expectPointersAtTheirValues (juce::AudioPluginInstance& plugin, const juce::Image& shot, float scale)
{
    for (const auto& dial : host::tapeKnobDials())
    {
        auto* parameter = host::findParameter (plugin, dial.parameterId);
        ASSERT_NE (parameter, nullptr) << dial.parameterId;

        const juce::Point<float> centre (std::round (dial.centre.x * scale), std::round (dial.centre.y * scale));
        const auto expected = host::degreesForValue (parameter->getValue());
        const auto measured = host::pointerDegrees (shot, centre, dial.radius * scale);
        EXPECT_NEAR (std::remainder (measured - expected, 360.0f), 0.0f, 5.0f)
            << dial.parameterId << " at " << parameter->getValue() << " points at " << measured << " degrees, not "
            << expected;
    }
}

TEST (HostScreenshot, TheWholeWindowShowsTheDeckThePlatesAndTheStripAtScalesOneAndTwo)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "a plug-in window needs an X display";

    auto plugin = host::loadPlugin();
    ASSERT_NE (plugin, nullptr);
    auto shown = std::make_unique<host::HostWindow> (*plugin);
    ASSERT_NE (shown->editor, nullptr);
    auto& editor = shown->editor;

    juce::String tooSmall;
    for (const int scale : { 1, 2 })
    {
        SCOPED_TRACE (scale);
        editor->setSize (820 * scale, 620 * scale);

        // A loaded machine may take seconds to resize and paint the window: wait for the size, then for the
        // whole picture, moving on as soon as it is there.
        ASSERT_TRUE (host::pumpMessagesUntil ([&] { return editor->getWidth() == 820 * scale; }))
            << "the editor is " << editor->getWidth() << " wide";

        // In design pixels: the reels in the deck, the knob caps on the plates, the strip's AUTO lamp, and the
        // plates' purple face.
        const auto area = [scale] (int x, int y, int w, int h)
        {
            return juce::Rectangle<int> (x, y, w, h) * scale;
        };
        const auto deckShare = [&] (const juce::Image& shot)
        {
            return lightShare (shot, area (50, 80, 140, 140));
        };
        const auto platesShare = [&] (const juce::Image& shot)
        {
            return lightShare (shot, area (22, 264, 696, 150));
        };
        const auto lampShare = [&] (const juce::Image& shot)
        {
            return lightShare (shot, area (740, 530, 72, 40));
        };
        const auto face = [&] (const juce::Image& shot)
        {
            return shot.getPixelAt (300 * scale, 406 * scale);
        };
        const auto complete = [&] (const juce::Image& shot)
        {
            return deckShare (shot) > 0.2f && platesShare (shot) > 0.03f && lampShare (shot) > 0.05f
                   && face (shot).getBlue() > face (shot).getGreen();
        };

        juce::Image shot;
        const auto tooSmallFor = [&] (const juce::Image& image)
        {
            return image.getWidth() < editor->getWidth() || image.getHeight() < editor->getHeight();
        };
        // A grab at twice the size takes the message thread tens of milliseconds, time the window's painting
        // needs: look again only every tenth of a second.
        host::pumpMessagesUntil (
            [&]
            {
                shot = host::grabScreen (editor->getScreenBounds());
                return ! shot.isValid() || tooSmallFor (shot) || complete (shot);
            },
            10000, 100);
        ASSERT_TRUE (shot.isValid());
        if (tooSmallFor (shot))
        {
            // A display of another's making may be smaller than the suite's own (scripts/display.sh).
            tooSmall << " " << scale;
            continue;
        }
        savePng (shot, "tape-editor-window-x" + juce::String (scale));

        EXPECT_GT (deckShare (shot), 0.2f);
        EXPECT_GT (platesShare (shot), 0.03f);
        EXPECT_GT (lampShare (shot), 0.05f);
        EXPECT_GT (face (shot).getBlue(), face (shot).getGreen());
        expectPointersAtTheirValues (*plugin, shot, (float) scale);
    }

    shown.reset();

    if (tooSmall.isNotEmpty())
        GTEST_SKIP() << "the screen is too small for the window at scale" << tooSmall;
}

TEST (HostScreenshot, EveryKnobOpensAtItsValueInTheFirstFrameThatShowsIt)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "a plug-in window needs an X display";

    auto plugin = host::loadPlugin();
    ASSERT_NE (plugin, nullptr);

    // Values away from the defaults, each knob its own.
    float value = 0.1f;
    for (const auto& dial : host::tapeKnobDials())
    {
        auto* parameter = host::findParameter (*plugin, dial.parameterId);
        ASSERT_NE (parameter, nullptr) << dial.parameterId;
        parameter->setValue (value);
        value += 0.065f;
    }
    host::pumpMessages (300);

    const auto everyCapDrawn = [] (const juce::Image& shot)
    {
        for (const auto& dial : host::tapeKnobDials())
            if (shot.getPixelAt ((int) dial.centre.x, (int) dial.centre.y).getBrightness() < 0.6f)
                return false;
        return true;
    };

    // The pointers must stand right in every frame, the first one included: the editor is opened again and
    // again, and the first grab that shows every knob is measured.
    for (int open = 0; open < 7; ++open)
    {
        SCOPED_TRACE (open);
        host::HostWindow shown (*plugin);
        ASSERT_NE (shown.editor, nullptr);

        juce::Image shot;
        const auto drawn = host::pumpMessagesUntil (
            [&]
            {
                shot = host::grabScreen (shown.editor->getScreenBounds());
                return ! shot.isValid() || everyCapDrawn (shot);
            },
            10000, 10);
        ASSERT_TRUE (shot.isValid());
        ASSERT_TRUE (drawn) << "the knobs never showed";
        expectPointersAtTheirValues (*plugin, shot, 1.0f);
    }
}

} // namespace
