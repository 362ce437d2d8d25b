// Opens the whole plug-in window as a host does and saves what the virtual display shows, at the design size
// and at twice it, as PNG files under the build tree (QUARN_SCREENSHOT_DIR).

#include "PluginHost.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

namespace
{

/** What the X server shows in `area` (screen coordinates), clipped to the screen; invalid without a display. */
juce::Image grabScreen (juce::Rectangle<int> area)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return {};

    const int screen = DefaultScreen (display);
    area = area.getIntersection ({ 0, 0, DisplayWidth (display, screen), DisplayHeight (display, screen) });
    juce::Image image;

    XSync (display, False);
    if (! area.isEmpty())
        if (auto* pixels =
                XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                           (unsigned int) area.getWidth(), (unsigned int) area.getHeight(), AllPlanes, ZPixmap))
        {
            image = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
            for (int y = 0; y < area.getHeight(); ++y)
                for (int x = 0; x < area.getWidth(); ++x)
                {
                    const auto p = XGetPixel (pixels, x, y);
                    image.setPixelAt (x, y,
                                      juce::Colour ((juce::uint8) ((p >> 16) & 0xff), (juce::uint8) ((p >> 8) & 0xff),
                                                    (juce::uint8) (p & 0xff)));
                }
            XDestroyImage (pixels);
        }

    XCloseDisplay (display);
    return image;
}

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

TEST (HostScreenshot, TheWholeWindowShowsTheDeckThePlatesAndTheStripAtScalesOneAndTwo)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "a plug-in window needs an X display";

    auto plugin = host::loadPlugin();
    ASSERT_NE (plugin, nullptr);
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);

    juce::DocumentWindow window ("Quarn Tape Machine", juce::Colours::black, 0);
    window.setUsingNativeTitleBar (true);
    window.setContentNonOwned (editor.get(), true);
    window.setTopLeftPosition (0, 0);
    window.setVisible (true);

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
                shot = grabScreen (editor->getScreenBounds());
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
    }

    window.clearContentComponent();
    editor.reset();
    host::pumpMessages (50);

    if (tooSmall.isNotEmpty())
        GTEST_SKIP() << "the screen is too small for the window at scale" << tooSmall;
}

} // namespace
