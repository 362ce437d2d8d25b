/*
 * Checks that the editor's LookAndFeel picks fonts, sizes and colours by skin, and draws popup
 * menu items, tooltips, buttons and the corner resizer. Each drawing is rendered into an
 * off-screen image, and the test then checks single pixels or the bounding box of the drawn ink.
 * The fixture switches skin with a fixed accent and pushes the new palette into its own
 * LookAndFeel. It also offers helpers that paint any routine into an image, or draw one 240 by 30
 * menu item. A separate test checks how drawIcon scales a path into a target box.
 */
#include "framework/editor/look/Fonts.h"
#include "framework/editor/controls/LookAndFeel.h"
#include "framework/editor/look/Palette.h"
#include "support/InkMeasures.h"
#include "support/ScopedSkinState.h"

#include <gtest/gtest.h>

namespace
{

using namespace vorn;
using testsupport::closeRgb;
using testsupport::inkBounds;

// Every useSkin call uses this accent, so each test's expected palette colours come from the same
// input.
const Accent productAccent{ juce::Colour (0xff3c9aff), juce::Colour (0xff6e3dff), juce::Colour (0x00000000),
                            juce::Colour (0xff9ab0e4) };

struct LookAndFeelDrawing : ::testing::Test
{
    void useSkin (Skin skin)
    {
        // productAccent is const, so applySkin gets a mutable local copy instead.
        auto accent = productAccent;
        applySkin (skin, accent);
        // The LookAndFeel takes up the new palette only through this call, so each test calls
        // useSkin again every time it changes skin.
        applyPaletteToLookAndFeel (lookAndFeel);
    }

    // The default 240 by 30 is the menu item size used by most tests below.
    template <typename Paint>
    juce::Image paint (Paint&& paintRoutine, int width = 240, int height = 30)
    {
        return testsupport::paintedImage (width, height, std::forward<Paint> (paintRoutine));
    }

    juce::Image menuItem (bool active, bool highlighted, bool ticked, bool hasSubMenu, const juce::String& shortcut,
                          const juce::String& text = "Tape speed")
    {
        return paint (
            [&] (juce::Graphics& g)
            {
                // This is not a separator and has no icon or text colour. The flags follow JUCE's
                // order: active, highlighted, ticked, sub-menu, then text and shortcut.
                lookAndFeel.drawPopupMenuItem (g, { 0, 0, 240, 30 }, false, active, highlighted, ticked, hasSubMenu,
                                               text, shortcut, nullptr, nullptr);
            });
    }

    // Declared before lookAndFeel, so it is constructed first and destroyed last.
    testsupport::ScopedSkinState skinState;
    LookAndFeel lookAndFeel;
};

TEST_F (LookAndFeelDrawing, DefaultSansSerifMapsToTheSkinsEmbeddedFaces)
{
    const juce::Font plain (14.0f), bold (14.0f, juce::Font::bold);
    // The premise: a plain Font carries the default sans-serif name, and that name is what
    // getTypefaceForFont remaps.
    ASSERT_EQ (plain.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());

    useSkin (Skin::teska);
    EXPECT_EQ (lookAndFeel.getTypefaceForFont (plain).get(), condensedTypeface (0).get());
    EXPECT_EQ (lookAndFeel.getTypefaceForFont (bold).get(), condensedTypeface (0).get()); // Medium, not Bold

    for (const auto skin : { Skin::studio, Skin::instrument })
    {
        useSkin (skin);
        EXPECT_EQ (lookAndFeel.getTypefaceForFont (plain).get(), uiTypeface (0).get());
        EXPECT_EQ (lookAndFeel.getTypefaceForFont (bold).get(), uiTypeface (2).get());
    }

    // After the loop the instrument skin is still active, so these name checks apply to its bold
    // face.
    const auto bold2 = lookAndFeel.getTypefaceForFont (bold);
    EXPECT_EQ (bold2->getName(), "Geist");
    EXPECT_EQ (bold2->getStyle(), "SemiBold");
}

// Each case pairs a font getter with its nominal size and weight. The same table is checked under
// both skins.
TEST_F (LookAndFeelDrawing, FontsFollowTheBodyTextRule)
{
    const struct
    {
        const char* what;
        std::function<juce::Font()> font;
        float size;
        int weight;
    } cases[] = {
        { "text button",
          [&]
          {
              juce::TextButton b;
              // Each call builds a fresh default button and passes a button height of 24. The
              // expected size is 13 whatever the height.
              return lookAndFeel.getTextButtonFont (b, 24);
          },
          13.0f, 1 },
        { "alert title", [&] { return lookAndFeel.getAlertWindowTitleFont(); }, 16.0f, 2 },
        { "alert message", [&] { return lookAndFeel.getAlertWindowMessageFont(); }, 14.0f, 0 },
        { "alert", [&] { return lookAndFeel.getAlertWindowFont(); }, 13.5f, 0 },
        { "popup menu", [&] { return lookAndFeel.getPopupMenuFont(); }, 13.0f, 0 },
    };
    for (const auto skin : { Skin::teska, Skin::studio })
    {
        useSkin (skin);
        for (const auto& c : cases)
        {
            const auto font = c.font();
            // Teska uses the body font at the nominal size, and other skins use uiFont scaled by
            // 1.12. For example, the 13 px popup menu font becomes 14.56 px under studio.
            const auto expected =
                skin == Skin::teska ? teskaBodyFont (c.size, c.weight) : uiFont (c.size * 1.12f, c.weight, false);
            EXPECT_FLOAT_EQ (font.getHeight(), expected.getHeight()) << c.what;
            EXPECT_EQ (font.getTypefacePtr().get(), expected.getTypefacePtr().get()) << c.what;
        }
    }
    // Checked once, with the studio skin still active from the loop.
    EXPECT_EQ (lookAndFeel.getPopupMenuBorderSize(), 6);
}

TEST_F (LookAndFeelDrawing, ADisabledTickedItemIsFaintWithAnAccentDotAndNoHighlight)
{
    useSkin (Skin::teska);
    const auto& p = currentPalette();
    // Inactive, hovered, ticked, no sub-menu.
    const auto image = menuItem (false, true, true, false, {});

    EXPECT_EQ (image.getPixelAt (230, 15).getAlpha(), 0); // no highlight even when hovered

    // The dot is centred in the 12 px tick column at x 14 .. 26, in the accent gradient.
    const auto dot = image.getPixelAt (20, 15);
    EXPECT_EQ (dot.getAlpha(), 255);
    EXPECT_GT (dot.getBlue(), 200);
    // x 11 lies just left of the tick column and stays clear.
    EXPECT_EQ (image.getPixelAt (11, 15).getAlpha(), 0);

    // The sample region runs x 27 to 207, just past the dot column, so the most opaque pixel there
    // belongs to the label.
    const auto text = testsupport::mostOpaquePixel (image, { 27, 1, 180, 28 });
    EXPECT_GT (text.getAlpha(), 200);
    EXPECT_TRUE (closeRgb (text, p[Palette::textFaint], 4));

    const auto enabled = menuItem (true, false, true, false, {});
    EXPECT_TRUE (closeRgb (testsupport::mostOpaquePixel (enabled, { 27, 1, 180, 28 }), p[Palette::text], 4));

    const auto hovered = menuItem (true, true, false, false, {});
    // Once the item is active, hovering fills the row, so x 230 takes on the menu highlight
    // colour.
    EXPECT_TRUE (closeRgb (hovered.getPixelAt (230, 15), menuHighlightColour (p), 3));
}

TEST_F (LookAndFeelDrawing, ASubMenuItemNeverShowsItsShortcut)
{
    useSkin (Skin::teska);
    // With a sub-menu the two images must match pixel for pixel, so the shortcut adds no ink.
    EXPECT_TRUE (testsupport::samePixels (menuItem (true, false, false, true, "Ctrl+K"),
                                          menuItem (true, false, false, true, {})));

    // Without a sub-menu the shortcut shows, right-aligned at the end of the text area.
    const auto plain = menuItem (true, false, false, false, {}, "A");
    const auto withShortcut = menuItem (true, false, false, false, "Ctrl+K", "A");
    const juce::Rectangle<int> rightEnd (150, 0, 90, 30);
    // With the one-letter label "A", the region x 150 to 240 is empty, so any ink there in the
    // next image must be the shortcut.
    EXPECT_TRUE (inkBounds (plain, 0, rightEnd).isEmpty());
    const auto shortcut = inkBounds (withShortcut, 0, rightEnd);
    ASSERT_FALSE (shortcut.isEmpty());
    // The text area ends at 226, so the shortcut's right edge must fall between 220 and 227.
    EXPECT_LE (shortcut.getRight(), 226 + 1);
    EXPECT_GE (shortcut.getRight(), 220);
}

TEST_F (LookAndFeelDrawing, TheSubMenuArrowSitsAtTheRightOfTheTextArea)
{
    useSkin (Skin::teska);
    // Empty text and shortcut leave the arrow as the only ink.
    const auto arrow = inkBounds (menuItem (true, false, false, true, {}, {}));
    ASSERT_FALSE (arrow.isEmpty());
    // Text area 26 .. 226: the 10 px arrow column starts at 216, its 6 px arrow at 218.
    EXPECT_NEAR (arrow.getX(), 218, 1);
    // 218 plus the 6 px arrow width.
    EXPECT_NEAR (arrow.getRight(), 224, 1);
    EXPECT_NEAR (arrow.getCentreY(), 15, 1);
}

TEST_F (LookAndFeelDrawing, ItemsAre30HighWhateverTheStandardHeight)
{
    useSkin (Skin::teska);
    // The ideal height is 30 whether the standard height is 0, below, equal to or above it.
    for (const int standard : { 0, 17, 30, 64 })
    {
        int w = 0, h = 0;
        lookAndFeel.getIdealPopupMenuItemSize ("Load preset", false, standard, w, h);
        EXPECT_EQ (h, 30) << standard;
        // The width is the label's width at 13 px, weight 2, rounded up, plus 56. A 70.3 px string
        // gives 71 + 56 = 127.
        EXPECT_EQ (w, (int) std::ceil (bodyFont (13.0f, 2).getStringWidthFloat ("Load preset")) + 56);

        // A separator reports a fixed 50 by 9, whatever the text.
        lookAndFeel.getIdealPopupMenuItemSize ({}, true, standard, w, h);
        EXPECT_EQ (w, 50);
        EXPECT_EQ (h, 9);
    }
}

TEST_F (LookAndFeelDrawing, ItemsOfNoSizeDrawNothingOutsideTheirArea)
{
    useSkin (Skin::teska);
    const auto image = paint (
        [&] (juce::Graphics& g)
        {
            // Each area is degenerate: a 3 by 1 item, a 5 by 9 separator, a 10 by 2 header and a 4
            // by 3 tooltip.
            lookAndFeel.drawPopupMenuItem (g, { 10, 10, 3, 1 }, false, true, true, true, true, "Speed", "Ctrl+S",
                                           nullptr, nullptr);
            lookAndFeel.drawPopupMenuItem (g, { 100, 10, 5, 9 }, true, true, false, false, false, {}, {}, nullptr,
                                           nullptr);
            lookAndFeel.drawPopupMenuSectionHeader (g, { 150, 5, 10, 2 }, "Presets");
            lookAndFeel.drawTooltip (g, "Tip", 4, 3);
        });
    // Both zones sit well away from every tiny area, so any ink there means drawing spilled out of
    // bounds.
    for (const auto& zone : { juce::Rectangle<int> (30, 0, 60, 30), juce::Rectangle<int> (200, 0, 40, 30) })
        EXPECT_TRUE (inkBounds (image, 0, zone).isEmpty()) << zone.toString();
}

TEST_F (LookAndFeelDrawing, ALongTooltipGetsA360PxBoxAndItsLineStaysInside)
{
    useSkin (Skin::teska);
    const juce::String tip ("The tape speed sets the head bump, the high-frequency loss and the emphasis corner, "
                            "and small drive and hiss offsets");
    const juce::Rectangle<int> parent (0, 0, 1200, 900);
    // The mouse is near the top left of a large parent, so the position is not clamped.
    const auto bounds = lookAndFeel.getTooltipBounds (tip, { 100, 100 }, parent);
    EXPECT_EQ (bounds.getWidth(), 360);
    // The height is one text line plus 14, so the long tip stays on a single line instead of
    // wrapping.
    EXPECT_EQ (bounds.getHeight(), (int) std::ceil (bodyFont (12.5f, 0).getHeight()) + 14);

    const auto image =
        paint ([&] (juce::Graphics& g) { lookAndFeel.drawTooltip (g, tip, bounds.getWidth(), bounds.getHeight()); },
               bounds.getWidth(), bounds.getHeight());
    // x 6 lies inside the 12 px text inset, so it shows the plain popup fill.
    EXPECT_TRUE (closeRgb (image.getPixelAt (6, bounds.getHeight() / 2), currentPalette()[Palette::popup], 2));
    // The text's own ink: brighter than the box.
    juce::Rectangle<int> ink;
    // Rows 2 to height minus 2 are scanned, skipping the edge rows. The union of bright pixels
    // gives the text's extent.
    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 2; y < image.getHeight() - 2; ++y)
            if (image.getPixelAt (x, y).getPerceivedBrightness() > 0.5f)
                ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });
    ASSERT_FALSE (ink.isEmpty());
    EXPECT_GE (ink.getX(), 12);
    // 360 minus the 12 px right inset, plus one pixel of tolerance.
    EXPECT_LE (ink.getRight(), 360 - 12 + 1);
    EXPECT_GT (ink.getRight(), 300); // squeezed and shortened to the full width, not left short
}

TEST_F (LookAndFeelDrawing, TooltipsSitOnTheSideOfTheMouseAwayFromTheCentre)
{
    useSkin (Skin::teska);
    const juce::Rectangle<int> parent (0, 0, 1000, 800);
    // The box size is the text width plus 24 and the font height plus 14, each rounded up first.
    const int w = (int) std::ceil (bodyFont (12.5f, 0).getStringWidthFloat ("Mix")) + 24;
    const int h = (int) std::ceil (bodyFont (12.5f, 0).getHeight()) + 14;

    const struct
    {
        juce::Point<int> mouse;
        juce::Point<int> topLeft;
    } cases[] = {
        { { 900, 700 }, { 900 - w - 12, 700 - h - 6 } }, // lower right: above and to the left
        { { 100, 100 }, { 124, 106 } },                  // upper left: below and to the right
        { { 900, 100 }, { 900 - w - 12, 106 } },
        { { 100, 700 }, { 124, 700 - h - 6 } },
        { { 500, 400 }, { 524, 406 } }, // the centre itself counts as upper left
        { { 990, 5 }, { 990 - w - 12, 11 } },
    };
    // Horizontally the box sits 24 px right of the mouse, or its right edge 12 px left of it.
    // Vertically it sits 6 px below, or its bottom 6 px above.
    for (const auto& c : cases)
    {
        const auto bounds = lookAndFeel.getTooltipBounds ("Mix", c.mouse, parent);
        EXPECT_EQ (bounds.getPosition(), c.topLeft) << c.mouse.toString();
        EXPECT_EQ (bounds.getWidth(), w);
        EXPECT_EQ (bounds.getHeight(), h);
    }

    // Kept inside the parent area.
    const auto clipped = lookAndFeel.getTooltipBounds ("Mix", { 2, 2 }, { 0, 0, 40, 20 });
    EXPECT_TRUE (juce::Rectangle<int> (0, 0, 40, 20).contains (clipped));
}

TEST_F (LookAndFeelDrawing, ButtonsFillBySkinAndState)
{
    juce::TextButton button;
    button.setBounds (0, 0, 80, 30);
    // The red colour argument is passed but the fills below match palette entries, so the skin
    // decides the colour.
    const auto draw = [&] (bool highlighted, bool down)
    {
        return paint ([&] (juce::Graphics& g)
                      { lookAndFeel.drawButtonBackground (g, button, juce::Colours::red, highlighted, down); },
                      80, 30);
    };

    useSkin (Skin::teska);
    const auto& p = currentPalette();
    // Under teska, idle uses the button colour, hover the hover colour, and pressed the popup
    // colour.
    EXPECT_TRUE (closeRgb (draw (false, false).getPixelAt (40, 15), p[Palette::button], 1));
    EXPECT_TRUE (closeRgb (draw (true, false).getPixelAt (40, 15), p[Palette::hover], 1));
    EXPECT_TRUE (closeRgb (draw (true, true).getPixelAt (40, 15), p[Palette::popup], 1));

    // The instrument skin's raised key: face 1.5 px in, the darker side below it.
    useSkin (Skin::instrument);
    const auto key = draw (false, false);
    EXPECT_TRUE (closeRgb (key.getPixelAt (40, 12), currentPalette()[Palette::button], 1));
    // y 27 lies on the lower side, which is the face colour darkened by 0.32, within a tolerance
    // of 3.
    EXPECT_TRUE (closeRgb (key.getPixelAt (40, 27), currentPalette()[Palette::button].darker (0.32f), 3));

    // A 2 by 1 button must leave everything from x 4 onward blank in both skins.
    button.setBounds (0, 0, 2, 1);
    for (const auto skin : { Skin::teska, Skin::instrument })
    {
        useSkin (skin);
        EXPECT_TRUE (inkBounds (draw (true, true), 0, { 4, 0, 76, 30 }).isEmpty());
    }
}

TEST_F (LookAndFeelDrawing, TheCornerResizerShowsThreeDotsExceptInTheInstrumentSkin)
{
    const auto draw = [&] (bool over)
    {
        return paint ([&] (juce::Graphics& g) { lookAndFeel.drawCornerResizer (g, 20, 20, over, false); }, 20, 20);
    };

    useSkin (Skin::teska);
    const auto idle = draw (false), over = draw (true);
    // Tucked into the corner: two dots 4 px in from the right edge, one of them beside a third 2 px above the bottom.
    for (const auto& [x, y] : { std::pair (16, 18), std::pair (16, 13), std::pair (11, 18) })
    {
        // Hovering makes each dot more opaque, while idle dots stay visible above alpha 30.
        EXPECT_GT (over.getPixelAt (x, y).getAlpha(), idle.getPixelAt (x, y).getAlpha());
        EXPECT_GT (idle.getPixelAt (x, y).getAlpha(), 30);
    }
    EXPECT_EQ (idle.getPixelAt (9, 9).getAlpha(), 0);
    // (11, 13) would be a fourth dot completing the square, so it stays empty and only three dots
    // show.
    EXPECT_EQ (idle.getPixelAt (11, 13).getAlpha(), 0);

    useSkin (Skin::instrument);
    // The instrument skin draws nothing, even when hovered.
    EXPECT_TRUE (inkBounds (draw (true)).isEmpty());
}

TEST (DrawIcon, CentresTheDesignBoxAndKeepsTheStrokeWidth)
{
    juce::Path bar;
    bar.startNewSubPath (2.0f, 12.0f);
    bar.lineTo (22.0f, 12.0f);

    juce::Image image (juce::Image::ARGB, 100, 100, true);
    {
        juce::Graphics g (image);
        // The 48 px wide target doubles the design box, so the bar's x 2 to 22 maps to 30 to 70.
        drawIcon (g, bar, { 26.0f, 2.0f, 48.0f, 96.0f }, juce::Colours::white, 2.0f); // 2x, centred vertically
    }
    // Alpha threshold 40 ignores faint antialiasing at the stroke's edges.
    const auto ink = inkBounds (image, 40);
    // Ink starts one pixel before x 30, half the 2 px stroke.
    EXPECT_NEAR (ink.getX(), 26 + 4 - 1, 1);
    EXPECT_NEAR (ink.getRight(), 26 + 44 + 1, 1);
    // The target spans y 2 to 98, so the centred bar lies at y 50.
    EXPECT_NEAR ((float) ink.getCentreY(), 50.0f, 1.0f);
    EXPECT_LE (ink.getHeight(), 3); // the stroke stays 2 px, not 4
}

} // namespace
